# The lathe view halves X and mirrors every feed point below the axis; the
# rapid's end copied into the feed series is mirrored with its line, the feed
# points with line 0.
options: 2d lathe
program:
T0101
G0 X40 Z5
G1 Z-10
X60 Z-20
G0 X100 Z50
expect:
slots 6
series RAPID MIRROR T101
0 RAPID 20 0 5 @1
1 MIRROR -20 0 5 @2 | T101 20 0 5 @2
2 MIRROR -20 0 -10 @0 | T101 20 0 -10 @2
3 MIRROR -30 0 -20 @0 | T101 30 0 -20 @3
4 RAPID 30 0 -20 @4
5 RAPID 50 0 50 @4
tool NOTOOL colour 00FFFFFF
tool T101 coordinates four-digit colour 00FFFFFF
bounds -30 50 0 0 -20 50
view 1 plane 0
