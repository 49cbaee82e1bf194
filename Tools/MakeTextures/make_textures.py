#!/usr/bin/env python3
"""Draws our own page textures (Resources/Textures, in collections) and pattern fills
(Resources/Fills): tileable 256 x 256 PNG pictures made from noise and geometry here."""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources")
SIZE = 256


def png(path, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = []
    for y in range(SIZE):
        row = bytearray(b"\0")
        for x in range(SIZE):
            row += bytes(max(0, min(255, int(c))) for c in pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def value_noise(seed, cells):
    """Tileable smooth noise in 0..1 with `cells` lattice cells across."""
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / SIZE, y * cells / SIZE
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        bottom = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return top * (1 - ty) + bottom * ty
    return at


def fractal(seed, octaves=(4, 8, 16, 32, 64)):
    layers = [value_noise(seed + i, c) for i, c in enumerate(octaves)]
    weights = [0.5 ** i for i in range(len(octaves))]
    total = sum(weights)
    return lambda x, y: sum(w * n(x, y) for w, n in zip(weights, layers)) / total


def paper(seed, tint, grain):
    n = fractal(seed)
    fine = value_noise(seed + 50, 128)
    def px(x, y):
        v = 0.75 * n(x, y) + 0.25 * fine(x, y)
        return tuple(c - grain * (1 - v) for c in tint) + (255,)
    return px


def canvas():
    n = fractal(7)
    def px(x, y):
        weave = 0.5 + 0.25 * math.sin(2 * math.pi * x / 8) * math.sin(2 * math.pi * y / 8)
        v = 225 + 25 * weave - 30 * n(x, y)
        return (v, v - 4, v - 12, 255)
    return px


def halftone(x, y):
    cx, cy = (x % 16) - 8, (y % 16) - 8
    r = 3 + 3 * (0.5 + 0.5 * math.sin(2 * math.pi * x / SIZE))
    inside = math.hypot(cx, cy) < r
    return (30, 30, 30, 200) if inside else (255, 255, 255, 0)


def crosshatch(x, y):
    a = (x + y) % 12 < 2
    b = (x - y) % 12 < 2
    return (30, 30, 30, 180) if a or b else (255, 255, 255, 0)


def lines(x, y):
    return (30, 30, 30, 160) if y % 8 < 2 else (255, 255, 255, 0)


def speckle(seed):
    rnd = random.Random(seed)
    dots = {(rnd.randrange(SIZE), rnd.randrange(SIZE)) for _ in range(1400)}
    return lambda x, y: (20, 20, 20, 170) if (x, y) in dots or ((x + 1) % SIZE, y) in dots else (255, 255, 255, 0)


def stains(seed):
    n = fractal(seed, (2, 4, 8, 16))
    def px(x, y):
        v = n(x, y)
        a = max(0.0, (v - 0.55) * 4)
        return (90, 60, 30, 140 * min(1.0, a))
    return px


def stripes(c1, c2, width):
    return lambda x, y: c1 if ((x + y) // width) % 2 == 0 else c2


def polka(back, dot):
    return lambda x, y: dot if math.hypot((x % 32) - 16, (y % 32) - 16) < 7 or \
        math.hypot(((x + 16) % 32) - 16, ((y + 16) % 32) - 16) < 7 else back


def checks(c1, c2):
    return lambda x, y: c1 if ((x // 32) + (y // 32)) % 2 == 0 else c2


def bricks(x, y):
    row = y // 32
    offset = 32 if row % 2 else 0
    mortar = y % 32 < 3 or (x + offset) % 64 < 3
    return (220, 215, 205, 255) if mortar else (176, 72, 52, 255)


def stars(x, y):
    cx, cy = (x % 64) - 32, (y % 64) - 32
    a = math.atan2(cy, cx)
    r = math.hypot(cx, cy)
    edge = 14 * (0.55 + 0.45 * math.cos(5 * a)) + 4
    return (255, 214, 63, 255) if r < edge else (40, 60, 130, 255)


def clouds():
    n = fractal(21)
    return lambda x, y: (135 + 120 * n(x, y), 190 + 65 * n(x, y), 250, 255)


def main():
    textures = {
        "1 Paper/Rough Paper.png": paper(1, (245, 240, 228), 70),
        "1 Paper/Smooth Paper.png": paper(2, (250, 248, 242), 30),
        "1 Paper/Recycled Paper.png": paper(3, (232, 226, 210), 90),
        "1 Paper/Canvas.png": canvas(),
        "2 Screens/Halftone.png": halftone,
        "2 Screens/Crosshatch.png": crosshatch,
        "2 Screens/Lines.png": lines,
        "3 Grunge/Speckle.png": speckle(5),
        "3 Grunge/Stains.png": stains(9),
    }
    fills = {
        "Stripes.png": stripes((230, 57, 70, 255), (255, 255, 255, 255), 16),
        "Polka Dots.png": polka((255, 240, 245, 255), (230, 90, 140, 255)),
        "Checks.png": checks((40, 40, 40, 255), (235, 235, 235, 255)),
        "Bricks.png": bricks,
        "Stars.png": stars,
        "Sky.png": clouds(),
    }
    for name, pixel in textures.items():
        png(os.path.join(ROOT, "Textures", name), pixel)
    for name, pixel in fills.items():
        png(os.path.join(ROOT, "Fills", name), pixel)
    print(f"{len(textures)} textures, {len(fills)} fills")


if __name__ == "__main__":
    main()
