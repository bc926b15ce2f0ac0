#!/usr/bin/env python3
"""Draws the packaged pictures of assets/images: simple white icons (tinted by the screens) and
a few coloured placeholders. Standard library only; run it to redraw every picture:

    python3 tools/drawicons/drawicons.py assets/images
"""
import math
import struct
import sys
import zlib
from pathlib import Path

SS = 4  # samples per pixel edge


# ---------------------------------------------------------------------------------- shapes
# A shape is (bbox, inside) in unit coordinates (0..1 across the picture's shorter side,
# origin top left); inside(x, y) tells whether a point is covered.

def circle(cx, cy, r):
    return ((cx - r, cy - r, cx + r, cy + r), lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r)


def ring(cx, cy, r, w):
    ro, ri = r + w / 2, r - w / 2
    return ((cx - ro, cy - ro, cx + ro, cy + ro),
            lambda x, y: ri * ri <= (x - cx) ** 2 + (y - cy) ** 2 <= ro * ro)


def rect(x0, y0, x1, y1):
    return ((x0, y0, x1, y1), lambda x, y: x0 <= x <= x1 and y0 <= y <= y1)


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + r - x, 0, x - (x1 - r))
        dy = max(y0 + r - y, 0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return ((x0, y0, x1, y1), inside)


def rrect_ring(x0, y0, x1, y1, r, w):
    return difference(rrect(x0 - w / 2, y0 - w / 2, x1 + w / 2, y1 + w / 2, r + w / 2),
                      rrect(x0 + w / 2, y0 + w / 2, x1 - w / 2, y1 - w / 2, max(r - w / 2, 0)))


def polygon(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        c = False
        n = len(points)
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return ((min(xs), min(ys), max(xs), max(ys)), inside)


def line(x0, y0, x1, y1, w):
    """A stroke with round caps."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    r = w / 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= r * r
    return ((min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r), inside)


def polyline(points, w):
    return union(*[line(*points[i], *points[i + 1], w) for i in range(len(points) - 1)])


def arc(cx, cy, r, w, a0, a1):
    """A stroke along a circle from angle a0 to a1 (degrees, clockwise from 3 o'clock)."""
    ro, ri = r + w / 2, r - w / 2
    a0 %= 360
    span = (a1 - a0) % 360 or 360

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (ri * ri <= d2 <= ro * ro):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - a0) % 360 <= span
    caps = [circle(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)), w / 2)
            for a in (a0, a0 + span)]
    return union(((cx - ro, cy - ro, cx + ro, cy + ro), inside), *caps)


def union(*shapes):
    box = (min(s[0][0] for s in shapes), min(s[0][1] for s in shapes),
           max(s[0][2] for s in shapes), max(s[0][3] for s in shapes))
    return (box, lambda x, y: any(s[1](x, y) for s in shapes))


def difference(a, *bs):
    return (a[0], lambda x, y: a[1](x, y) and not any(b[1](x, y) for b in bs))


def intersection(a, b):
    box = (max(a[0][0], b[0][0]), max(a[0][1], b[0][1]), min(a[0][2], b[0][2]), min(a[0][3], b[0][3]))
    return (box, lambda x, y: a[1](x, y) and b[1](x, y))


def rotate(shape, deg, cx=0.5, cy=0.5):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    (x0, y0, x1, y1), inside = shape
    corners = [(x0, y0), (x1, y0), (x0, y1), (x1, y1)]
    rc = [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in corners]
    box = (min(p[0] for p in rc), min(p[1] for p in rc), max(p[0] for p in rc), max(p[1] for p in rc))
    return (box, lambda x, y: inside(cx + (x - cx) * c + (y - cy) * s, cy - (x - cx) * s + (y - cy) * c))


def heart(cx, cy, size):
    r = size * 0.27
    return union(circle(cx - r * 0.95, cy - size * 0.12, r), circle(cx + r * 0.95, cy - size * 0.12, r),
                 polygon([(cx - size * 0.5, cy - size * 0.02), (cx + size * 0.5, cy - size * 0.02),
                          (cx, cy + size * 0.5)]))


