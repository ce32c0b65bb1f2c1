# A two-block contour block without a depth block draws no passes and disarms the cycle;
# the contour replay still runs for its block.
options: 2d lathe
program:
T0101
G0 X50 Z2
G71 P100 Q200 U0.4 W0.1 F0.25
N100 G0 X20
N200 G1 Z-20
expect:
slots 4
series RAPID MIRROR T101
0 RAPID 25 0 2 @1
1 RAPID 10 0 -20 @3
2 MIRROR -10 0 -20 @4 | T101 10 0 -20 @4
3 MIRROR -10 0 -20 @0 | T101 10 0 -20 @4
tool NOTOOL colour 00FFFFFF
tool T101 coordinates four-digit colour 00FFFFFF
bounds -10 25 0 0 -20 2
view 1 plane 0
