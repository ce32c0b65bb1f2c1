# T0101 marks a lathe program: the 2D XY plot switches to the lathe plane and rebuilds.
options: 2d xy detect-lathe
program:
G0 X40 Z5 T0101
G1 Z-10
expect:
slots 3
series RAPID MIRROR T101
0 RAPID 20 0 5 @0
1 MIRROR -20 0 5 @1 | T101 20 0 5 @1
2 MIRROR -20 0 -10 @0 | T101 20 0 -10 @1
tool NOTOOL coordinates colour 00FFFFFF
tool T101 coordinates four-digit colour 0000FFFF
bounds -20 20 0 0 -10 5
view 1 plane 0