def star(cx, cy, ro, ri, points=5):
    pts = []
    for i in range(points * 2):
        a = math.radians(-90 + i * 180 / points)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# ---------------------------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]
        self.unit = min(w, h)
        self.ox = (w - self.unit) / 2
        self.oy = (h - self.unit) / 2

    def gradient(self, top, bottom, horizontal=False):
        for yy in range(self.h):
            for xx in range(self.w):
                t = xx / max(self.w - 1, 1) if horizontal else yy / max(self.h - 1, 1)
                self.px[yy * self.w + xx] = [round(a + (b - a) * t) for a, b in zip(top, bottom)]

    def draw(self, shape, color):
        (bx0, by0, bx1, by1), inside = shape
        u = self.unit
        x0 = max(0, int(math.floor(self.ox + bx0 * u)) - 1)
        y0 = max(0, int(math.floor(self.oy + by0 * u)) - 1)
        x1 = min(self.w, int(math.ceil(self.ox + bx1 * u)) + 1)
        y1 = min(self.h, int(math.ceil(self.oy + by1 * u)) + 1)
        for yy in range(y0, y1):
            for xx in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    uy = (yy + (sy + 0.5) / SS - self.oy) / u
                    for sx in range(SS):
                        if inside((xx + (sx + 0.5) / SS - self.ox) / u, uy):
                            hits += 1
                if hits:
                    self.blend(xx, yy, color, hits / (SS * SS))

    def blend(self, x, y, color, coverage):
        dst = self.px[y * self.w + x]
        sa = color[3] / 255 * coverage
        da = dst[3] / 255
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        for i in range(3):
            dst[i] = round((color[i] * sa + dst[i] * da * (1 - sa)) / oa)
        dst[3] = round(oa * 255)

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(bytes(self.px[y * self.w + x]))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
        Path(path).write_bytes(png)


WHITE = (255, 255, 255, 255)
W = 0.08  # stroke width of the icons


# ---------------------------------------------------------------------------------- icons
def chevron(direction):
    pts = {"right": [(0.38, 0.2), (0.68, 0.5), (0.38, 0.8)], "left": [(0.62, 0.2), (0.32, 0.5), (0.62, 0.8)],
           "up": [(0.2, 0.62), (0.5, 0.32), (0.8, 0.62)], "down": [(0.2, 0.38), (0.5, 0.68), (0.8, 0.38)]}
    return polyline(pts[direction], W * 1.2)


def back_arrow():
    return union(line(0.22, 0.5, 0.8, 0.5, W * 1.1), polyline([(0.48, 0.22), (0.2, 0.5), (0.48, 0.78)], W * 1.1))


def cross():
    return union(line(0.25, 0.25, 0.75, 0.75, W * 1.1), line(0.75, 0.25, 0.25, 0.75, W * 1.1))


def check():
    return polyline([(0.2, 0.52), (0.42, 0.74), (0.8, 0.3)], W * 1.2)


def play_triangle(s=1.0, dx=0.0):
    return polygon([(0.33 * s + (1 - s) / 2 + dx, 0.2 * s + (1 - s) / 2), (0.82 * s + (1 - s) / 2 + dx, 0.5),
                    (0.33 * s + (1 - s) / 2 + dx, 0.8 * s + (1 - s) / 2)])


def person():
    return union(circle(0.5, 0.34, 0.17),
                 intersection(circle(0.5, 0.95, 0.38), rect(0, 0, 1, 0.86)))


def phone_outline():
    return union(rrect_ring(0.32, 0.12, 0.68, 0.88, 0.07, W * 0.8), circle(0.5, 0.78, 0.035))


def tv():
    return union(rrect_ring(0.14, 0.2, 0.86, 0.7, 0.05, W), line(0.36, 0.84, 0.64, 0.84, W))


def lens(cx, cy, h, w):
    """An upright ellipse outline of half-height h and half-width w."""
    def inside(x, y):
        a = ((x - cx) / (w + W * 0.35)) ** 2 + ((y - cy) / (h + W * 0.35)) ** 2
        b = ((x - cx) / max(w - W * 0.35, 1e-3)) ** 2 + ((y - cy) / (h - W * 0.35)) ** 2
        return a <= 1 <= b
    return ((cx - w - W, cy - h - W, cx + w + W, cy + h + W), inside)


