#!/usr/bin/env python3
"""Draws the editor's "Plotting" toolbar pictures into resources/bitmaps: one
image a button in toolbar order (the speed list's place left blank), as
strips 232 (large, 32 x 32), 234 (large, disabled), 235 (small, 16 x 15) and
236 (small, disabled), each also at twice the size ("232_2x.png", ...) for
screens that scale by two.

The glyphs are drawn on a 32 x 32 design grid and rendered at each size
with supersampling, so every size is drawn, not scaled from another. Plain
Python, no imaging library; run from the repository root:
tools/make_plot_pictures.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_frame_pictures import BLUE, GREEN, GREY, INK, ORANGE, RED  # noqa: E402  the frame's palette
from make_frame_pictures import write_png as write_rows  # noqa: E402

STEEL = (160, 170, 185)

# Axis colours: X red, Y green, Z blue, as 3D tools colour them.
X_COLOUR, Y_COLOUR, Z_COLOUR = RED, GREEN, BLUE


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    write_rows(path, width, height, [bytearray(v for p in row for v in p) for row in pixels], True)


# ---- shapes on the 32 x 32 design grid -------------------------------------------------

class Rect:
    def __init__(self, x0, y0, x1, y1, colour):
        self.box = (x0, y0, x1, y1)
        self.colour = colour

    def covers(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x < x1 and y0 <= y < y1


class Polygon:
    def __init__(self, points, colour):
        self.points = points
        self.colour = colour
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def covers(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            (xi, yi), (xj, yj) = pts[i], pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside


class Stroke:
    """A straight line of width w with round ends."""

    def __init__(self, x0, y0, x1, y1, colour, w=2.0):
        self.a = (x0, y0)
        self.b = (x1, y1)
        self.colour = colour
        self.r = w / 2
        self.box = (min(x0, x1) - self.r, min(y0, y1) - self.r, max(x0, x1) + self.r, max(y0, y1) + self.r)

    def covers(self, x, y):
        (ax, ay), (bx, by) = self.a, self.b
        dx, dy = bx - ax, by - ay
        length = dx * dx + dy * dy
        t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= self.r * self.r


class Ring:
    """An arc of a circle between two angles (degrees, counter-clockwise from +x, y down)."""

    def __init__(self, cx, cy, radius, start, end, colour, w=2.0):
        self.c = (cx, cy)
        self.radius = radius
        self.range = (start, end)
        self.colour = colour
        self.r = w / 2
        self.box = (cx - radius - w, cy - radius - w, cx + radius + w, cy + radius + w)

    def covers(self, x, y):
        dx, dy = x - self.c[0], self.c[1] - y
        if abs(math.hypot(dx, dy) - self.radius) > self.r:
            return False
        angle = math.degrees(math.atan2(dy, dx)) % 360
        start, end = self.range
        return (start <= angle <= end) if start <= end else (angle >= start or angle <= end)


class Disc:
    def __init__(self, cx, cy, radius, colour):
        self.c = (cx, cy)
        self.radius = radius
        self.colour = colour
        self.box = (cx - radius, cy - radius, cx + radius, cy + radius)

    def covers(self, x, y):
        return (x - self.c[0]) ** 2 + (y - self.c[1]) ** 2 <= self.radius ** 2


def letter(ch, x, y, colour, h=8.0, w=1.6):
    """A capital X, Y or Z in strokes, its box h/1.25 wide and h tall from (x, y)."""
    wd = h / 1.25
    if ch == "X":
        return [Stroke(x, y, x + wd, y + h, colour, w), Stroke(x + wd, y, x, y + h, colour, w)]
    if ch == "Y":
        mid = (x + wd / 2, y + h / 2)
        return [Stroke(x, y, *mid, colour, w), Stroke(x + wd, y, *mid, colour, w), Stroke(*mid, mid[0], y + h, colour, w)]
    if ch == "Z":
        return [Stroke(x, y, x + wd, y, colour, w), Stroke(x + wd, y, x, y + h, colour, w),
                Stroke(x, y + h, x + wd, y + h, colour, w)]
    raise ValueError(ch)


def plane(horizontal, vertical):
    """Two axes from the lower left corner, each with its letter at its end."""
    colours = {"X": X_COLOUR, "Y": Y_COLOUR, "Z": Z_COLOUR}
    shapes = [Rect(6, 6, 26, 26, (232, 236, 242)),
              Stroke(6, 26, 27, 26, colours[horizontal], 2.2), Stroke(6, 26, 6, 5, colours[vertical], 2.2),
              Polygon([(30, 26), (25, 22.5), (25, 29.5)], colours[horizontal]),
              Polygon([(6, 2), (2.5, 7), (9.5, 7)], colours[vertical]),
              Stroke(9, 22, 13, 14, ORANGE, 2.0), Stroke(13, 14, 18, 19, ORANGE, 2.0)]
    shapes += letter(horizontal, 21.5, 15.5, colours[horizontal], 7.0, 1.6)
    shapes += letter(vertical, 10.5, 2.5, colours[vertical], 7.0, 1.6)
    return shapes


def left(x, colour=INK):
    return Polygon([(x, 16), (x + 10, 7), (x + 10, 25)], colour)


def right(x, colour=INK):
    return Polygon([(x + 10, 16), (x, 7), (x, 25)], colour)


def glyph(name):
    if name == "start":
        return [Rect(6, 7, 9, 25, INK), left(10), left(17)]
    if name == "fastback":
        return [left(5), left(15)]
    if name == "stepback":
        return [left(8), Rect(19, 7, 23, 25, INK)]
    if name == "pause":
        return [Rect(9, 7, 14, 25, INK), Rect(18, 7, 23, 25, INK)]
    if name == "play":
        return [Polygon([(25, 16), (9, 6), (9, 26)], GREEN)]
    if name == "stepforward":
        return [Rect(9, 7, 13, 25, INK), right(14)]
    if name == "fastforward":
        return [right(6), right(16)]
    if name == "end":
        return [right(5), right(12), Rect(23, 7, 26, 25, INK)]
    if name == "blank":
        return []
    if name == "refresh":
        return [Ring(16, 16, 9, 100, 350, BLUE, 3.0), Polygon([(21, 3), (27, 10), (18, 12)], BLUE)]
    if name == "option3d":
        # A wire cube in front of three axes.
        front = [(7, 13), (19, 13), (19, 25), (7, 25)]
        back = [(13, 7), (25, 7), (25, 19), (13, 19)]
        shapes = [Polygon(front, (215, 228, 245))]
        for (a, b) in zip(front, front[1:] + front[:1]):
            shapes.append(Stroke(*a, *b, BLUE, 1.6))
        for (a, b) in zip(back, back[1:] + back[:1]):
            shapes.append(Stroke(*a, *b, BLUE, 1.2))
        for a, b in zip(front, back):
            shapes.append(Stroke(*a, *b, BLUE, 1.2))
        shapes += [Stroke(7, 25, 30, 25, X_COLOUR, 1.6), Stroke(7, 25, 7, 2, Z_COLOUR, 1.6),
                   Stroke(7, 25, 1.5, 30.5, Y_COLOUR, 1.6)]
        return shapes
    if name == "option2d":
        return [Rect(4, 5, 28, 27, (232, 236, 242)), Stroke(5, 26, 28, 26, X_COLOUR, 2.2),
                Stroke(5, 26, 5, 4, Y_COLOUR, 2.2), Stroke(9, 21, 14, 11, ORANGE, 2.2),
                Stroke(14, 11, 20, 18, ORANGE, 2.2), Stroke(20, 18, 26, 8, ORANGE, 2.2)]
    if name == "xy":
        return plane("X", "Y")
    if name == "yz":
        return plane("Y", "Z")
    if name == "xz":
        return plane("X", "Z")
    if name == "lathe":
        # Chuck, a turned part with a step along Z, the tool below it.
        return [Rect(2, 6, 8, 26, GREY), Rect(8, 10, 20, 22, STEEL), Rect(20, 12.5, 29, 19.5, STEEL),
                Stroke(8, 10, 20, 10, INK, 1.2), Stroke(8, 22, 20, 22, INK, 1.2),
                Stroke(20, 12.5, 29, 12.5, INK, 1.2), Stroke(20, 19.5, 29, 19.5, INK, 1.2),
                Stroke(29, 12.5, 29, 19.5, INK, 1.2), Stroke(20, 10, 20, 12.5, INK, 1.2),
                Stroke(20, 19.5, 20, 22, INK, 1.2),
                Stroke(1, 16, 31, 16, Z_COLOUR, 1.0),
                Polygon([(23, 21), (28, 29), (18, 29)], ORANGE)]
    if name == "fit":
        corners = []
        for (x, y, dx, dy) in [(3, 3, 1, 1), (29, 3, -1, 1), (3, 29, 1, -1), (29, 29, -1, -1)]:
            corners += [Stroke(x, y, x + 6 * dx, y, INK, 2.0), Stroke(x, y, x, y + 6 * dy, INK, 2.0)]
        return corners + [Disc(14, 14, 6.5, (215, 228, 245)), Ring(14, 14, 6.5, 0, 360, BLUE, 2.4),
                          Stroke(19, 19, 25, 25, BLUE, 3.2)]
    raise ValueError(name)


# Toolbar order: the eight animation buttons, the speed list's place,
# refresh, 3D and 2D options, the three planes, the lathe view, zoom to fit.
GLYPHS = ["start", "fastback", "stepback", "pause", "play", "stepforward", "fastforward", "end", "blank",
          "refresh", "option3d", "option2d", "xy", "yz", "xz", "lathe", "fit"]


def render(shapes, width, height, samples=4):
    """Each pixel averages samples x samples points of the 32 x 32 design."""
    sx, sy = 32.0 / width, 32.0 / height
    out = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for j in range(samples):
                y = (py + (j + 0.5) / samples) * sy
                for i in range(samples):
                    x = (px + (i + 0.5) / samples) * sx
                    colour = None
                    for shape in shapes:
                        x0, y0, x1, y1 = shape.box
                        if x0 <= x <= x1 and y0 <= y <= y1 and shape.covers(x, y):
                            colour = shape.colour
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                n = samples * samples
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
        out.append(row)
    return out


def disabled(pixels):
    """Grey, light and half transparent, as the frame's disabled pictures."""
    return [[(140 + ((r * 30 + g * 59 + b * 11) // 100) * 100 // 255,) * 3 + (a * 2 // 3,) for r, g, b, a in row]
            for row in pixels]


def strip(images):
    return [sum((image[y] for image in images), []) for y in range(len(images[0]))]


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/bitmaps")
    out.mkdir(parents=True, exist_ok=True)
    shapes = [glyph(name) for name in GLYPHS]
    for large, small, suffix, scale in [(232, 235, "", 1), (232, 235, "_2x", 2)]:
        for size, normal, grey in [((32, 32), large, 234), ((16, 15), small, 236)]:
            w, h = size[0] * scale, size[1] * scale
            images = [render(s, w, h) for s in shapes]
            write_png(out / f"{normal}{suffix}.png", w * len(images), h, strip(images))
            write_png(out / f"{grey}{suffix}.png", w * len(images), h, strip([disabled(i) for i in images]))


if __name__ == "__main__":
    main()
