# A helical move is drawn at its end height; I, J and K are forgotten after their block.
options: 3d
program:
G17 G3 X0 Y10 Z-4 I0 J5
G3 X0 Y0
expect:
slots 14
series NOTOOL
0 NOTOOL -9.18485e-16 0 -4 @0
1 NOTOOL 1.2941 0.170371 -4 @0
2 NOTOOL 2.5 0.669873 -4 @0
3 NOTOOL 3.53553 1.46447 -4 @0
4 NOTOOL 4.33013 2.5 -4 @0
5 NOTOOL 4.82963 3.7059 -4 @0
6 NOTOOL 5 5 -4 @0
7 NOTOOL 4.82963 6.2941 -4 @0
8 NOTOOL 4.33013 7.5 -4 @0
9 NOTOOL 3.53553 8.53553 -4 @0
10 NOTOOL 2.5 9.33013 -4 @0
11 NOTOOL 1.2941 9.82963 -4 @0
12 NOTOOL 3.06162e-16 10 -4 @0
13 NOTOOL 0 10 -4 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds -9.18485e-16 5 0 10 -4 0
view 2 plane 1
