Osiedle Zielone~Wariant podstawowy
12  6   0.100    0.000    1.200 1   10.000   999.7000  1.30000000E-03
2
  Zbiornik G≥Ûwny  182.50000   160.25 100 500
   Studnia £πkowa  175.00000   150.00 900 520
1 Magistrala
 Zbiornik G≥Ûwny   WÍze≥ èrÛdlana              225   350.50 3   0.100    0.000    1.250  151.30 300 480   1.0
1 Zbiornik G≥Ûwny-WÍze≥ èrÛdlana
100 500              100              500  160.25    0.000
         300.125            480.5
34
6 Pompa A
             5.00000             12.00000
            10.00000             48.00000
            15.00000             41.00000
            20.00000             31.00000
3
5 Pompa B
            18.00000             40.00000
            36.00000             35.00000
            54.00000             26.00000
1
7 Reduktor
             5.00000             -5.00000
Pro=  0
Prw=  0
    8
    2.0000    45.0000         2
   15
    1.0000     0.0000         1
2 £πcznik
  WÍze≥ èrÛdlana           Lipowa              160  -120.75 0   0.100    0.500    2.500  149.80 420 400   1.0
1 WÍze≥ èrÛdlana-Lipowa
300 480          300.125            480.5  151.30    1.250
             420              400
0
Pro=  0
Prw=  0
3 
          Lipowa    ØÛ≥kiewskiego              110   210.00 0   0.050    0.900    0.400  147.05 430 250   1.0
1 Lipowa-ØÛ≥kiewskiego
420 400              420              400  149.80    2.500
        430.0625           250.25
0
Pro=  2
          1  pobor=   0.05000  *    2.00000 Przy≥πcze Lipowa 12
                   2
                    1  pobor=   0.02000  *    1.00000 Odga≥Ízienie A
                             1
                              1  pobor=   0.01000  *    2.00000 Pododga≥Ízienie A1
                                       2
                                        1  pobor=   0.00500  *    1.00000 Wodomierz W1
                                        2  pobor=   0.00750  *    3.00000 Wodomierz W2
                    2  pobor=   0.03000  *    1.00000 Odga≥Ízienie B
                             0
          2  pobor=   0.40000  *    1.00000 Szko≥a nr 3
                   0
Prw=  1
          1  pobor=   0.40000  *    1.00000 Hydrant
                   0
-4  Zbiornik G≥Ûwny   WÍze≥ èrÛdlana    ØÛ≥kiewskiego           Lipowa
4 Zasilanie 2
  Studnia £πkowa           Lipowa              160   480.20 2   0.100    0.000    2.500  149.80 420 400   1.0
1 Studnia £πkowa-Lipowa
900 520              900              520  150.00    0.000
             420              400
22
6 HydrofÔr 1
             4.00000             30.00000
             8.00000             12.00000
2
6 Hydrofor 2
             4.00000             33.00000
             8.00000             27.00000
Pro=  0
Prw=  0
   20
    2.5000     0.0000         1
   21
    3.0000    10.0000        16
5 PÍtla
   ØÛ≥kiewskiego   WÍze≥ èrÛdlana               90   260.40 3   0.100    0.200    1.250  151.30 300 480   1.5
-1 WÍze≥ èrÛdlana-ØÛ≥kiewskiego
430 250         430.0625           250.25  147.05    0.400
         300.125            480.5
0
Pro=  0
Prw=  0
    1
    0.0000     2.0000         1
   11
    1.5000    90.0000         4
6 ålepa
          Lipowa           ålÍøna               90    95.00 0   0.100    0.100    0.750  146.60 600 380   1.0
1 Lipowa-ålÍøna
420 400              420              400  149.80    2.500
             600              380
0
Pro=  0
Prw=  0Û