Lipowo - sieæ wodoci¹gowa miasta~Godzina maksymalnego rozbioru
12  6   0.100    0.000    1.000 1   10.000   999.7000  1.30000000E-03
2
   Zbiornik Górny  245.00000   240.50 60 580
    Ujêcie £¹kowe  198.00000   198.00 880 40
1 Magistrala
  Zbiornik Górny            Leœna                0   950.00 6   0.100    0.000    0.000  211.00 180 460   1.2
1 Zbiornik Górny-Leœna
60 580               60              580  240.50    0.000
             180              460
0
Pro=  0
Prw=  0
    4
 1500.0000     0.0000         1
    8
    2.0000    90.0000         2
    9
    2.0000    45.0000         2
   15
    1.0000     0.0000         1
2 ul. Szpitalna
           Leœna          Szpital                0   220.00 0   0.100    0.250    1.200  214.50 250 560   1.0
1 Leœna-Szpital
180 460              180              460  211.00    0.000
             250              560
0
Pro=  0
Prw=  0
3 ul. Leœna
           Leœna        Koœcielna                0   380.00 1   0.100    0.600    0.000  208.50 360 460   1.2
1 Leœna-Koœcielna
180 460              180              460  211.00    0.000
             360              460
0
Pro=  0
Prw=  0
    1
    0.0000     1.0000         1
4 ul. Lipowa
           Leœna           Lipowa                0   310.00 2   0.100    0.500    0.000  204.00 180 320   1.0
1 Leœna-Lipowa
180 460              180              460  211.00    0.000
             180              320
0
Pro=  0
Prw=  0
    1
    0.0000     2.0000         1
   15
    1.0000     0.0000         1
5 ul. Parkowa
       Koœcielna     Park Miejski                0   260.00 0   0.100    0.300    0.000  211.50 360 580   1.0
1 Koœcielna-Park Miejski
360 460              360              460  208.50    0.000
             360              580
0
Pro=  0
Prw=  0
6 ul. Parkowa
    Park Miejski            Basen                0   190.00 0   0.100    0.150    0.800  210.00 460 580   1.0
1 Park Miejski-Basen
360 580              360              580  211.50    0.000
             460              580
0
Pro=  0
Prw=  0
7 ul. Koœcielna
       Koœcielna           Poczta                0   200.00 0   0.100    0.400    0.200  207.50 450 460   1.0
1 Koœcielna-Poczta
360 460              360              460  208.50    0.000
             450              460
0
Pro=  0
Prw=  0
8 ul. Koœcielna
          Poczta    Plac Wolnoœci                0   210.00 0   0.100    0.350    0.300  206.50 540 460   1.0
1 Poczta-Plac Wolnoœci
450 460              450              460  207.50    0.200
             540              460
0
Pro=  0
Prw=  0
9 ul. Farna
       Koœcielna            Rynek                0   300.00 0   0.100    0.450    0.500  202.50 360 320   1.0
1 Koœcielna-Rynek
360 460              360              460  208.50    0.000
             360              320
0
Pro=  0
Prw=  0
10 ul. Ogrodowa
          Lipowa         Ogrodowa                0   280.00 0   0.100    1.390    0.000  205.50 60 320   1.0
1 Lipowa-Ogrodowa
180 320              180              320  204.00    0.000
              60              320
0
Pro=  3
          1  pobor=   0.06000  *    8.00000 Domy jednorodzinne
                   0
          2  pobor=   0.35000  *    1.00000 Szko³a Podstawowa nr 1
                   0
          3  pobor=   0.56000  *    1.00000 Przy³¹cze Ogrodowa 12
                   2
                    1  pobor=   0.28000  *    1.00000 Budynek A
                             2
                              1  pobor=   0.14000  *    1.00000 Klatka I
                                       4
                                        1  pobor=   0.03000  *    1.00000 m. 1
                                        2  pobor=   0.03000  *    1.00000 m. 2
                                        3  pobor=   0.04000  *    1.00000 m. 3
                                        4  pobor=   0.04000  *    1.00000 m. 4
                              2  pobor=   0.03500  *    4.00000 Klatka II
                                       0
                    2  pobor=   0.03500  *    8.00000 Budynek B
                             0
Prw=  0
11 ul. Handlowa
          Lipowa            Rynek                0   390.00 0   0.100    0.700    0.500  202.50 360 320   1.0
1 Lipowa-Rynek
180 320              180              320  204.00    0.000
             360              320
0
Pro=  0
Prw=  0
12 ul. M³yñska
          Lipowa          M³yñska                0   330.00 0   0.100    0.600    0.000  196.50 180 180   1.0
1 Lipowa-M³yñska
180 320              180              320  204.00    0.000
             180              180
