# An empty document is one pass over an empty line: no point, no series.
options: 3d
program:

expect:
slots 0
series
tool NOTOOL colour 00FFFFFF
bounds 0 0 0 0 0 0
view 2 plane 1
