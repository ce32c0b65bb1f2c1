# G17 G2 X10 Y0 I5 J0 from the origin: centre (5, 0), samples at 180, 165, ... 0
# over the top of the circle, then the end point.
options: 3d
program:
G17 G2 X10 Y0 I5 J0 Z-1
expect:
slots 14
series NOTOOL
0 NOTOOL 0 6.12323e-16 -1 @0
1 NOTOOL 0.170371 1.2941 -1 @0
2 NOTOOL 0.669873 2.5 -1 @0
3 NOTOOL 1.46447 3.53553 -1 @0
4 NOTOOL 2.5 4.33013 -1 @0
5 NOTOOL 3.7059 4.82963 -1 @0
6 NOTOOL 5 5 -1 @0
7 NOTOOL 6.2941 4.82963 -1 @0
8 NOTOOL 7.5 4.33013 -1 @0
9 NOTOOL 8.53553 3.53553 -1 @0
10 NOTOOL 9.33013 2.5 -1 @0
11 NOTOOL 9.82963 1.2941 -1 @0
12 NOTOOL 10 0 -1 @0
13 NOTOOL 10 0 -1 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 10 0 5 -1 0
view 2 plane 1
