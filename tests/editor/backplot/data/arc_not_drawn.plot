# G3 with R below half the chord, a zero radius and G2 without I, J, K or R add nothing;
# a full circle from the start back to it sweeps nothing but its start.
options: 3d
program:
G1 X0 Y0
G3 X10 Y0 R4
G2 X10 Y0 R0
G2 X10 Y0
G2 X0 Y0 I5 J0
expect:
slots 3
series NOTOOL
0 NOTOOL 0 0 0 @0
1 NOTOOL 0 6.12323e-16 0 @4
2 NOTOOL 0 0 0 @4
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 0 0 6.12323e-16 0 0
view 2 plane 1
