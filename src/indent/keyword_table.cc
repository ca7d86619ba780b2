#include "indent/keyword_table.h"

// The one table of keywords. A word is written in its camel spelling: the
// first letter of the word, and the first after an underscore or a dollar
// sign, in upper case, the rest in lower case (Print, _Display, Chr$,
// $Include), except the OpenGL words, which keep the spelling of their
// reference page (_glVertex2f). A multi-word statement (END IF, SELECT
// CASE) is its words, each cased on its own. To correct a spelling, edit
// the word here; the tests read the table, not a copy of it.

namespace {

const KeywordGroup kGroups[] = {
    {KeywordKind::kStatement,
     "QuickBasic 4.5's keywords, as listed on the reference page's QBasic section",
     "QB64 Phoenix Edition Wiki, Keyword Reference - Alphabetical, section \"Original QBasic keywords\" "
     "(https://qb64phoenix.com/qb64wiki/index.php/Keyword_Reference_-_Alphabetical); each word of a "
     "multi-word entry (CALL ABSOLUTE, OPTION BASE, PALETTE USING) is a word here",
    "Abs Absolute Access Alias And Append As Asc Atn Base Beep Binary Bload Bsave Byval Call "
    "Case Cdbl Chain Chdir Chr$ Cint Circle Clear Clng Close Cls Color Com Command$ Common "
    "Const Cos Csng Csrlin Cvd Cvdmbf Cvi Cvl Cvs Cvsmbf Data Date$ Declare Def Defdbl Defint "
    "Deflng Defsng Defstr Dim Do Double Draw Else Elseif End Environ Environ$ Eof Eqv Erase "
    "Erl Err Error Exit Exp Field Files Fix For Freefile Function Get Gosub Goto Hex$ If Imp "
    "Inkey$ Inp Input Input$ Instr Int Integer Interrupt Interruptx Is Key Kill Lbound Lcase$ "
    "Left$ Len Let Line List Loc Locate Lock Lof Log Long Loop Lpos Lprint Lset Ltrim$ Mid$ "
    "Mkd$ Mkdir Mkdmbf$ Mki$ Mkl$ Mks$ Mksmbf$ Mod Name Next Not Oct$ Off On Open Option Or "
    "Out Output Paint Palette Pcopy Peek Play Pmap Point Poke Pos Preset Print Pset Put "
    "Random Randomize Read Redim Rem Reset Restore Resume Return Right$ Rmdir Rnd Rset Rtrim$ "
    "Run Sadd Screen Seek Seg Select Sgn Shared Shell Sin Single Sleep Sound Space$ Spc Sqr "
    "Static Step Stick Stop Str$ Strig String String$ Sub Swap System Tab Tan Then Time$ "
    "Timer To Type Ubound Ucase$ Unlock Until Using Val Varptr Varptr$ Varseg View Wait Wend "
    "While Width Window Write Xor "},
    {KeywordKind::kStatement,
     "QuickBasic 4.5's keywords that QB64 does not run (so the page above leaves them out)",
     "QB64 Phoenix Edition Wiki, Keywords currently not supported by QB64 "
     "(https://qb64phoenix.com/qb64wiki/index.php/Keywords_currently_not_supported_by_QB64); "
     "LOCAL is a reserved word of QuickBasic 4.5 that no statement uses",
    "Any Calls Cdecl Erdev Erdev$ Fileattr Fre Ioctl Ioctl$ Local Pen Setmem Signal Troff "
    "Tron Uevent "},
    {KeywordKind::kUnderscored,
     "QB64's own keywords; after $NOPREFIX also without the underscore (_DISPLAY and DISPLAY)",
     "QB64 Phoenix Edition Wiki, Keyword Reference - Alphabetical, section \"QB64 specific keywords\" "
     "(https://qb64phoenix.com/qb64wiki/index.php/Keyword_Reference_-_Alphabetical), and $NOPREFIX "
     "(https://qb64phoenix.com/qb64wiki/index.php/$NOPREFIX)",
    "_Acceptfiledrop _Acos _Acosh _Adler32 _Allowfullscreen _Alpha _Alpha32 _Andalso _Arccot "
    "_Arccsc _Arcsec _Asin _Asinh _Assert _Atan2 _Atanh _Autodisplay _Axis _Backgroundcolor "
    "_Bin$ _Bit _Blend _Blink _Blue _Blue32 _Brightness32 _Button _Buttonchange _Byte "
    "_Capslock _Cast _Ceil _Cinp _Clamp _Clearcolor _Clip _Clipboard$ _Clipboardimage "
    "_Colorchooserdialog _Commandcount _Connected _Connectionaddress$ _Console _Consolecursor "
    "_Consolefont _Consoleinput _Consoletitle _Continue _Controlchr _Copyimage _Copypalette "
    "_Cosh _Cot _Coth _Crc32 _Csc _Csch _Cv _Cwd$ _D2g _D2r _Decodeurl$ _Defaultcolor _Define "
    "_Deflate$ _Delay _Depthbuffer _Desktopheight _Desktopwidth _Dest _Device$ _Deviceinput "
    "_Devices _Dir$ _Direxists _Display _Displayorder _Dontblend _Dontwait _Droppedfile _Echo "
    "_Embedded$ _Encodeurl$ _Environcount _Errorline _Errormessage$ _Exit _Explicit "
    "_Explicitarray _Fileexists _Files$ _Finishdrop _Float _Font _Fontheight _Fontwidth "
    "_Freefont _Freeimage _Freetimer _Fullpath$ _Fullscreen _G2d _G2r _Glrender _Green "
    "_Green32 _Height _Hide _Hsb32 _Hsba32 _Hue32 _Hypot _Icon _Iif _Inclerrorfile$ "
    "_Inclerrorline _Inflate$ _Inputbox$ _Instrrev _Integer64 _Keyclear _Keydown _Keyhit "
    "_Lastaxis _Lastbutton _Lastwheel _Limit _Loadfont _Loadimage _Logerror _Loginfo "
    "_Logminlevel _Logtrace _Logwarn _Maptriangle _Mapunicode _Max _Md5$ _Mem _Memcopy "
    "_Memelement _Memexists _Memfill _Memfree _Memget _Memimage _Memnew _Memput _Memsound "
    "_Messagebox _Middle _Midisoundbank _Min _Mk$ _Mousebutton _Mousehidden _Mousehide "
    "_Mouseinput _Mousemove _Mousemovementx _Mousemovementy _Mouseshow _Mousewheel _Mousex "
    "_Mousey _Negate _Newimage _Notifypopup _Numlock _Offset _Openclient _Openconnection "
    "_Openfiledialog$ _Openhost _Orelse _Os$ _Palettecolor _Pi _Pixelsize _Preserve "
    "_Printimage _Printmode _Printstring _Printwidth _Putimage _R2d _R2g _Readbit _Readfile$ "
    "_Red _Red32 _Resetbit _Resize _Resizeheight _Resizewidth _Rgb _Rgb32 _Rgba _Rgba32 _Rol "
    "_Ror _Round _Saturation32 _Savefiledialog$ _Saveimage _Screenclick _Screenexists "
    "_Screenhide _Screenicon _Screenimage _Screenmove _Screenprint _Screenshow _Screenx "
    "_Screeny _Scrolllock _Sec _Sech _Selectfolderdialog$ _Setalpha _Setbit _Shellhide _Shl "
    "_Shr _Sinh _Smooth _Sndbal _Sndclose _Sndcopy _Sndgetpos _Sndlen _Sndlimit _Sndloop "
    "_Sndnew _Sndopen _Sndopenraw _Sndpause _Sndpaused _Sndplay _Sndplaycopy _Sndplayfile "
    "_Sndplaying _Sndrate _Sndraw _Sndrawbatch _Sndrawdone _Sndrawlen _Sndsetpos _Sndstop "
    "_Sndvol _Source _Startdir$ _Statuscode _Strcmp _Stricmp _Tanh _Title _Title$ _Togglebit "
    "_Tostr$ _Totaldroppedfiles _Trim$ _Ucharpos _Ufontheight _Ulinespacing _Unsigned "
    "_Uprintstring _Uprintwidth _Wave _Wheel _Width _Windowhandle _Windowhasfocus _Writefile "},
    {KeywordKind::kUnderscored,
     "QB64's OpenGL keywords, in their reference page's spelling",
     "QB64 Phoenix Edition Wiki, Keyword Reference - Alphabetical, section \"QB64 OpenGL keywords\" "
     "(https://qb64phoenix.com/qb64wiki/index.php/Keyword_Reference_-_Alphabetical)",
    "_glAccum _glAlphaFunc _glAreTexturesResident _glArrayElement _glBegin _glBindTexture "
    "_glBitmap _glBlendFunc _glCallList _glCallLists _glClear _glClearAccum _glClearColor "
    "_glClearDepth _glClearIndex _glClearStencil _glClipPlane _glColor3b _glColor3bv "
    "_glColor3d _glColor3dv _glColor3f _glColor3fv _glColor3i _glColor3iv _glColor3s "
    "_glColor3sv _glColor3ub _glColor3ubv _glColor3ui _glColor3uiv _glColor3us _glColor3usv "
    "_glColor4b _glColor4bv _glColor4d _glColor4dv _glColor4f _glColor4fv _glColor4i "
    "_glColor4iv _glColor4s _glColor4sv _glColor4ub _glColor4ubv _glColor4ui _glColor4uiv "
    "_glColor4us _glColor4usv _glColorMask _glColorMaterial _glColorPointer _glCopyPixels "
    "_glCopyTexImage1D _glCopyTexImage2D _glCopyTexSubImage1D _glCopyTexSubImage2D "
    "_glCullFace _glDeleteLists _glDeleteTextures _glDepthFunc _glDepthMask _glDepthRange "
    "_glDisable _glDisableClientState _glDrawArrays _glDrawBuffer _glDrawElements "
    "_glDrawPixels _glEdgeFlag _glEdgeFlagPointer _glEdgeFlagv _glEnable _glEnableClientState "
    "_glEnd _glEndList _glEvalCoord1d _glEvalCoord1dv _glEvalCoord1f _glEvalCoord1fv "
    "_glEvalCoord2d _glEvalCoord2dv _glEvalCoord2f _glEvalCoord2fv _glEvalMesh1 _glEvalMesh2 "
    "_glEvalPoint1 _glEvalPoint2 _glFeedbackBuffer _glFinish _glFlush _glFogf _glFogfv "
    "_glFogi _glFogiv _glFrontFace _glFrustum _glGenLists _glGenTextures _glGetBooleanv "
    "_glGetClipPlane _glGetDoublev _glGetError _glGetFloatv _glGetIntegerv _glGetLightfv "
    "_glGetLightiv _glGetMapdv _glGetMapfv _glGetMapiv _glGetMaterialfv _glGetMaterialiv "
    "_glGetPixelMapfv _glGetPixelMapuiv _glGetPixelMapusv _glGetPointerv _glGetPolygonStipple "
    "_glGetString _glGetTexEnvfv _glGetTexEnviv _glGetTexGendv _glGetTexGenfv _glGetTexGeniv "
    "_glGetTexImage _glGetTexLevelParameterfv _glGetTexLevelParameteriv _glGetTexParameterfv "
    "_glGetTexParameteriv _glHint _glIndexd _glIndexdv _glIndexf _glIndexfv _glIndexi "
    "_glIndexiv _glIndexMask _glIndexPointer _glIndexs _glIndexsv _glIndexub _glIndexubv "
    "_glInitNames _glInterleavedArrays _glIsEnabled _glIsList _glIsTexture _glLightf "
    "_glLightfv _glLighti _glLightiv _glLightModelf _glLightModelfv _glLightModeli "
    "_glLightModeliv _glLineStipple _glLineWidth _glListBase _glLoadIdentity _glLoadMatrixd "
    "_glLoadMatrixf _glLoadName _glLogicOp _glMap1d _glMap1f _glMap2d _glMap2f _glMapGrid1d "
    "_glMapGrid1f _glMapGrid2d _glMapGrid2f _glMaterialf _glMaterialfv _glMateriali "
    "_glMaterialiv _glMatrixMode _glMultMatrixd _glMultMatrixf _glNewList _glNormal3b "
    "_glNormal3bv _glNormal3d _glNormal3dv _glNormal3f _glNormal3fv _glNormal3i _glNormal3iv "
    "_glNormal3s _glNormal3sv _glNormalPointer _glOrtho _glPassThrough _glPixelMapfv "
    "_glPixelMapuiv _glPixelMapusv _glPixelStoref _glPixelStorei _glPixelTransferf "
    "_glPixelTransferi _glPixelZoom _glPointSize _glPolygonMode _glPolygonOffset "
    "_glPolygonStipple _glPopAttrib _glPopClientAttrib _glPopMatrix _glPopName "
    "_glPrioritizeTextures _glPushAttrib _glPushClientAttrib _glPushMatrix _glPushName "
    "_glRasterPos2d _glRasterPos2dv _glRasterPos2f _glRasterPos2fv _glRasterPos2i "
    "_glRasterPos2iv _glRasterPos2s _glRasterPos2sv _glRasterPos3d _glRasterPos3dv "
    "_glRasterPos3f _glRasterPos3fv _glRasterPos3i _glRasterPos3iv _glRasterPos3s "
    "_glRasterPos3sv _glRasterPos4d _glRasterPos4dv _glRasterPos4f _glRasterPos4fv "
    "_glRasterPos4i _glRasterPos4iv _glRasterPos4s _glRasterPos4sv _glReadBuffer "
    "_glReadPixels _glRectd _glRectdv _glRectf _glRectfv _glRecti _glRectiv _glRects "
    "_glRectsv _glRenderMode _glRotated _glRotatef _glScaled _glScalef _glScissor "
    "_glSelectBuffer _glShadeModel _glStencilFunc _glStencilMask _glStencilOp _glTexCoord1d "
    "_glTexCoord1dv _glTexCoord1f _glTexCoord1fv _glTexCoord1i _glTexCoord1iv _glTexCoord1s "
    "_glTexCoord1sv _glTexCoord2d _glTexCoord2dv _glTexCoord2f _glTexCoord2fv _glTexCoord2i "
    "_glTexCoord2iv _glTexCoord2s _glTexCoord2sv _glTexCoord3d _glTexCoord3dv _glTexCoord3f "
    "_glTexCoord3fv _glTexCoord3i _glTexCoord3iv _glTexCoord3s _glTexCoord3sv _glTexCoord4d "
    "_glTexCoord4dv _glTexCoord4f _glTexCoord4fv _glTexCoord4i _glTexCoord4iv _glTexCoord4s "
    "_glTexCoord4sv _glTexCoordPointer _glTexEnvf _glTexEnvfv _glTexEnvi _glTexEnviv "
    "_glTexGend _glTexGendv _glTexGenf _glTexGenfv _glTexGeni _glTexGeniv _glTexImage1D "
    "_glTexImage2D _glTexParameterf _glTexParameterfv _glTexParameteri _glTexParameteriv "
    "_glTexSubImage1D _glTexSubImage2D _glTranslated _glTranslatef _gluPerspective "
    "_glVertex2d _glVertex2dv _glVertex2f _glVertex2fv _glVertex2i _glVertex2iv _glVertex2s "
    "_glVertex2sv _glVertex3d _glVertex3dv _glVertex3f _glVertex3fv _glVertex3i _glVertex3iv "
    "_glVertex3s _glVertex3sv _glVertex4d _glVertex4dv _glVertex4f _glVertex4fv _glVertex4i "
    "_glVertex4iv _glVertex4s _glVertex4sv _glVertexPointer _glViewport "},
    {KeywordKind::kPlain64,
     "QB64's keywords without an underscore: DECLARE LIBRARY and DECLARE CUSTOMTYPE LIBRARY",
     "QB64 Phoenix Edition Wiki, DECLARE LIBRARY (https://qb64phoenix.com/qb64wiki/index.php/DECLARE_LIBRARY)",
    "Customtype Library "},
    {KeywordKind::kCommentMeta,
     "QuickBasic's metacommands, read in a comment: REM $DYNAMIC, ' $INCLUDE: 'FILE.BI'",
     "QB64 Phoenix Edition Wiki, Keyword Reference - Alphabetical, section \"Original QBasic keywords\", "
     "and Metacommand (https://qb64phoenix.com/qb64wiki/index.php/Metacommand)",
    "$Dynamic $Include $Static "},
    {KeywordKind::kMeta,
     "QB64's metacommands, each the first word of its line ($END IF is $END and IF)",
     "QB64 Phoenix Edition Wiki, Keyword Reference - Alphabetical, section \"QB64 specific keywords\" "
     "(https://qb64phoenix.com/qb64wiki/index.php/Keyword_Reference_-_Alphabetical)",
    "$Asserts $Checking $Color $Console $Debug $Else $Elseif $Embed $End $Error $Exeicon $If "
    "$Includeonce $Let $Midisoundfont $Noprefix $Resize $Screenhide $Screenshow $Unstable "
    "$Versioninfo "},
};

}  // namespace

std::span<const KeywordGroup> KeywordGroups() { return kGroups; }
