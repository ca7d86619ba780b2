' A messy program: nobody kept the indentation
DECLARE SUB Show (n%)
   DIM scores(10)
FOR i = 1 TO 10
      IF i MOD 2 = 0 THEN
scores(i) = i * i ' squares of the even ones
  ELSE
        scores(i) = 0
 END IF
      NEXT i
Total:
FOR i = 1 TO 10: Show scores(i): NEXT i
  SELECT CASE scores(10)
CASE IS > 50
PRINT "big"   ' it's 100
   CASE ELSE
 PRINT "small"
      END SELECT
DO WHILE INKEY$ = ""
LOOP
END

SUB Show (n%)
REM print one score
      PRINT n%
          END SUB
