# T1 has no four digits: the 2D XY plot stays.
options: 2d xy detect-lathe
program:
T1
G0 X40 Z5
G1 Z-10
expect:
slots 3
series RAPID T1
0 RAPID 40 0 5 @1
1 T1 40 0 5 @2
2 T1 40 0 -10 @2
tool NOTOOL colour 00FFFFFF
tool T1 coordinates colour 00FFFFFF
bounds 0 40 0 0 -10 5
view 1 plane 1