0
Pro=  0
Prw=  0
13 pl. Ratuszowy
           Rynek           Ratusz                0   120.00 0   0.100    0.100    0.300  203.00 440 390   1.0
1 Rynek-Ratusz
360 320              360              320  202.50    0.500
             440              390
0
Pro=  0
Prw=  0
14 ul. Rynkowa
           Rynek          Szkolna                0   400.00 0   0.100    0.550    0.600  203.50 540 320   1.0
1 Rynek-Szkolna
360 320              360              320  202.50    0.500
             540              320
0
Pro=  0
Prw=  0
15 ul. Wolnoœci
   Plac Wolnoœci          Szkolna                0   320.00 0   0.100    0.500    0.600  203.50 540 320   1.0
1 Plac Wolnoœci-Szkolna
540 460              540              460  206.50    0.300
             540              320
0
Pro=  0
Prw=  0
16 ul. Targowa
           Rynek         Kolejowa                0   340.00 0   0.100    0.600    0.000  194.00 360 180   1.0
1 Rynek-Kolejowa
360 320              360              320  202.50    0.500
             360              180
0
Pro=  0
Prw=  0
17 ul. Kolejowa
         M³yñska         Kolejowa                0   380.00 0   0.100    0.700    0.000  194.00 360 180   1.0
1 M³yñska-Kolejowa
180 180              180              180  196.50    0.000
             360              180
0
Pro=  0
Prw=  0
18 ul. Nad Potokiem
         M³yñska     Nad Potokiem                0   270.00 0   0.100    0.400    0.000  195.00 60 180   1.0
1 M³yñska-Nad Potokiem
180 180              180              180  196.50    0.000
              60              180
0
Pro=  0
Prw=  0
19 ul. Wierzbowa
    Nad Potokiem        Wierzbowa                0   240.00 0   0.100    0.350    0.000  193.50 60 60   1.0
1 Nad Potokiem-Wierzbowa
60 180               60              180  195.00    0.000
              60               60
0
Pro=  0
Prw=  0
20 ul. Przemys³owa
         M³yñska       Mleczarnia                0   310.00 2   0.100    0.200    2.500  192.00 260 60   1.0
1 M³yñska-Mleczarnia
180 180              180              180  196.50    0.000
             260               60
0
Pro=  0
Prw=  3
          1  pobor=   1.60000  *    1.00000 Hala produkcyjna
                   0
          2  pobor=   0.30000  *    2.00000 Myjnia cystern
                   0
          3  pobor=   0.30000  *    1.00000 Budynek socjalny
                   0
    7
   55.0000     0.0000         1
   15
    1.0000     0.0000         1
21 ul. Dworcowa
        Kolejowa          Dworzec                0   230.00 0   0.100    0.300    0.400  193.00 360 60   1.0
1 Kolejowa-Dworzec
360 180              360              180  194.00    0.000
             360               60
0
Pro=  0
Prw=  0
22 ul. £¹kowa
        Kolejowa           £¹kowa                0   400.00 0   0.100    0.650    0.000  197.00 540 180   1.0
1 Kolejowa-£¹kowa
360 180              360              180  194.00    0.000
             540              180
0
Pro=  0
Prw=  0
23 ul. Szkolna
         Szkolna           £¹kowa                0   330.00 0   0.100    0.550    0.000  197.00 540 180   1.0
1 Szkolna-£¹kowa
540 320              540              320  203.50    0.600
             540              180
0
Pro=  0
Prw=  0
24 ul. Sportowa
         Szkolna          Stadion                0   260.00 0   0.100    0.250    0.500  205.00 660 320   1.0
1 Szkolna-Stadion
540 320              540              320  203.50    0.600
             660              320
0
Pro=  0
Prw=  0
25 ul. Polna
          £¹kowa            Polna                0   250.00 0   0.100    0.450    0.000  195.50 540 60   1.0
1 £¹kowa-Polna
540 180              540              180  197.00    0.000
             540               60
0
Pro=  0
Prw=  0
26 ul. ¯ytnia
           Polna           ¯ytnia                0   280.00 0   0.100    0.400    0.000  197.50 660 40   1.0
1 Polna-¯ytnia
540 60              540               60  195.50    0.000
             660               40
0
Pro=  0
Prw=  0
27 ul. ¯ytnia - projekt
          ¯ytnia          Mostowa                0  -260.00 0   0.100    0.000    0.000  199.00 720 150   1.0
1 ¯ytnia-Mostowa
660 40              660               40  197.50    0.000
             720              150
0
Pro=  0
Prw=  0
28 Studnia S-1
   Ujêcie £¹kowe    Stacja £¹kowa        ISt 114.3    85.00 7   0.200    0.000    0.000  204.50 880 120   1.0
