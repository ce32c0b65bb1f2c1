# No move before the first T word: the fifteen tools take the fifteen colours in order.
options: 3d
program:
T1 G1 X2
T2 X3
T3 X4
T4 X5
T5 X6
T6 X7
T7 X8
T8 X9
T9 X10
T10 X11
T11 X12
T12 X13
T13 X14
T14 X15
T15 X16
expect:
slots 15
series T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 T12 T13 T14 T15
0 T1 2 0 0 @0
1 T2 3 0 0 @1
2 T3 4 0 0 @2
3 T4 5 0 0 @3
4 T5 6 0 0 @4
5 T6 7 0 0 @5
6 T7 8 0 0 @6
7 T8 9 0 0 @7
8 T9 10 0 0 @8
9 T10 11 0 0 @9
10 T11 12 0 0 @10
11 T12 13 0 0 @11
12 T13 14 0 0 @12
13 T14 15 0 0 @13
14 T15 16 0 0 @14
tool NOTOOL colour 00FFFFFF
tool T1 coordinates colour 00FFFFFF
tool T2 coordinates colour 0000FFFF
tool T3 coordinates colour 00FFFF00
tool T4 coordinates colour 0000FF00
tool T5 coordinates colour 00008080
tool T6 coordinates colour 00800080
tool T7 coordinates colour 00000080
tool T8 coordinates colour 00808000
tool T9 coordinates colour 00808080
tool T10 coordinates colour 0000FF80
tool T11 coordinates colour 008000FF
tool T12 coordinates colour 000080FF
tool T13 coordinates colour 0080FF00
tool T14 coordinates colour 00FF8000
tool T15 coordinates colour 00FF0080
bounds 0 16 0 0 0 0
view 2 plane 1
