#!/usr/bin/env python3
"""Draws the main frame's pictures into resources/bitmaps: the three toolbar
image strips (large 32 x 32 and small 16 x 15, each with a disabled twin) and
the MDI background 123 (1350 x 1650). Plain Python, no imaging library: the
pictures are simple geometric glyphs, drawn once and committed.

Run from the repository root: tools/make_frame_pictures.py
"""
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, width, height, rows, alpha):
    """rows: list of bytearrays of RGB(A) pixels."""
    kind = 6 if alpha else 2
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


class Glyph:
    """A 32 x 32 RGBA drawing surface."""

    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * 32 for _ in range(32)]

    def put(self, x, y, c):
        if 0 <= x < 32 and 0 <= y < 32:
            self.px[y][x] = c + (255,) if len(c) == 3 else c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.put(x, y0, c)
            self.put(x, y1 - 1, c)
        for y in range(y0, y1):
            self.put(x0, y, c)
            self.put(x1 - 1, y, c)

    def line(self, x0, y0, x1, y1, c, w=2):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            self.rect(int(x - w / 2 + 0.5), int(y - w / 2 + 0.5), int(x - w / 2 + 0.5) + w, int(y - w / 2 + 0.5) + w, c)

    def disc(self, cx, cy, r, c):
        for y in range(32):
            for x in range(32):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def triangle(self, pts, c):
        (ax, ay), (bx, by), (qx, qy) = pts

        def side(px, py, x0, y0, x1, y1):
            return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1)

        for y in range(32):
            for x in range(32):
                p = (x + 0.5, y + 0.5)
                d1 = side(*p, ax, ay, bx, by)
                d2 = side(*p, bx, by, qx, qy)
                d3 = side(*p, qx, qy, ax, ay)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.put(x, y, c)


INK = (40, 48, 64)
PAPER = (250, 250, 246)
BLUE = (38, 110, 200)
GREEN = (40, 150, 70)
RED = (200, 50, 40)
ORANGE = (230, 140, 30)
GREY = (130, 135, 145)
YELLOW = (240, 200, 60)


def page(g, x0=7, y0=3, x1=25, y1=29):
    g.rect(x0, y0, x1, y1, PAPER)
    g.frame(x0, y0, x1, y1, INK)
    for y in range(y0 + 6, y1 - 3, 4):
        g.rect(x0 + 3, y, x1 - 3, y + 1, GREY)


