# X, Y and Z after G04 are a dwell time: X stays, X20 then moves it.
options: 3d
program:
G1 X5
G04 X2.0
X20
G4 P500 G1 Y3
G4 Y7 X9
expect:
slots 5
series NOTOOL
0 NOTOOL 5 0 0 @0
1 NOTOOL 5 0 0 @1
2 NOTOOL 20 0 0 @2
3 NOTOOL 20 3 0 @3
4 NOTOOL 20 3 0 @4
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 20 0 3 0 0
view 2 plane 1