def bell():
    dome = intersection(circle(0.5, 0.5, 0.28), rect(0, 0, 1, 0.5))
    body = polygon([(0.22, 0.5), (0.78, 0.5), (0.84, 0.72), (0.16, 0.72)])
    return union(dome, body, circle(0.5, 0.82, 0.07), circle(0.5, 0.2, 0.05))


def gear():
    teeth = [rotate(rrect(0.44, 0.1, 0.56, 0.3, 0.02), a) for a in range(0, 360, 45)]
    return difference(union(circle(0.5, 0.5, 0.3), *teeth), circle(0.5, 0.5, 0.12))


def house():
    return union(polygon([(0.5, 0.14), (0.88, 0.48), (0.12, 0.48)]),
                 difference(rect(0.22, 0.46, 0.78, 0.86), rect(0.43, 0.6, 0.57, 0.87)))


def speech_bubble(filled=True):
    body = rrect(0.14, 0.18, 0.86, 0.68, 0.1)
    tail = polygon([(0.3, 0.64), (0.48, 0.66), (0.28, 0.86)])
    if filled:
        return union(body, tail)
    return difference(union(body, tail), rrect(0.14 + W, 0.18 + W, 0.86 - W, 0.68 - W, 0.05))


def bookmark(filled):
    outline = polygon([(0.26, 0.12), (0.74, 0.12), (0.74, 0.88), (0.5, 0.68), (0.26, 0.88)])
    if filled:
        return outline
    return difference(outline, polygon([(0.26 + W, 0.12 + W), (0.74 - W, 0.12 + W), (0.74 - W, 0.74),
                                        (0.5, 0.57), (0.26 + W, 0.74)]))


def download_arrow():
    return union(line(0.5, 0.14, 0.5, 0.62, W), polyline([(0.3, 0.44), (0.5, 0.64), (0.7, 0.44)], W),
                 polyline([(0.18, 0.66), (0.18, 0.84), (0.82, 0.84), (0.82, 0.66)], W))


def circular_arrow(clockwise=True):
    body = arc(0.5, 0.52, 0.3, W, 300 if clockwise else -60, 230 if clockwise else 190)
    if clockwise:
        head = polygon([(0.66, 0.1), (0.82, 0.28), (0.6, 0.34)])
    else:
        head = polygon([(0.34, 0.1), (0.18, 0.28), (0.4, 0.34)])
    return union(body, head)


def speaker():
    return polygon([(0.14, 0.38), (0.3, 0.38), (0.5, 0.2), (0.5, 0.8), (0.3, 0.62), (0.14, 0.62)])


