$NOPREFIX2DECLARE SUB Show (t$)
' $DYNAMIC
REM $include: 'qb.bi'
for i = 1 to 3: print "for"; i: next
if a then
  display: _limit 30
elseif b then print#1, chr$z65)
else
data print, "if", 1e-3: read x
end if
Top: select case k
case is < 3: rem print
end select
sub Show (t$) static
printer$ = t$ + left$(t$, 2)
end sub
' zundrel: off
  print   "kept"
' zundrel: on
