#!/usr/bin/env python3
"""Draws the 24 x 24 pictures of the picture browser's tool bar into data/Explorerbilder.

Plain Python (zlib only): each picture is drawn four times as large with a few filled shapes
and scaled down by averaging, which smooths the edges. Run it again after changing a picture:
    python3 scripts/draw_browser_icons.py
"""

import math
import os
import struct
import zlib

S = 4            # drawing scale
N = 24 * S       # drawing size


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * N for _ in range(N)]

    def _set(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = c

    # Coordinates are in picture pixels (0..24); shapes are filled.
    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0 * S), int(y1 * S)):
            for x in range(int(x0 * S), int(x1 * S)):
                self._set(x, y, c)

    def frame(self, x0, y0, x1, y1, w, c):
        self.rect(x0, y0, x1, y0 + w, c)
        self.rect(x0, y1 - w, x1, y1, c)
        self.rect(x0, y0, x0 + w, y1, c)
        self.rect(x1 - w, y0, x1, y1, c)

    def poly(self, pts, c):
        pts = [(x * S, y * S) for x, y in pts]
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(N, int(math.ceil(max(ys))))):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1]))):
                    self._set(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int((cy - r) * S), int((cy + r) * S) + 1):
            for x in range(int((cx - r) * S), int((cx + r) * S) + 1):
                if (x + 0.5 - cx * S) ** 2 + (y + 0.5 - cy * S) ** 2 <= (r * S) ** 2:
                    self._set(x, y, c)

    def ring(self, cx, cy, r, w, c, a0=0, a1=360):
        for y in range(int((cy - r) * S), int((cy + r) * S) + 1):
            for x in range(int((cx - r) * S), int((cx + r) * S) + 1):
                dx, dy = x + 0.5 - cx * S, y + 0.5 - cy * S
                d = math.hypot(dx, dy)
                if (r - w) * S <= d <= r * S:
                    a = math.degrees(math.atan2(-dy, dx)) % 360
                    if (a0 <= a <= a1) if a0 <= a1 else (a >= a0 or a <= a1):
                        self._set(x, y, c)

    def line(self, x0, y0, x1, y1, w, c):
        dx, dy = x1 - x0, y1 - y0
        l = math.hypot(dx, dy) or 1
        nx, ny = -dy / l * w / 2, dx / l * w / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)

    def png(self, path):
        rows = []
        for y in range(24):
            row = bytearray([0])
            for x in range(24):
                acc = [0, 0, 0, 0]
                for sy in range(S):
                    for sx in range(S):
                        r, g, b, a = self.px[y * S + sy][x * S + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                if acc[3]:
                    row += bytes([acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // (S * S)])
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        raw = zlib.compress(b"".join(rows), 9)

        def chunk(t, d):
            return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 24, 24, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", raw))
            f.write(chunk(b"IEND", b""))


BLACK = (30, 30, 30, 255)
GREY = (120, 120, 120, 255)
LIGHT = (235, 235, 235, 255)
WHITE = (255, 255, 255, 255)
BLUE = (40, 90, 190, 255)
SKY = (120, 180, 235, 255)
GREEN = (40, 150, 60, 255)
RED = (200, 40, 40, 255)
YELLOW = (240, 200, 60, 255)
FOLDER = (230, 180, 70, 255)
FOLDER_DARK = (170, 120, 30, 255)
BROWN = (140, 90, 40, 255)


def arrow(c, direction, colour):
    if direction == "left":
        c.poly([(3, 12), (11, 4), (11, 8.5), (21, 8.5), (21, 15.5), (11, 15.5), (11, 20)], colour)
    else:
        c.poly([(21, 12), (13, 4), (13, 8.5), (3, 8.5), (3, 15.5), (13, 15.5), (13, 20)], colour)


def sheet(c, x, y, w, h, fill=WHITE):
    c.rect(x, y, x + w, y + h, GREY)
    c.rect(x + 1, y + 1, x + w - 1, y + h - 1, fill)


def photo(c, x, y, w, h):
    c.rect(x, y, x + w, y + h, BLACK)
    c.rect(x + 1, y + 1, x + w - 1, y + h - 1, SKY)
    c.poly([(x + 1, y + h - 1), (x + w * 0.4, y + h * 0.45), (x + w * 0.65, y + h * 0.7),
            (x + w * 0.8, y + h * 0.55), (x + w - 1, y + h - 1)], GREEN)
    c.disc(x + w * 0.75, y + h * 0.3, h * 0.12, YELLOW)


def folder(c):
    c.poly([(2, 6), (9, 6), (11, 8), (22, 8), (22, 20), (2, 20)], FOLDER_DARK)
    c.rect(3, 9.5, 21, 19, FOLDER)


def draw_back(c): arrow(c, "left", BLUE)
def draw_forward(c): arrow(c, "right", BLUE)


def draw_cut(c):
    c.line(7, 3, 15, 16, 2, GREY)
    c.line(17, 3, 9, 16, 2, GREY)
    c.ring(7, 18, 3.5, 1.6, BLACK)
    c.ring(17, 18, 3.5, 1.6, BLACK)


def draw_copy(c):
    sheet(c, 3, 3, 11, 14)
    sheet(c, 10, 7, 11, 14)
    for y in (11, 14, 17):
        c.rect(12, y, 19, y + 1, GREY)


def draw_paste(c):
    c.rect(3, 4, 17, 21, BROWN)
    c.rect(7, 2, 13, 6, GREY)
    sheet(c, 10, 9, 11, 13)
    for y in (12, 15, 18):
        c.rect(12, y, 19, y + 1, GREY)


def draw_delete(c):
    c.line(5, 5, 19, 19, 3.5, RED)
    c.line(19, 5, 5, 19, 3.5, RED)


def draw_properties(c):
    sheet(c, 4, 2, 16, 20)
    for y in (6, 10, 14, 18):
        c.rect(7, y, 9, y + 2, BLUE)
        c.rect(11, y + 0.5, 17, y + 1.5, GREY)


def draw_drawing(c):
    photo(c, 2, 6, 14, 12)
    c.line(11, 20, 21, 4, 3, YELLOW)
    c.poly([(9.5, 22.5), (10, 19), (12.5, 20.5)], BLACK)


def draw_camera(c):
    c.rect(2, 8, 22, 20, BLACK)
    c.rect(7, 5, 13, 8, BLACK)
    c.rect(3, 9, 21, 19, GREY)
    c.disc(12, 14, 4.5, BLACK)
    c.disc(12, 14, 3, SKY)
    c.rect(17, 10, 20, 12, WHITE)


def draw_view(c):
    c.rect(1, 4, 23, 19, BLACK)
    photo(c, 2, 5, 20, 13)
    c.rect(9, 19, 15, 21, GREY)
    c.rect(6, 21, 18, 22, GREY)


def turn(c, anticlockwise):
    # The arrow's head shows the direction: on the left for a turn to the left.
    if anticlockwise:
        c.ring(12, 13, 8, 2.6, BLUE, 300, 180)
        c.poly([(1, 11), (7, 11), (4, 16)], BLUE)
    else:
        c.ring(12, 13, 8, 2.6, BLUE, 0, 240)
        c.poly([(23, 11), (17, 11), (20, 16)], BLUE)


def draw_turn_left(c): turn(c, True)
def draw_turn_right(c): turn(c, False)


def draw_frage(c):
    c.disc(12, 12, 10.5, BLUE)
    c.ring(12, 9, 4.2, 2.4, WHITE, 320, 180)
    c.rect(10.8, 11, 13.2, 15, WHITE)
    c.disc(12, 18, 1.5, WHITE)


def draw_neu_verz(c):
    folder(c)
    c.rect(14, 2, 16.5, 12, YELLOW)
    c.rect(10.3, 5.8, 20.3, 8.2, YELLOW)
    c.frame(10, 1.5, 21, 12.5, 0.5, FOLDER_DARK)


def draw_pfad_runter(c):
    folder(c)
    c.poly([(12, 10), (17, 15), (14, 15), (14, 18), (10, 18), (10, 15), (7, 15)], GREEN)


def draw_zoom(c):
    c.line(15, 15, 21, 21, 3.5, BROWN)
    c.disc(10, 10, 7.5, BLACK)
    c.disc(10, 10, 5.8, SKY)
    c.rect(9, 6, 11, 14, WHITE)
    c.rect(6, 9, 14, 11, WHITE)


def draw_paint(c):
    c.disc(11, 13, 9, BROWN)
    c.disc(11, 13, 7.5, (220, 190, 140, 255))
    c.disc(7, 10, 1.8, RED)
    c.disc(11, 8, 1.8, BLUE)
    c.disc(15, 10, 1.8, GREEN)
    c.disc(7, 15, 1.8, YELLOW)
    c.disc(14, 17, 2.2, (255, 255, 255, 0))


def draw_print(c):
    sheet(c, 6, 2, 12, 8)
    c.rect(2, 9, 22, 18, GREY)
    c.rect(3, 10, 21, 17, LIGHT)
    c.disc(18.5, 12, 1, GREEN)
    sheet(c, 6, 15, 12, 7)
    c.rect(8, 18, 16, 19, GREY)


def draw_pano(c):
    c.rect(1, 6, 23, 18, BLACK)
    c.rect(2, 7, 22, 17, SKY)
    c.poly([(2, 17), (6, 11), (9, 14), (13, 9), (17, 13), (19, 11), (22, 15), (22, 17)], GREEN)


def draw_pano1(c):
    for i, x in enumerate((1, 8, 15)):
        c.rect(x, 6 + (i % 2), x + 8, 18 + (i % 2), BLACK)
        c.rect(x + 1, 7 + (i % 2), x + 7, 17 + (i % 2), SKY)
        c.poly([(x + 1, 17 + (i % 2)), (x + 4, 11 + (i % 2)), (x + 7, 15 + (i % 2)), (x + 7, 17 + (i % 2))], GREEN)


def draw_lt(c):
    c.poly([(4, 3), (4, 21), (9, 16), (12, 22), (15, 20.5), (12, 15), (19, 15)], BLACK)
    c.poly([(5.5, 6.5), (5.5, 17.5), (9.3, 13.7), (12.6, 20), (13.5, 19.6), (10.3, 13.6), (15.5, 13.6)], WHITE)


PICTURES = {
    "Back": draw_back, "Forward": draw_forward, "Cut": draw_cut, "Copy": draw_copy,
    "Paste": draw_paste, "Delete": draw_delete, "Properties": draw_properties,
    "Drawing": draw_drawing, "Camera": draw_camera, "View": draw_view,
    "TurnLeft": draw_turn_left, "TurnRight": draw_turn_right, "Frage": draw_frage,
    "NeuVerz": draw_neu_verz, "PfadRunter": draw_pfad_runter, "Zoom": draw_zoom,
    "Paint": draw_paint, "Print": draw_print, "Pano": draw_pano, "Pano1": draw_pano1, "lt": draw_lt,
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Explorerbilder")
    os.makedirs(out, exist_ok=True)
    for name, draw in PICTURES.items():
        c = Canvas()
        draw(c)
        c.png(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