def draw(name):
    g = Glyph()
    if name == "new":
        page(g)
        g.disc(24, 8, 6, YELLOW)
    elif name == "open":
        g.rect(3, 9, 29, 27, YELLOW)
        g.frame(3, 9, 29, 27, INK)
        g.rect(3, 6, 13, 9, YELLOW)
        g.frame(3, 6, 13, 10, INK)
    elif name == "save":
        g.rect(4, 4, 28, 28, BLUE)
        g.rect(9, 4, 23, 13, PAPER)
        g.rect(8, 18, 24, 28, (220, 225, 235))
        g.frame(4, 4, 28, 28, INK)
    elif name == "cut":
        g.line(8, 4, 22, 22, INK)
        g.line(24, 4, 10, 22, INK)
        g.disc(9, 25, 4, RED)
        g.disc(23, 25, 4, RED)
    elif name == "copy":
        page(g, 4, 3, 20, 23)
        page(g, 12, 9, 28, 29)
    elif name == "paste":
        g.rect(5, 6, 23, 29, (180, 130, 70))
        g.rect(10, 3, 18, 8, GREY)
        page(g, 13, 12, 29, 30)
    elif name == "transmit":
        g.rect(2, 12, 18, 20, GREEN)
        g.triangle([(17, 5), (30, 16), (17, 27)], GREEN)
    elif name == "receive":
        g.rect(14, 12, 30, 20, BLUE)
        g.triangle([(15, 5), (2, 16), (15, 27)], BLUE)
    elif name == "machines":
        for i in range(3):
            for j in range(3):
                c = GREEN if (i + j) % 3 else RED
                g.rect(3 + i * 9, 3 + j * 9, 11 + i * 9, 11 + j * 9, c)
    elif name == "compare":
        page(g, 2, 4, 15, 28)
        page(g, 17, 4, 30, 28)
        g.rect(4, 14, 13, 16, RED)
        g.rect(19, 14, 28, 16, RED)
    elif name == "plot3d":
        g.line(16, 16, 16, 3, INK)
        g.line(16, 16, 4, 24, INK)
        g.line(16, 16, 28, 24, INK)
        g.line(8, 10, 26, 20, ORANGE)
    elif name == "plot2d":
        g.line(4, 27, 28, 27, INK)
        g.line(5, 28, 5, 4, INK)
        g.line(6, 24, 14, 10, ORANGE)
        g.line(14, 10, 26, 18, ORANGE)
    elif name == "prevtool":
        g.triangle([(22, 5), (8, 16), (22, 27)], INK)
        g.rect(6, 5, 9, 27, INK)
    elif name == "nexttool":
        g.triangle([(10, 5), (24, 16), (10, 27)], INK)
        g.rect(23, 5, 26, 27, INK)
    elif name == "colorize":
        page(g)
        for k, c in enumerate([RED, BLUE, GREEN, ORANGE, BLUE]):
            g.rect(10, 9 + k * 4, 22 - (k % 3) * 3, 11 + k * 4, c)
    elif name == "tileh":
        g.rect(3, 3, 29, 15, PAPER)
        g.frame(3, 3, 29, 15, INK)
        g.rect(3, 17, 29, 29, PAPER)
        g.frame(3, 17, 29, 29, INK)
    elif name == "tilev":
        g.rect(3, 3, 15, 29, PAPER)
        g.frame(3, 3, 15, 29, INK)
        g.rect(17, 3, 29, 29, PAPER)
        g.frame(17, 3, 29, 29, INK)
    elif name == "table":
        g.rect(3, 4, 29, 28, PAPER)
        g.frame(3, 4, 29, 28, INK)
        g.rect(3, 4, 29, 9, BLUE)
        for y in (14, 19, 24):
            g.rect(4, y, 28, y + 1, GREY)
        g.rect(12, 9, 13, 27, GREY)
    elif name == "graph":
        g.line(4, 28, 28, 28, INK)
        for k, h in enumerate([10, 18, 13, 22]):
            g.rect(6 + k * 6, 27 - h, 10 + k * 6, 27, BLUE if k % 2 else GREEN)
    elif name == "timeline":
        for k, parts in enumerate([(GREEN, RED), (GREEN, YELLOW), (RED, GREEN)]):
            g.rect(3, 6 + k * 8, 18, 11 + k * 8, parts[0])
            g.rect(18, 6 + k * 8, 29, 11 + k * 8, parts[1])
    elif name == "dtimeline":
        g.rect(3, 3, 29, 29, PAPER)
        g.frame(3, 3, 29, 29, INK)
        for k in range(3):
            g.rect(6, 7 + k * 7, 17, 11 + k * 7, GREEN)
            g.rect(17, 7 + k * 7, 26, 11 + k * 7, RED if k == 1 else YELLOW)
    elif name == "floor":
        g.rect(2, 4, 30, 28, (215, 205, 180))
        g.frame(2, 4, 30, 28, INK)
        g.disc(10, 12, 4, GREEN)
        g.disc(22, 12, 4, RED)
        g.disc(16, 22, 4, GREEN)
    elif name == "list":
        for k in range(4):
            g.rect(4, 6 + k * 6, 7, 9 + k * 6, BLUE)
            g.rect(10, 6 + k * 6, 28, 9 + k * 6, INK)
    elif name == "shiftgraph":
        g.line(4, 27, 28, 27, INK)
        g.line(5, 28, 5, 4, INK)
        for x, y in [(6, 22), (11, 12), (16, 17), (21, 8), (26, 14)]:
            g.disc(x, y, 2.2, BLUE)
        g.line(6, 22, 11, 12, BLUE, 1)
        g.line(11, 12, 16, 17, BLUE, 1)
        g.line(16, 17, 21, 8, BLUE, 1)
        g.line(21, 8, 26, 14, BLUE, 1)
    elif name == "pie":
        g.disc(16, 16, 13, GREEN)
        g.triangle([(16, 16), (16, 1), (31, 8)], RED)
        g.triangle([(16, 16), (31, 8), (31, 20)], YELLOW)
    else:
        raise ValueError(name)
    return g


