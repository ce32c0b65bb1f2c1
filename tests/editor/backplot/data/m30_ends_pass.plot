# M30 ends the pass at once: the rest of its block, its motion and later lines.
options: 3d
program:
G1 X1
G1 X2 M30 Y5
G1 X3
expect:
slots 1
series NOTOOL
0 NOTOOL 1 0 0 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 1 0 0 0 0
view 2 plane 1
