# G0 X10 Y10 then G1 Z-5: the rapid's end starts the feed in a slot of its own;
# the first rapid adds only its end point (no line from the origin).
options: 3d
program:
G0 X10 Y10
G1 Z-5
expect:
slots 3
series NOTOOL RAPID
0 RAPID 10 10 0 @0
1 NOTOOL 10 10 0 @1
2 NOTOOL 10 10 -5 @1
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 10 0 10 -5 0
view 2 plane 1