ICONS = {
    "back.png": back_arrow,
    "back_web.png": back_arrow,
    "ic_close.png": cross,
    "ic_tick.png": check,
    "watchlist_remove.png": check,
    "ic_plus.png": lambda: union(line(0.5, 0.2, 0.5, 0.8, W * 1.1), line(0.2, 0.5, 0.8, 0.5, W * 1.1)),
    "ic_right.png": lambda: chevron("right"),
    "ic_right2.png": lambda: chevron("right"),
    "ic_arrow_right.png": lambda: union(line(0.2, 0.5, 0.76, 0.5, W), polyline([(0.52, 0.26), (0.78, 0.5), (0.52, 0.74)], W)),
    "ic_left.png": lambda: chevron("left"),
    "ic_up.png": lambda: chevron("up"),
    "ic_down.png": lambda: chevron("down"),
    "ic_viewall.png": lambda: union(ring(0.5, 0.5, 0.36, W * 0.8), polyline([(0.44, 0.32), (0.6, 0.5), (0.44, 0.68)], W)),
    "ic_play.png": lambda: play_triangle(),
    "ic_borderplay.png": lambda: union(ring(0.5, 0.5, 0.38, W * 0.8), play_triangle(0.55, 0.03)),
    "ic_resume.png": lambda: union(play_triangle(0.7, 0.02), line(0.2, 0.88, 0.8, 0.88, W * 0.7)),
    "ic_restart.png": lambda: union(circular_arrow(False), play_triangle(0.3, 0.02)),
    "ic_replay.png": lambda: circular_arrow(False),
    "ic_seek_left.png": lambda: union(circular_arrow(False), line(0.44, 0.42, 0.44, 0.64, W * 0.6), ring(0.57, 0.53, 0.06, W * 0.5)),
    "ic_seek_right.png": lambda: union(circular_arrow(True), line(0.44, 0.42, 0.44, 0.64, W * 0.6), ring(0.57, 0.53, 0.06, W * 0.5)),
    "ic_calling.png": lambda: union(arc(0.62, 0.38, 0.34, W * 1.6, 95, 175), rotate(rrect(0.2, 0.2, 0.36, 0.34, 0.04), 45, 0.28, 0.27),
                                     rotate(rrect(0.64, 0.62, 0.78, 0.78, 0.04), 45, 0.71, 0.7)),
    "ic_phone.png": phone_outline,
    "ic_iphone.png": phone_outline,
    "ic_tv.png": tv,
    "ic_tv_active.png": lambda: union(tv(), play_triangle(0.28, 0.0)),
    "ic_web.png": lambda: union(ring(0.5, 0.5, 0.34, W * 0.8), line(0.16, 0.5, 0.84, 0.5, W * 0.7), lens(0.5, 0.5, 0.34, 0.15)),
    "ic_language.png": lambda: union(ring(0.5, 0.5, 0.34, W * 0.8), line(0.16, 0.5, 0.84, 0.5, W * 0.7), lens(0.5, 0.5, 0.34, 0.15),
                                      line(0.22, 0.33, 0.78, 0.33, W * 0.5), line(0.22, 0.67, 0.78, 0.67, W * 0.5)),
    "ic_clips.png": lambda: union(rrect_ring(0.16, 0.18, 0.84, 0.82, 0.08, W), play_triangle(0.4, 0.02)),
    "ic_delete.png": lambda: union(line(0.2, 0.26, 0.8, 0.26, W), line(0.42, 0.16, 0.58, 0.16, W),
                                   difference(polygon([(0.26, 0.3), (0.74, 0.3), (0.7, 0.86), (0.3, 0.86)]),
                                              polygon([(0.26 + W, 0.3), (0.74 - W, 0.3), (0.7 - W, 0.86 - W), (0.3 + W, 0.86 - W)])),
                                   line(0.5, 0.42, 0.5, 0.74, W * 0.6)),
    "ic_devices.png": lambda: union(rrect_ring(0.1, 0.2, 0.62, 0.58, 0.03, W * 0.8), line(0.24, 0.72, 0.48, 0.72, W * 0.8),
                                    rrect(0.66, 0.34, 0.9, 0.8, 0.04)),
    "ic_dots_h.png": lambda: union(circle(0.22, 0.5, 0.08), circle(0.5, 0.5, 0.08), circle(0.78, 0.5, 0.08)),
    "ic_more.png": lambda: union(circle(0.5, 0.22, 0.08), circle(0.5, 0.5, 0.08), circle(0.5, 0.78, 0.08)),
    "ic_menu.png": lambda: union(line(0.2, 0.28, 0.8, 0.28, W), line(0.2, 0.5, 0.8, 0.5, W), line(0.2, 0.72, 0.8, 0.72, W)),
    "ic_download.png": download_arrow,
    "ic_download_done.png": lambda: union(polyline([(0.3, 0.4), (0.46, 0.56), (0.74, 0.24)], W),
                                          polyline([(0.18, 0.66), (0.18, 0.84), (0.82, 0.84), (0.82, 0.66)], W)),
    "ic_edit.png": lambda: union(rotate(rect(0.42, 0.16, 0.58, 0.66), 45), rotate(polygon([(0.42, 0.7), (0.58, 0.7), (0.5, 0.86)]), 45),
                                 line(0.2, 0.88, 0.8, 0.88, W * 0.6)),
    "ic_find.png": lambda: union(ring(0.43, 0.43, 0.24, W), line(0.61, 0.61, 0.84, 0.84, W * 1.3)),
    "ic_fire.png": lambda: difference(union(circle(0.5, 0.62, 0.26), polygon([(0.26, 0.56), (0.5, 0.08), (0.74, 0.56)]),
                                            polygon([(0.62, 0.5), (0.72, 0.22), (0.76, 0.55)])),
                                      union(circle(0.5, 0.7, 0.1), polygon([(0.41, 0.66), (0.5, 0.44), (0.59, 0.66)]))),
    "ic_heart.png": lambda: difference(heart(0.5, 0.52, 0.7), heart(0.5, 0.51, 0.46)),
    "ic_heartfill.png": lambda: heart(0.5, 0.52, 0.7),
    "ic_help.png": lambda: union(ring(0.5, 0.5, 0.38, W * 0.8), arc(0.5, 0.4, 0.12, W, 180, 90), line(0.5, 0.52, 0.5, 0.6, W),
                                 circle(0.5, 0.72, 0.05)),
    "ic_info.png": lambda: union(ring(0.5, 0.5, 0.38, W * 0.8), line(0.5, 0.46, 0.5, 0.72, W), circle(0.5, 0.32, 0.05)),
    "ic_insta.png": lambda: union(rrect_ring(0.16, 0.16, 0.84, 0.84, 0.18, W), ring(0.5, 0.5, 0.16, W), circle(0.7, 0.3, 0.05)),
    "ic_link.png": lambda: union(rotate(rrect_ring(0.14, 0.38, 0.56, 0.62, 0.12, W), -45),
                                 rotate(rrect_ring(0.44, 0.38, 0.86, 0.62, 0.12, W), -45)),
    "ic_lock.png": lambda: union(arc(0.5, 0.4, 0.17, W, 180, 0), line(0.33, 0.4, 0.33, 0.46, W), line(0.67, 0.4, 0.67, 0.46, W),
                                 difference(rrect(0.24, 0.46, 0.76, 0.86, 0.06), circle(0.5, 0.63, 0.05), rect(0.48, 0.63, 0.52, 0.76))),
    "ic_screen_full.png": lambda: union(polyline([(0.18, 0.38), (0.18, 0.18), (0.38, 0.18)], W), polyline([(0.62, 0.18), (0.82, 0.18), (0.82, 0.38)], W),
                                        polyline([(0.82, 0.62), (0.82, 0.82), (0.62, 0.82)], W), polyline([(0.38, 0.82), (0.18, 0.82), (0.18, 0.62)], W)),
    "ic_screen_default.png": lambda: union(polyline([(0.18, 0.4), (0.4, 0.4), (0.4, 0.18)], W), polyline([(0.6, 0.18), (0.6, 0.4), (0.82, 0.4)], W),
                                           polyline([(0.82, 0.6), (0.6, 0.6), (0.6, 0.82)], W), polyline([(0.4, 0.82), (0.4, 0.6), (0.18, 0.6)], W)),
    "ic_send.png": lambda: difference(polygon([(0.12, 0.18), (0.9, 0.5), (0.12, 0.82), (0.22, 0.5)]),
                                      polygon([(0.22, 0.5), (0.5, 0.5), (0.22, 0.47)])),
    "ic_setting.png": gear,
    "ic_share.png": lambda: union(circle(0.72, 0.24, 0.1), circle(0.28, 0.5, 0.1), circle(0.72, 0.76, 0.1),
                                  line(0.28, 0.5, 0.72, 0.24, W * 0.7), line(0.28, 0.5, 0.72, 0.76, W * 0.7)),
    "ic_shareapp.png": lambda: union(polyline([(0.3, 0.48), (0.18, 0.48), (0.18, 0.86), (0.82, 0.86), (0.82, 0.48), (0.7, 0.48)], W),
                                     line(0.5, 0.14, 0.5, 0.62, W), polyline([(0.32, 0.3), (0.5, 0.12), (0.68, 0.3)], W)),
    "ic_sms.png": lambda: speech_bubble(True),
    "ic_comment.png": lambda: speech_bubble(False),
    "ic_store.png": lambda: union(polygon([(0.16, 0.18), (0.84, 0.18), (0.9, 0.4), (0.1, 0.4)]),
                                  difference(rect(0.18, 0.44, 0.82, 0.86), rect(0.4, 0.6, 0.6, 0.87))),
    "ic_stuff.png": person,
    "ic_subscribe.png": lambda: polygon([(0.14, 0.3), (0.32, 0.5), (0.5, 0.2), (0.68, 0.5), (0.86, 0.3), (0.78, 0.78), (0.22, 0.78)]),
    "ic_voice.png": lambda: union(rrect(0.38, 0.12, 0.62, 0.56, 0.12), arc(0.5, 0.44, 0.22, W * 0.8, 0, 180),
                                  line(0.5, 0.66, 0.5, 0.84, W * 0.8), line(0.36, 0.86, 0.64, 0.86, W * 0.8)),
    "ic_wave.png": lambda: union(*[line(x, 0.5 - h, x, 0.5 + h, W) for x, h in
                                   ((0.2, 0.1), (0.35, 0.25), (0.5, 0.34), (0.65, 0.2), (0.8, 0.08))]),
    "ic_bookmark.png": lambda: bookmark(False),
    "ic_bookmarkfill.png": lambda: bookmark(True),
    "ic_episodes.png": lambda: union(rrect_ring(0.14, 0.3, 0.72, 0.84, 0.05, W * 0.8), line(0.26, 0.2, 0.82, 0.2, W * 0.8),
                                     line(0.84, 0.2, 0.84, 0.72, W * 0.8), play_triangle(0.3, -0.07)),
    "ic_exit.png": lambda: union(polyline([(0.5, 0.2), (0.2, 0.2), (0.2, 0.8), (0.5, 0.8)], W), line(0.38, 0.5, 0.84, 0.5, W),
                                 polyline([(0.66, 0.32), (0.84, 0.5), (0.66, 0.68)], W)),
    "ic_eye.png": lambda: union(difference(intersection(circle(0.5, 0.92, 0.58), circle(0.5, 0.08, 0.58)),
                                           intersection(circle(0.5, 0.98, 0.58), circle(0.5, 0.02, 0.58))),
                                circle(0.5, 0.5, 0.11)),
    "ic_home.png": house,
    "ic_mail.png": lambda: union(rrect_ring(0.14, 0.24, 0.86, 0.76, 0.05, W), polyline([(0.16, 0.27), (0.5, 0.54), (0.84, 0.27)], W)),
    "ic_notification.png": bell,
    "ic_purchase.png": lambda: union(difference(rrect(0.18, 0.34, 0.82, 0.86, 0.06), rect(0.18 + W, 0.34 + W, 0.82 - W, 0.86 - W)),
                                     arc(0.5, 0.36, 0.15, W, 180, 0)),
    "ic_purchased.png": lambda: union(difference(rrect(0.18, 0.34, 0.82, 0.86, 0.06), rect(0.18 + W, 0.34 + W, 0.82 - W, 0.86 - W)),
                                      arc(0.5, 0.36, 0.15, W, 180, 0), polyline([(0.36, 0.6), (0.46, 0.7), (0.64, 0.5)], W * 0.8)),
    "ic_rateapp.png": lambda: star(0.5, 0.53, 0.4, 0.17),
    "ic_transaction.png": lambda: union(difference(polygon([(0.22, 0.12), (0.78, 0.12), (0.78, 0.88), (0.66, 0.8), (0.5, 0.88), (0.34, 0.8), (0.22, 0.88)]),
                                                   polygon([(0.22 + W, 0.12 + W), (0.78 - W, 0.12 + W), (0.78 - W, 0.76), (0.66, 0.7), (0.5, 0.78), (0.34, 0.7), (0.22 + W, 0.76)])),
                                        line(0.36, 0.34, 0.64, 0.34, W * 0.6), line(0.36, 0.5, 0.64, 0.5, W * 0.6)),
    "ic_clear.png": lambda: union(rotate(rrect_ring(0.22, 0.36, 0.78, 0.64, 0.06, W), -40), line(0.2, 0.86, 0.8, 0.86, W * 0.7)),
    "ic_volume_up.png": lambda: union(speaker(), arc(0.5, 0.5, 0.16, W * 0.8, -50, 50), arc(0.5, 0.5, 0.3, W * 0.8, -50, 50)),
    "ic_volume_off.png": lambda: union(speaker(), line(0.6, 0.38, 0.84, 0.62, W), line(0.84, 0.38, 0.6, 0.62, W)),
    "ic_404.png": lambda: union(ring(0.5, 0.5, 0.38, W * 0.8), line(0.5, 0.28, 0.5, 0.56, W), circle(0.5, 0.7, 0.05)),
    "ic_not_login.png": lambda: union(ring(0.5, 0.5, 0.4, W * 0.6), intersection(person(), circle(0.5, 0.5, 0.4))),
    "ic_no_internet.png": lambda: union(arc(0.5, 0.72, 0.44, W, 225, 315), arc(0.5, 0.72, 0.3, W, 225, 315),
                                        arc(0.5, 0.72, 0.16, W, 225, 315), circle(0.5, 0.74, 0.05)),
}

