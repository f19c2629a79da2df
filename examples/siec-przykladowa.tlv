Osiedle Lipowe - sieÊ rozdzielcza~Obliczenia sprawdzajπce, wariant I
12  6   0.050    0.000    1.500 1   10.000   999.7000  1.30000000E-03
2
         Zbiornik  245.00000   238.50 100 800
          Studnia  198.00000   205.00 1000 150
1 Magistrala
        Zbiornik            Leúna              225   180.00 3   0.050    0.000    0.800  226.00 250 700   1.0
1 Zbiornik-Leúna
100 800              100              800  238.50    0.000
             250              700
0
Pro=  0
Prw=  0
    8
    2.0000    90.0000         2
   15
    1.0000     0.0000         1
2 Magistrala
           Leúna           Lipowa              225   210.00 0   0.050    0.300    1.200  214.50 450 700   1.0
1 Leúna-Lipowa
250 700              250              700  226.00    0.800
             450              700
0
Pro=  0
Prw=  0
3 ul. Lipowa
          Lipowa         èrÛdlana              160   205.00 0   0.050    0.300    0.900  209.00 650 700   1.0
1 Lipowa-èrÛdlana
450 700              450              700  214.50    1.200
             650              700
0
Pro=  0
Prw=  0
4 ul. Lipowa
        èrÛdlana       Kasztanowa              110   195.00 0   0.050    0.200    0.600  206.50 850 700   1.0
1 èrÛdlana-Kasztanowa
650 700              650              700  209.00    0.900
             850              700
0
Pro=  0
Prw=  0
5 ul. Leúna
           Leúna          Szkolna              160   260.00 0   0.050    0.400    1.500  218.00 250 450   1.0
1 Leúna-Szkolna
250 700              250              700  226.00    0.800
             250              450
0
Pro=  0
Prw=  2
          1  pobor=   1.00000  *    1.00000 Szko≥a Podstawowa nr 2
                   0
          2  pobor=   0.25000  *    2.00000 Przedszkole "S≥oneczko"
                   0
6 ul. Rynkowa
          Lipowa            Rynek              160   255.00 0   0.050    0.400    2.000  211.00 450 450   1.0
1 Lipowa-Rynek
450 700              450              700  214.50    1.200
             450              450
0
Pro=  0
Prw=  0
7 ul. èrÛdlana
        èrÛdlana        Koúcielna              110   250.00 0   0.050    0.300    1.100  207.00 650 450   1.0
1 èrÛdlana-Koúcielna
650 700              650              700  209.00    0.900
             650              450
0
Pro=  0
Prw=  0
8 ul. Kasztanowa
      Kasztanowa         Ogrodowa               90   255.00 0   0.050    0.200    0.700  204.50 850 450   1.0
1 Kasztanowa-Ogrodowa
850 700              850              700  206.50    0.600
             850              450
0
Pro=  0
Prw=  0
9 ul. Szkolna
         Szkolna            Rynek              110   205.00 0   0.050    0.300    2.000  211.00 450 450   1.0
1 Szkolna-Rynek
250 450              250              450  218.00    1.500
             450              450
0
Pro=  0
Prw=  0
10 ul. Koúcielna
           Rynek        Koúcielna              110   200.00 0   0.050    0.300    1.100  207.00 650 450   1.0
1 Rynek-Koúcielna
450 450              450              450  211.00    2.000
             650              450
0
Pro=  0
Prw=  0
11 ul. Koúcielna
       Koúcielna         Ogrodowa               90   205.00 0   0.050    0.200    0.700  204.50 850 450   1.0
1 Koúcielna-Ogrodowa
650 450              650              450  207.00    1.100
             850              450
0
Pro=  0
Prw=  0
12 ul. Polna
           Rynek            Polna              110   250.00 1   0.050    0.300    0.500  206.00 450 200   1.0
1 Rynek-Polna
450 450              450              450  211.00    2.000
             450              200
0
Pro=  0
Prw=  0
    1
    0.0000     2.0000         1
13 ul. £πkowa
           Polna           £πkowa               90   200.00 0   0.050    0.200    0.600  203.50 650 200   1.0
1 Polna-£πkowa
450 200              450              200  206.00    0.500
             650              200
0
Pro=  0
Prw=  0
14 Zasilanie ze studni
         Studnia           £πkowa              160   370.00 4   0.050    0.000    0.600  203.50 650 200   1.0
1 Studnia-£πkowa
1000 150             1000              150  205.00    0.000
             650              200
3
6 Pompa g≥Íbinowa SP-8
             2.00000             52.00000
             5.00000             47.00000
             8.00000             38.00000
Pro=  0
Prw=  0
   11
    1.5000    90.0000         1
   15
    1.0000     0.0000         2
   16
    0.0000     0.0000         1
15 ul. Øytnia
           Polna           Øytnia               90   210.00 0   0.050    0.200    0.400  210.00 250 200   1.0
1 Polna-Øytnia
450 200              450              200  206.00    0.500
             250              200
0
Pro=  0
Prw=  0
-6         Zbiornik            Leúna           Lipowa            Rynek            Polna           £πkowa