def shrink(g):
    """16 x 15 from 32 x 32: each small pixel averages a block of the large one."""
    out = []
    for y in range(15):
        row = []
        y0, y1 = y * 32 // 15, max(y * 32 // 15 + 1, (y + 1) * 32 // 15)
        for x in range(16):
            block = [g.px[yy][xx] for yy in range(y0, y1) for xx in (2 * x, 2 * x + 1)]
            a = sum(p[3] for p in block)
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            row.append(tuple(sum(p[i] * p[3] for p in block) // a for i in range(3)) + (a // len(block),))
        out.append(row)
    return out


def disabled(pixels):
    """Grey, light and half transparent."""
    out = []
    for row in pixels:
        new_row = []
        for r, gg, b, a in row:
            lum = (r * 30 + gg * 59 + b * 11) // 100
            v = 140 + lum * 100 // 255
            new_row.append((v, v, v, a * 2 // 3))
        out.append(new_row)
    return out


def strip(images, width, height):
    rows = []
    for y in range(height):
        row = bytearray()
        for image in images:
            for p in image[y]:
                row += bytes(p)
        rows.append(row)
    return rows


TOOLBARS = {
    # resource: (large, large disabled, small, small disabled), glyphs in button order
    108: ((108, 204, 205, 206),
          ["new", "open", "save", "cut", "copy", "paste", "transmit", "receive", "machines", "compare"]),
    208: ((208, 209, 212, 213), ["plot3d", "plot2d", "prevtool", "nexttool", "colorize", "tileh", "tilev"]),
    210: ((210, 211, 214, 215),
          ["table", "graph", "timeline", "dtimeline", "floor", "list", "shiftgraph", "pie"]),
}


def background(path):
    """Picture 123: a quiet blue-grey field with the outline of a gear."""
    width, height = 1350, 1650
    cx, cy = width / 2, height / 2
    rows = []
    import math
    for y in range(height):
        row = bytearray()
        base = 236 - 30 * y // height
        for x in range(width):
            r, g, b = base - 18, base - 8, base
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            tooth = 470 + (50 if math.cos(angle * 16) > 0.2 else 0)
            if 330 < d < tooth:
                r, g, b = r - 28, g - 24, b - 18
            elif d < 150:
                r, g, b = r - 12, g - 10, b - 6
            row += bytes((max(r, 0), max(g, 0), max(b, 0)))
        rows.append(row)
    write_png(path, width, height, rows, alpha=False)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/bitmaps")
    out.mkdir(parents=True, exist_ok=True)
    for ids, glyphs in TOOLBARS.values():
        large = [draw(name).px for name in glyphs]
        small = [shrink(draw(name)) for name in glyphs]
        n = len(glyphs)
        write_png(out / f"{ids[0]}.png", 32 * n, 32, strip(large, 32 * n, 32), True)
        write_png(out / f"{ids[1]}.png", 32 * n, 32, strip([disabled(i) for i in large], 32 * n, 32), True)
        write_png(out / f"{ids[2]}.png", 16 * n, 15, strip(small, 16 * n, 15), True)
        write_png(out / f"{ids[3]}.png", 16 * n, 15, strip([disabled(i) for i in small], 16 * n, 15), True)
    background(out / "123.png")


if __name__ == "__main__":
    main()
