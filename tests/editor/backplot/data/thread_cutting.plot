# G92 from where the tool stood: four points a pass; a block with only a new X cuts the next pass.
options: 2d lathe
program:
T0404
G0 X30 Z5
G92 X24 Z-20 F1.5
X23
G0 X100
expect:
slots 14
series RAPID MIRROR T404
0 RAPID 15 0 5 @1
1 RAPID 12 0 5 @2
2 MIRROR -12 0 5 @2 | T404 12 0 5 @2
3 MIRROR -12 0 -20 @0 | T404 12 0 -20 @2
4 RAPID 12 0 -20 @2
5 RAPID 15 0 -20 @2
6 RAPID 15 0 5 @2
7 RAPID 11.5 0 5 @3
8 MIRROR -11.5 0 5 @3 | T404 11.5 0 5 @3
9 MIRROR -11.5 0 -20 @0 | T404 11.5 0 -20 @3
10 RAPID 11.5 0 -20 @3
11 RAPID 15 0 -20 @3
12 RAPID 15 0 5 @3
13 RAPID 50 0 -20 @4
tool NOTOOL colour 00FFFFFF
tool T404 coordinates four-digit colour 00FFFFFF
bounds -12 50 0 0 -20 5
view 1 plane 0
