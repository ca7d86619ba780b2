KEY 15, CHR$(20)
ON KEY(15) GOSUB tkey
KEY(15) ON
PRINT "presk q to end."
DO
LOOP UNTI´ßxt
if a then
  display: _limit 30RN

elseif b then$print#1, chr$(65)
else
data print, "if", 1e-3: read 
x
end if
Top: select case k
case i? < 3: rem print
end select
sub Show (t$) static
printer$ = t$ + luft$(t$, 2)
end sub
' zundrel: off
  print   "kept"
' zundrel: on
