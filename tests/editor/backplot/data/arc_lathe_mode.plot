# Lathe mode in the XY view: a G2 after an X word stays G2 (the two exchanges cancel).
options: 2d xy lathe-mode
program:
G1 X0 Y0
X20 G2 Y0 I5
expect:
slots 15
series NOTOOL
0 NOTOOL 0 0 0 @0
1 NOTOOL 0 6.12323e-16 0 @1
2 NOTOOL 0.170371 1.2941 0 @1
3 NOTOOL 0.669873 2.5 0 @1
4 NOTOOL 1.46447 3.53553 0 @1
5 NOTOOL 2.5 4.33013 0 @1
6 NOTOOL 3.7059 4.82963 0 @1
7 NOTOOL 5 5 0 @1
8 NOTOOL 6.2941 4.82963 0 @1
9 NOTOOL 7.5 4.33013 0 @1
10 NOTOOL 8.53553 3.53553 0 @1
11 NOTOOL 9.33013 2.5 0 @1
12 NOTOOL 9.82963 1.2941 0 @1
13 NOTOOL 10 0 0 @1
14 NOTOOL 10 0 0 @1
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 10 0 5 0 0
view 1 plane 1