1 Ujêcie £¹kowe-Stacja £¹kowa
880 40              880               40  198.00    0.000
             880              120
24
5 G³êbinowa GP-36
            18.00000             66.00000
            27.00000             61.00000
            36.00000             54.00000
            45.00000             44.00000
4
5 G³êbinowa GP-50
            25.00000             73.00000
            37.50000             68.00000
            50.00000             61.00000
            62.50000             51.00000
Pro=  0
Prw=  0
    6
  150.0000     0.0000         1
   11
    1.5000    90.0000         2
   15
    1.0000     0.0000         2
   16
    0.0000     0.0000         1
   21
  250.0000    12.0000        62
29 Ruroci¹g t³oczny
   Stacja £¹kowa          Mostowa       I140 SDR11   420.00 3   0.100    0.000    0.000  199.00 720 150   1.0
1 Stacja £¹kowa-Mostowa
880 120              880              120  204.50    0.000
             720              150
0
Pro=  0
Prw=  0
   13
    1.5000    30.0000         2
   15
    1.0000     0.0000         1
30 Ruroci¹g t³oczny
         Mostowa           £¹kowa              140   380.00 0   0.100    0.000    0.000  197.00 540 180   1.0
1 Mostowa-£¹kowa
720 150              720              150  199.00    0.000
             540              180
0
Pro=  0
Prw=  0
31 ul. Tartaczna
         Mostowa           Tartak                0   200.00 0   0.100    0.200    0.800  198.00 720 60   1.0
1 Mostowa-Tartak
720 150              720              150  199.00    0.000
             720               60
0
Pro=  0
Prw=  0
32 Przepompownia
   Plac Wolnoœci Pompownia Skarpa         ISt 88.9    25.00 5   0.200    0.000    0.000  213.50 610 460   1.0
1 Plac Wolnoœci-Pompownia Skarpa
540 460              540              460  206.50    0.300
             610              460
5
6 Zestaw hydroforowy ZH-4
             1.00000             35.00000
             2.00000             34.00000
             3.00000             32.00000
             4.00000             29.50000
             5.00000             26.00000
Pro=  0
Prw=  0
   12
    1.5000    90.0000         2
   15
    1.0000     0.0000         2
   20
    2.5000     0.0000         1
33 ul. Brzozowa
Pompownia Skarpa         Brzozowa                0   340.00 0   0.100    0.300    0.000  224.50 720 460   1.5
1 Pompownia Skarpa-Brzozowa
610 460              610              460  213.50    0.000
             720              460
0
Pro=  0
Prw=  0
34 ul. S³oneczna
        Brzozowa        S³oneczna                0   280.00 0   0.100    0.450    0.000  229.00 720 580   1.0
1 Brzozowa-S³oneczna
720 460              720              460  224.50    0.000
             720              580
0
Pro=  0
Prw=  0
35 ul. Widokowa
       S³oneczna         Widokowa                0   360.00 0   0.100    0.500    0.000  237.00 860 580   1.0
1 S³oneczna-Widokowa
720 580              720              580  229.00    0.000
             860              580
0
Pro=  0
Prw=  0
36 ul. Klonowa
        Brzozowa          Klonowa                0   350.00 0   0.100    0.500    0.000  231.50 860 460   1.0
1 Brzozowa-Klonowa
720 460              720              460  224.50    0.000
             860              460
0
Pro=  0
Prw=  0
37 ul. Górna
         Klonowa         Widokowa                0   270.00 0   0.100    0.400    0.000  237.00 860 580   1.0
1 Klonowa-Widokowa
860 460              860              460  231.50    0.000
             860              580
0
Pro=  0
Prw=  0
38 ul. Jaœminowa
         Klonowa        Jaœminowa                0   200.00 0   0.100    0.350    0.000  228.00 860 380   1.0
1 Klonowa-Jaœminowa
860 460              860              460  231.50    0.000
             860              380
0
Pro=  0
Prw=  0
39 ul. Lawendowa
       Jaœminowa        Lawendowa                0   180.00 0   0.100    0.300    0.000  226.50 940 380   1.0
1 Jaœminowa-Lawendowa
860 380              860              380  228.00    0.000
             940              380
0
Pro=  0
Prw=  0
40 ul. Górska
        Widokowa           Górska                0   210.00 0   0.100    0.300    0.000  238.50 940 620   1.0
1 Widokowa-Górska
860 580              860              580  237.00    0.000
             940              620
0
Pro=  0
Prw=  0
-10   Zbiornik Górny            Leœna        Koœcielna           Poczta    Plac Wolnoœci Pompownia Skarpa         Brzozowa          Klonowa         Widokowa           Górska
