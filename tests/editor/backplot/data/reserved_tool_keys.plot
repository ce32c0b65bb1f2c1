# T words naming the reserved series keys select no tool.
options: 3d
program:
T5 G1 X1
T-2147483648 X2
T-2147483647 X3
T-2147483646 X4
T-2147483645 X5
expect:
slots 5
series T-2147483645 T5
0 T5 1 0 0 @0
1 T5 2 0 0 @1
2 T5 3 0 0 @2
3 T5 4 0 0 @3
4 T-2147483645 5 0 0 @4
tool NOTOOL colour 00FFFFFF
tool T5 coordinates colour 00FFFFFF
tool T-2147483645 coordinates colour 0000FFFF
bounds 0 5 0 0 0 0
view 2 plane 1
