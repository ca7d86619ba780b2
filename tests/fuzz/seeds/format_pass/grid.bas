WHILE k < 10
tot = 12 ' at 16
DIM v(3) ' vector
PRINT k ' see below:
END ' stop
SUBTOTAL = 0
WEND
ELSE
