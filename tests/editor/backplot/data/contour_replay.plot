# G70 P100 Q200 draws nothing but leaves the registers and modal codes at the contour's end:
# the block after it feeds from X20 Z-10.
options: 3d
program:
G0 X0 Z0
N100 G1 X10 Z-5
N200 X20 Z-10
G0 X50 Z50
G70 P100 Q200
Y5
expect:
slots 8
series NOTOOL RAPID
0 RAPID 0 0 0 @0
1 NOTOOL 0 0 0 @1
2 NOTOOL 10 0 -5 @1
3 NOTOOL 20 0 -10 @2
4 RAPID 20 0 -10 @3
5 RAPID 50 0 50 @3
6 NOTOOL 50 0 50 @5
7 NOTOOL 20 5 -10 @5
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 50 0 5 -10 50
view 2 plane 1