# Icons that a screen draws large: drawn at that size, so they stay sharp.
LARGE = {"ic_help.png": 300}

COLOURED = {}


def coloured(name):
    def register(fn):
        COLOURED[name] = fn
        return fn
    return register


ORANGE = (0xFA, 0xA1, 0x34, 255)
DEEP = (0xF4, 0x95, 0x10, 255)
PINK = (0xEC, 0x2B, 0x4E, 255)
PURPLE = (0x79, 0x2B, 0xEC, 255)
GREY = (0x9E, 0x9E, 0x9E, 255)


def placeholder(w, h):
    c = Canvas(w, h)
    c.gradient((0x2A, 0x2A, 0x33, 255), (0x14, 0x14, 0x1A, 255))
    s = 0.34
    sun = circle(0.62, 0.4, 0.06)
    hills = polygon([(0.5 - s, 0.5 + s * 0.7), (0.42, 0.44), (0.5, 0.54), (0.6, 0.46), (0.5 + s, 0.5 + s * 0.7)])
    c.draw(rrect_ring(0.5 - s, 0.5 - s * 0.75, 0.5 + s, 0.5 + s * 0.75, 0.04, 0.035), (0x5A, 0x5A, 0x66, 255))
    c.draw(sun, (0x5A, 0x5A, 0x66, 255))
    c.draw(intersection(hills, rect(0.5 - s, 0.3, 0.5 + s, 0.5 + s * 0.72)), (0x5A, 0x5A, 0x66, 255))
    return c


