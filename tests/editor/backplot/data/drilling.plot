# G81 X10 Y10 Z-5 R2 from height 50: rapid to 50, rapid to 2, feed to 2, feed to -5,
# rapid at -5, rapid to 50; X20 drills the same hole at (20, 10); G80 ends the cycle.
options: 3d
program:
G0 X0 Y0 Z50
G81 X10 Y10 Z-5 R2 F100
X20
G80
X30
expect:
slots 17
series NOTOOL RAPID
0 RAPID 0 0 50 @0
1 RAPID 10 10 50 @1
2 RAPID 10 10 2 @1
3 NOTOOL 10 10 2 @1
4 NOTOOL 10 10 2 @1
5 NOTOOL 10 10 -5 @1
6 RAPID 10 10 -5 @1
7 RAPID 10 10 -5 @1
8 RAPID 10 10 50 @1
9 RAPID 20 10 50 @2
10 RAPID 20 10 2 @2
11 NOTOOL 20 10 2 @2
12 NOTOOL 20 10 2 @2
13 NOTOOL 20 10 -5 @2
14 RAPID 20 10 -5 @2
15 RAPID 20 10 -5 @2
16 RAPID 20 10 50 @2
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 20 0 10 -5 50
view 2 plane 1
