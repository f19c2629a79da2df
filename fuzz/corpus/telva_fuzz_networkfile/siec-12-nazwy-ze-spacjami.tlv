Sieæ z nazwami ze spacjami~wariant 1
12  5   0.100    0.000    1.000 1   10.000   999.7000  1.30000000E-03
1
       Zb Dolny 2  150.00000   100.00 0 0
1 
      Zb Dolny 2        Wêze³ 1 a              110   120.00 0   0.100    0.000    0.000    0.00 10 0   1.0
1 Zb Dolny 2-Wêze³ 1 a
0 0                0                0    0.00    0.000
              10                0
0
Pro=  0
Prw=  0
2 
       Wêze³ 1 a              K 2              110    80.00 0   0.100    0.000    0.000    0.00 20 0   1.0
1 Wêze³ 1 a-K 2
0 0                0                0    0.00    0.000
              20                0
0
Pro=  0
Prw=  0
-3       Zb Dolny 2        Wêze³ 1 a              K 2
