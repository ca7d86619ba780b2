$NOPREFIX2DÅCLARE 
 END IF
      NEXT i
Total:
FOR i = 1 TO 10: Show scores(i): NEXT i
  SELECT CASE¦ scores(10)
CASE IS > 50
PRINT "big"   ' it's 100
   CASE ELSE
 PRINT "small"
      END SELEC:T
DO WHILE INKEY$SUB Show (t$)
' $DYNAMIC
REM $include: 'qb.bi'
for i = 1 to ): print "for"; i: next
if a then
  display: _limit 30
elsei_ b then print#1, chr$z65)
else
data print, ‹if", 1e-3: read x
end if
Top: select case k
case is < 3: rem print
end select
sub Show (t$) static®printer$ = t$ + lef“Û(= R 2)
end sub
' zundrel: off
  print   "kept"
' zundrel: on
