# With block skip off, / is an other character and the words after it count.
options: 3d block-skip-off
program:
G1 X1
/G1 X5
X2 /Y9
expect:
slots 3
series NOTOOL
0 NOTOOL 1 0 0 @0
1 NOTOOL 5 0 0 @1
2 NOTOOL 2 9 0 @2
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 5 0 9 0 0
view 2 plane 1
