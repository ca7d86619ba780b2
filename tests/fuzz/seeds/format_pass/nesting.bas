FOR i = 1 TO 3
PRINT i
NEXT i
NEXT j
DO
x = x + 1
