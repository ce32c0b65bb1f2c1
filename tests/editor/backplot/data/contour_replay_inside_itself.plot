# A cycle block inside its own contour is not replayed again from the replay.
options: 3d
program:
N100 G1 X1
G70 P100 Q200
N200 X2
Y3
expect:
slots 1
series NOTOOL
0 NOTOOL 1 0 0 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 1 0 0 0 0
view 2 plane 1