@coloured("no_image_port.png")
def _(): return placeholder(300, 450)


@coloured("no_image_land.png")
def _(): return placeholder(480, 270)


@coloured("nodata.png")
def _():
    c = Canvas(300, 300)
    c.draw(rrect_ring(0.2, 0.3, 0.8, 0.78, 0.05, 0.04), GREY)
    c.draw(polyline([(0.2, 0.3), (0.32, 0.16), (0.68, 0.16), (0.8, 0.3)], 0.04), GREY)
    c.draw(union(line(0.42, 0.5, 0.58, 0.62, 0.04), line(0.58, 0.5, 0.42, 0.62, 0.04)), ORANGE)
    return c


def logo(c, scale=1.0):
    c.draw(rrect(0.5 - 0.32 * scale, 0.5 - 0.32 * scale, 0.5 + 0.32 * scale, 0.5 + 0.32 * scale, 0.08 * scale), PINK)
    c.draw(intersection(rrect(0.5 - 0.32 * scale, 0.5 - 0.32 * scale, 0.5 + 0.32 * scale, 0.5 + 0.32 * scale, 0.08 * scale),
                        polygon([(0.5 - 0.32 * scale, 0.5 + 0.32 * scale), (0.5 + 0.32 * scale, 0.5 - 0.32 * scale),
                                 (0.5 + 0.32 * scale, 0.5 + 0.32 * scale)])), ORANGE)
    c.draw(play_triangle(0.42 * scale, 0.02 * scale), WHITE)


