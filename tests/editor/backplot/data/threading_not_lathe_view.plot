# G76 outside the 2D lathe view is not handled: nothing is drawn.
options: 3d
program:
G0 X25 Z5
G76 X24 Z-20 I0 K1 D500 P1 F1.5
expect:
slots 1
series RAPID
0 RAPID 25 0 5 @0
tool NOTOOL coordinates colour 00FFFFFF
bounds 0 25 0 0 0 5
view 2 plane 1
