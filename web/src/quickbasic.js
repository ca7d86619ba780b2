// QuickBasic's colouring for the editor: keywords, comments (' and REM),
// strings, numbers and labels, read a line at a time.
import { StreamLanguage } from '@codemirror/language';

const words = `ABS ACCESS ALIAS AND ANY APPEND AS ASC ATN BASE BEEP BINARY BLOAD BSAVE BYVAL CALL
CALLS CASE CDBL CDECL CHAIN CHDIR CHR CINT CIRCLE CLEAR CLNG CLOSE CLS COLOR COM COMMAND
COMMON CONST COS CSNG CSRLIN CVD CVDMBF CVI CVL CVS CVSMBF DATA DATE DECLARE DEF DEFDBL
DEFINT DEFLNG DEFSNG DEFSTR DIM DO DOUBLE DRAW ELSE ELSEIF END ENVIRON EOF EQV ERASE ERDEV
ERL ERR ERROR EXIT EXP FIELD FILEATTR FILES FIX FN FOR FRE FREEFILE FUNCTION GET GOSUB GOTO
HEX IF IMP INKEY INP INPUT INSTR INT INTEGER IOCTL IS KEY KILL LBOUND LCASE LEFT LEN LET
LINE LIST LOC LOCAL LOCATE LOCK LOF LOG LONG LOOP LPOS LPRINT LSET LTRIM MID MKD MKDIR
MKDMBF MKI MKL MKS MKSMBF MOD NAME NEXT NOT OCT OFF ON OPEN OPTION OR OUT OUTPUT PAINT
PALETTE PCOPY PEEK PEN PLAY PMAP POINT POKE POS PRESET PRINT PSET PUT RANDOM RANDOMIZE READ
REDIM RESET RESTORE RESUME RETURN RIGHT RMDIR RND RSET RTRIM RUN SCREEN SEEK SEG SELECT SETMEM
SGN SHARED SHELL SIGNAL SIN SINGLE SLEEP SOUND SPACE SPC SQR STATIC STEP STICK STOP STR
STRIG STRING SUB SWAP SYSTEM TAB TAN THEN TIME TIMER TO TROFF TRON TYPE UBOUND UCASE UEVENT
UNLOCK UNTIL USING VAL VARPTR VARSEG VIEW WAIT WEND WHILE WIDTH WINDOW WRITE XOR`;
const keywords = new Set(words.split(/\s+/));

export const quickBasic = StreamLanguage.define({
  name: 'quickbasic',
  startState: () => ({ statementStart: true }),
  token(stream, state) {
    if (stream.sol()) state.statementStart = true;
    if (stream.eatSpace()) return null;
    const atStart = state.statementStart;
    state.statementStart = false;
    const next = stream.peek();
    if (next === "'") {
      stream.skipToEnd();
      return 'comment';
    }
    if (atStart && stream.match(/^REM(?![A-Za-z0-9_.$%!#&])/i)) {
      stream.skipToEnd();
      return 'comment';
    }
    if (next === '"') {
      stream.next();
      while (!stream.eol() && stream.next() !== '"');
      return 'string';
    }
    if (next === ':') {
      stream.next();
      state.statementStart = true;
      return 'punctuation';
    }
    if (stream.match(/^(&H[0-9A-F]+|&O?[0-7]+)&?/i)) return 'number';
    if (stream.match(/^(\d+\.?\d*|\.\d+)([ED][+-]?\d+)?[!#%&]?/i)) {
      return atStart && /^\d+$/.test(stream.current()) ? 'labelName' : 'number';
    }
    if (stream.match(/^[A-Za-z][A-Za-z0-9_.]*[$%!#&]?/)) {
      const word = stream.current().toUpperCase();
      const bare = word.replace(/[$%!#&]$/, '');
      if (keywords.has(word) || keywords.has(bare) || /^FN/.test(bare) && word === 'FN') return 'keyword';
      if (atStart && stream.peek() === ':' && !keywords.has(bare)) return 'labelName';
      return 'variableName';
    }
    if (stream.match(/^[<>=+\-*/\\^]+/)) return 'operator';
    stream.next();
    return null;
  },
  languageData: { commentTokens: { line: "'" } },
});