@coloured("appicon.png")
def _():
    c = Canvas(256, 256)
    logo(c, 1.3)
    return c


@coloured("splash.png")
def _():
    c = Canvas(512, 512, (0, 0, 0, 255))
    logo(c, 0.7)
    return c


def login_background(w, h):
    c = Canvas(w, h)
    c.gradient((0x2B, 0x0E, 0x4A, 255), (0x00, 0x00, 0x00, 255))
    c.draw(ring(0.2, 0.25, 0.3, 0.01), (0x79, 0x2B, 0xEC, 90))
    c.draw(ring(0.85, 0.8, 0.35, 0.01), (0xEC, 0x2B, 0x4E, 90))
    return c


@coloured("login_bg_land.png")
def _(): return login_background(960, 540)


@coloured("login_bg_port.png")
def _(): return login_background(540, 960)


@coloured("kids.png")
def _():
    c = Canvas(256, 256)
    c.draw(circle(0.5, 0.5, 0.44), (0xFF, 0xC1, 0x07, 255))
    c.draw(circle(0.36, 0.4, 0.06), (0x33, 0x33, 0x33, 255))
    c.draw(circle(0.64, 0.4, 0.06), (0x33, 0x33, 0x33, 255))
    c.draw(arc(0.5, 0.52, 0.2, 0.05, 20, 160), (0x33, 0x33, 0x33, 255))
    return c


