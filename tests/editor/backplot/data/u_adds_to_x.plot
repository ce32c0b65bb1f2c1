# U, V and W given in a block add to X, Y and Z without changing the registers.
options: 3d
program:
G1 X10 Y1 Z2
G1 U5.
V2 W-1
Y3
expect:
slots 4
series NOTOOL
0 NOTOOL 10 1 2 @0
1 NOTOOL 15 1 2 @1
2 NOTOOL 10 3 1 @2
3 NOTOOL 10 3 2 @3
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 15 0 3 0 2
view 2 plane 1
