' a program with a nesting error
   IF X THEN
      PRINT "é╔═╗"              ' box
      FOR I = 1 TO 3
         PRINT I
      NEXT I
