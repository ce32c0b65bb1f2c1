# G2 X10 Y0 R10: centre (5, -8.660), samples 120, 105, 90, 75, 60 (the short arc).
options: 3d
program:
G17 G2 X10 Y0 R10
expect:
slots 6
series NOTOOL
0 NOTOOL 1.77636e-15 -4.4061e-07 0 @0
1 NOTOOL 2.41181 0.999004 0 @0
2 NOTOOL 5 1.33975 0 @0
3 NOTOOL 7.58819 0.999004 0 @0
4 NOTOOL 10 -4.4061e-07 0 @0
5 NOTOOL 10 0 0 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 10 -4.4061e-07 1.33975 0 0
view 2 plane 1
