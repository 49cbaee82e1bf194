#!/usr/bin/env python3
"""Draws the editing cursors (16 x 16 points, at 1x and 2x) into Resources/Cursors."""
import math
import os
import struct
import sys
import zlib


def png(path, size, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(segments, scale):
    """Segments in points (16 x 16): black strokes with a white outline."""
    size = 16 * scale
    pixels = [0] * (size * size * 4)
    def distance(px, py, a, b):
        (x1, y1), (x2, y2) = a, b
        dx, dy = x2 - x1, y2 - y1
        t = 0 if dx == dy == 0 else max(0, min(1, ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - x1 - t * dx, py - y1 - t * dy)
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            d = min(distance(px, py, a, b) for a, b in segments)
            i = (y * size + x) * 4
            if d <= 0.75:
                pixels[i:i + 4] = [0, 0, 0, 255]
            elif d <= 1.75:
                pixels[i:i + 4] = [255, 255, 255, 255]
    return pixels


def arrow(a, b, head=3):
    (x1, y1), (x2, y2) = a, b
    length = math.hypot(x2 - x1, y2 - y1)
    ux, uy = (x2 - x1) / length, (y2 - y1) / length
    segs = [(a, b)]
    for end, sign in ((b, -1), (a, 1)):
        bx, by = end[0] + sign * ux * head, end[1] + sign * uy * head
        segs.append((end, (bx - uy * head, by + ux * head)))
        segs.append((end, (bx + uy * head, by - ux * head)))
    return segs


def arc(cx, cy, r, start, end, steps=10):
    pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
            cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
    segs = list(zip(pts, pts[1:]))
    tip = pts[-1]
    segs += [(tip, (tip[0] - 3, tip[1])), (tip, (tip[0], tip[1] - 3))]
    return segs


def pen(extra):
    body = [((5, 2), (13, 10)), ((5, 2), (3, 8)), ((3, 8), (11, 15)), ((13, 10), (11, 15))]
    return body + extra


def hand(finger_top):
    """A hand seen from the palm: four fingers from finger_top down, a thumb, the palm."""
    fingers = [((x, finger_top + (1 if x in (5, 11) else 0)), (x, 9)) for x in (5, 7, 9, 11)]
    thumb = [((3, 8), (5, 11))]
    palm = [((5, 9), (5, 13)), ((5, 13), (11, 14)), ((11, 14), (12, 9)), ((12, 9), (11, 9))]
    return fingers + thumb + palm


CURSORS = {
    "CursorResizeHorizontal": arrow((2, 8), (14, 8)),
    "CursorResizeVertical": arrow((8, 2), (8, 14)),
    "CursorResizeDiagonalUp": arrow((3, 13), (13, 3)),
    "CursorResizeDiagonalDown": arrow((3, 3), (13, 13)),
    "CursorWarp": [((2, 2), (2, 11)), ((2, 2), (9, 9)), ((2, 11), (5, 8)), ((5, 8), (9, 9)), ((10, 10), (14, 14))],
    "CursorRotate": arc(8, 8, 5, 200, 500),
    "CursorRotate90": arc(8, 8, 5, 180, 270),
    "CursorRotate180": arc(8, 8, 5, 90, 270),
    "CursorRotate270": arc(8, 8, 5, 0, 270),
    "Pen": pen([]),
    "PenAdd": pen([((11, 3), (15, 3)), ((13, 1), (13, 5))]),
    "PenClose": pen([((13, 3), (13.1, 3.1)), ((12, 2), (14, 2)), ((12, 4), (14, 4))]),
    "CursorOpenHand": hand(2),
    "CursorClosedHand": hand(6),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../Resources/Cursors")
    os.makedirs(folder, exist_ok=True)
    for name, segments in CURSORS.items():
        png(os.path.join(folder, name + ".png"), 16, render(segments, 1))
        png(os.path.join(folder, name + "@2x.png"), 32, render(segments, 2))
