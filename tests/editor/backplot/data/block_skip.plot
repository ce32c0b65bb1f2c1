# With block skip on, the rest of a line after / is not read.
options: 3d
program:
G1 X1
/G1 X5
X2 /Y9
expect:
slots 3
series NOTOOL
0 NOTOOL 1 0 0 @0
1 NOTOOL 1 0 0 @1
2 NOTOOL 2 0 0 @2
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 2 0 0 0 0
view 2 plane 1