@coloured("backwith_bg.png")
def _():
    c = Canvas(96, 96)
    c.draw(circle(0.5, 0.5, 0.48), (0, 0, 0, 140))
    c.draw(rotate(back_arrow(), 0), WHITE)
    return c


# The plan benefits tint these marks (a tick of the accent colour, a red cross): the mark is cut
# out of the disk, so it keeps showing whatever the tint.
@coloured("tick_mark.png")
def _():
    c = Canvas(192, 192)
    c.draw(difference(circle(0.5, 0.5, 0.46), check()), WHITE)
    return c


@coloured("cross_mark.png")
def _():
    c = Canvas(192, 192)
    c.draw(difference(circle(0.5, 0.5, 0.46), cross()), WHITE)
    return c


@coloured("play.png")
def _():
    c = Canvas(128, 128)
    c.draw(circle(0.5, 0.5, 0.46), (0, 0, 0, 140))
    c.draw(play_triangle(0.6, 0.03), WHITE)
    return c


@coloured("ic_google.png")
def _():
    c = Canvas(96, 96)
    c.draw(arc(0.5, 0.5, 0.32, 0.13, 200, 320), (0xEA, 0x43, 0x35, 255))
    c.draw(arc(0.5, 0.5, 0.32, 0.13, 140, 200), (0xFB, 0xBC, 0x05, 255))
    c.draw(arc(0.5, 0.5, 0.32, 0.13, 40, 140), (0x34, 0xA8, 0x53, 255))
    c.draw(union(arc(0.5, 0.5, 0.32, 0.13, 0, 40), rect(0.5, 0.44, 0.84, 0.56)), (0x42, 0x85, 0xF4, 255))
    return c


# The store badges ("playstore.png", "applestore.png") carry the stores' names in lettering, which
# this drawing has no font for: they are kept as they are in assets/images.


def payment_card(colour, symbol):
    c = Canvas(200, 120)
    c.draw(rrect(-0.3, 0.06, 1.3, 0.94, 0.1), colour)
    c.draw(symbol, WHITE)
    return c


@coloured("pg_cash.png")
def _():
    return payment_card((0x2E, 0x7D, 0x32, 255), union(ring(0.5, 0.5, 0.2, 0.06), rrect_ring(-0.1, 0.2, 1.1, 0.8, 0.05, 0.05)))


@coloured("pg_paypal.png")
def _():
    return payment_card((0x00, 0x30, 0x87, 255), union(rrect_ring(0.2, 0.3, 0.8, 0.74, 0.06, 0.06), circle(0.66, 0.52, 0.06)))


@coloured("pg_stripe.png")
def _():
    return payment_card((0x63, 0x5B, 0xFF, 255), union(line(-0.1, 0.36, 1.1, 0.36, 0.1), line(0.0, 0.64, 0.4, 0.64, 0.07)))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/images")
    out.mkdir(parents=True, exist_ok=True)
    only = set(sys.argv[2:])
    for name, fn in ICONS.items():
        if only and name not in only:
            continue
        size = LARGE.get(name, 96)
        c = Canvas(size, size)
        c.draw(fn(), WHITE)
        c.save(out / name)
    for name, fn in COLOURED.items():
        if only and name not in only:
            continue
        fn().save(out / name)


if __name__ == "__main__":
    main()
