#!/usr/bin/env python3
"""Draws the ruler marker images (9 x 9 points, at 1x and 2x) into Resources/Images.

Black shapes on transparency: the ruler tints them with the accent colour. The point
(x, 9) of each image, at its bottom edge, is where the marker stands on the ruler, with
x as the ruler sets it (4 for a left tab, 5 for a right tab, 4.5 for the others)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../MakeCursorImages"))
from make_cursor_images import png  # noqa: E402

SIZE = 9


def boxes_render(boxes, triangles, scale):
    """Filled boxes (x0, y0, x1, y1) and triangles ((x, y) x 3) in points, y down."""
    size = SIZE * scale
    pixels = [0] * (size * size * 4)

    def inside_triangle(px, py, tri):
        (ax, ay), (bx, by), (cx, cy) = tri
        def side(x1, y1, x2, y2):
            return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
        d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))

    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            hit = any(x0 <= px <= x1 and y0 <= py <= y1 for x0, y0, x1, y1 in boxes)
            hit = hit or any(inside_triangle(px, py, t) for t in triangles)
            if hit:
                pixels[(y * size + x) * 4:(y * size + x) * 4 + 4] = [0, 0, 0, 255]
    return pixels


# Tab stops: a stem up from the foot; the foot points the way the text runs from the tab.
MARKERS = {
    "RulerTabLeft": ([(3, 1, 5, 9), (3, 7, 9, 9)], []),
    "RulerTabRight": ([(4, 1, 6, 9), (0, 7, 6, 9)], []),
    "RulerTabCenter": ([(3.5, 1, 5.5, 9), (0, 7, 9, 9)], []),
    "RulerTabDecimal": ([(3.5, 1, 5.5, 9), (0, 7, 9, 9), (6.5, 2, 8.5, 4)], []),
    # Margins and indents: a triangle pointing down at the ruler's edge.
    "RulerParaMargin": ([], [((0, 3), (9, 3), (4.5, 9))]),
    # The first line's indent: a bar above the edge.
    "RulerFirstParaLine": ([(0, 5, 9, 9)], []),
}

if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../Resources/Images")
    os.makedirs(folder, exist_ok=True)
    for name, (boxes, triangles) in MARKERS.items():
        png(os.path.join(folder, name + ".png"), SIZE, boxes_render(boxes, triangles, 1))
        png(os.path.join(folder, name + "@2x.png"), 2 * SIZE, boxes_render(boxes, triangles, 2))
