# G18 G2 X20 Z-10 K5 in the XY view: sampled in the ZX plane, turning the other way
# (G18 exchanges G2 and G3 outside the lathe view).
options: 2d xy
program:
G18 G2 X20 Z-10 K5
expect:
slots 5
series NOTOOL
0 NOTOOL -9.18485e-16 0 0 @0
1 NOTOOL 1.2941 0 0.170371 @0
2 NOTOOL 2.5 0 0.669873 @0
3 NOTOOL 3.53553 0 1.46447 @0
4 NOTOOL 20 0 -10 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds -9.18485e-16 20 0 0 -10 1.46447
view 1 plane 1
