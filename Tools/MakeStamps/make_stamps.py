#!/usr/bin/env python3
"""Draws our own stamp pictures (Resources/Stamps/Bundled, PNG through rsvg-convert),
the twelve shape pictures and the element well's buttons (Resources/Images, SVG)."""
import math
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources")
INK = "#1d1d1f"


def svg(body, size=256, view=256):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {view} {view}">{body}</svg>\n')


def poly(points):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


def star(cx, cy, outer, inner, n, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def burst(cx, cy, outer, inner, n, jitter=0.0, seed=1):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        r *= 1 + jitter * math.sin(seed * 7.3 + i * 2.1)
        a = math.radians(-90 + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shape(points, fill, stroke=INK, width=8):
    return (f'<polygon points="{poly(points)}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{width}" stroke-linejoin="round"/>')


def word(text, fill, size=64, y=150, rotate=-8):
    return (f'<text x="128" y="{y}" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" '
            f'font-size="{size}" fill="{fill}" stroke="{INK}" stroke-width="5" paint-order="stroke" '
            f'transform="rotate({rotate} 128 128)">{text}</text>')


def heart(fill, scale=1.0, dx=0, dy=0):
    return (f'<path transform="translate({dx} {dy}) translate(128 128) scale({scale}) translate(-128 -128)" '
            f'd="M128 218 C 40 150 20 110 40 75 C 60 40 110 40 128 80 C 146 40 196 40 216 75 '
            f'C 236 110 216 150 128 218 Z" fill="{fill}" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')


def stamps():
    s = []
    s.append(shape(star(128, 134, 110, 45, 5), "#ffd23f"))                                   # 01 star
    s.append(heart("#e63946"))                                                               # 02 heart
    s.append(shape(burst(128, 128, 120, 70, 12, 0.12), "#ff8c42") + word("POW", "#ffd23f"))  # 03
    s.append(shape(burst(128, 128, 120, 78, 14, 0.1, 3), "#ffd23f") + word("BAM", "#e63946"))
    s.append(shape(burst(128, 128, 122, 74, 16, 0.15, 5), "#4ecdc4") + word("ZAP", "#ffffff"))
    s.append(shape(burst(128, 128, 122, 80, 18, 0.08, 7), "#e63946") + word("BOOM", "#ffd23f", 54))
    s.append(shape(burst(128, 128, 118, 84, 10, 0.1, 9), "#c77dff") + word("WOW", "#ffffff"))
    s.append(shape([(150, 12), (70, 140), (122, 140), (96, 244), (190, 104), (136, 104), (172, 12)], "#ffd23f"))  # bolt
    s.append('<path d="M128 24 C 150 80 196 120 196 168 A 68 68 0 0 1 60 168 C 60 120 106 80 128 24 Z" '
             f'fill="#7ec8e3" stroke="{INK}" stroke-width="8"/>'
             '<path d="M92 170 A 36 36 0 0 0 118 204" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>')  # drop
    vein = ''.join(f'<path transform="rotate({a} 128 128)" d="M104 40 Q 128 100 152 40" fill="none" '
                   f'stroke="#e63946" stroke-width="22" stroke-linecap="round"/>' for a in (0, 90, 180, 270))
    s.append(vein)                                                                           # anger mark
    s.append(f'<ellipse cx="92" cy="196" rx="42" ry="32" fill="{INK}" transform="rotate(-20 92 196)"/>'
             f'<rect x="122" y="40" width="16" height="160" fill="{INK}"/>'
             f'<path d="M130 40 Q 200 60 200 130 Q 180 90 138 90 Z" fill="{INK}"/>')           # note
    s.append(word("?", "#4ecdc4", 220, 220, 0))
    s.append(word("!", "#e63946", 220, 220, 0))
    s.append(word("!?", "#ffd23f", 180, 200, 0))
    s.append(shape(star(128, 128, 120, 26, 4, -90), "#ffffff"))                               # sparkle
    sp = " ".join(f"{128 + (6 + i * 1.4) * math.cos(i * 0.35):.1f},{128 + (6 + i * 1.4) * math.sin(i * 0.35):.1f}"
                  for i in range(78))
    s.append(f'<polyline points="{sp}" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>')  # spiral
    puffs = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" stroke="{INK}" stroke-width="8"/>'
                    for x, y, r in ((80, 150, 50), (130, 110, 62), (180, 150, 50), (128, 170, 48)))
    cover = "".join(f'<circle cx="{x}" cy="{y}" r="{r - 4}" fill="#ffffff"/>'
                    for x, y, r in ((80, 150, 50), (130, 110, 62), (180, 150, 50), (128, 170, 48)))
    s.append(puffs + cover)                                                                   # cloud
    s.append(f'<path d="M170 30 A 100 100 0 1 0 226 170 A 80 80 0 1 1 170 30 Z" fill="#ffe066" stroke="{INK}" stroke-width="8"/>')
    rays = "".join(f'<line x1="128" y1="128" x2="{128 + 118 * math.cos(math.radians(a)):.1f}" '
                   f'y2="{128 + 118 * math.sin(math.radians(a)):.1f}" stroke="#ff8c42" stroke-width="14" stroke-linecap="round"/>'
                   for a in range(0, 360, 30))
    s.append(rays + f'<circle cx="128" cy="128" r="62" fill="#ffd23f" stroke="{INK}" stroke-width="8"/>')  # sun
    petals = "".join(f'<ellipse cx="128" cy="70" rx="30" ry="52" fill="#ff99c8" stroke="{INK}" stroke-width="6" '
                     f'transform="rotate({a} 128 128)"/>' for a in range(0, 360, 60))
    s.append(petals + f'<circle cx="128" cy="128" r="32" fill="#ffd23f" stroke="{INK}" stroke-width="6"/>')  # flower
    s.append(shape([(20, 100), (150, 100), (150, 50), (236, 128), (150, 206), (150, 156), (20, 156)], "#4ecdc4"))  # arrow
    s.append("".join(f'<circle cx="128" cy="128" r="{r}" fill="{c}" stroke="{INK}" stroke-width="6"/>'
                     for r, c in ((116, "#e63946"), (84, "#ffffff"), (52, "#e63946"), (20, "#ffffff"))))  # target
    s.append(f'<polyline points="30,136 96,200 226,60" fill="none" stroke="{INK}" stroke-width="44" '
             'stroke-linecap="round" stroke-linejoin="round"/><polyline points="30,136 96,200 226,60" fill="none" '
             'stroke="#2a9d8f" stroke-width="28" stroke-linecap="round" stroke-linejoin="round"/>')  # check
    s.append('<g stroke-linecap="round"><line x1="50" y1="50" x2="206" y2="206" stroke="#1d1d1f" stroke-width="48"/>'
             '<line x1="206" y1="50" x2="50" y2="206" stroke="#1d1d1f" stroke-width="48"/>'
             '<line x1="50" y1="50" x2="206" y2="206" stroke="#e63946" stroke-width="32"/>'
             '<line x1="206" y1="50" x2="50" y2="206" stroke="#e63946" stroke-width="32"/></g>')  # cross
    flake = "".join(f'<g transform="rotate({a} 128 128)"><line x1="128" y1="128" x2="128" y2="18" stroke="#7ec8e3" '
                    f'stroke-width="14" stroke-linecap="round"/><polyline points="100,50 128,76 156,50" fill="none" '
                    f'stroke="#7ec8e3" stroke-width="12" stroke-linecap="round"/></g>' for a in range(0, 360, 60))
    s.append(flake)                                                                           # snowflake
    s.append(f'<path d="M40 216 C 40 100 120 40 220 36 C 216 140 150 216 40 216 Z" fill="#80b918" stroke="{INK}" stroke-width="8"/>'
             f'<path d="M40 216 Q 120 130 190 72" fill="none" stroke="{INK}" stroke-width="6"/>')  # leaf
    s.append("".join(f'<line x1="{x}" y1="{y}" x2="{x + l}" y2="{y}" stroke="{INK}" stroke-width="10" stroke-linecap="round"/>'
                     for x, y, l in ((30, 60, 150), (60, 100, 170), (20, 140, 190), (70, 180, 150), (40, 220, 120))))  # speed
    s.append("".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#dddddd" stroke="{INK}" stroke-width="6"/>'
                     for x, y, r in ((60, 180, 44), (120, 150, 56), (186, 120, 40), (220, 84, 24))))  # dust puff
    s.append(word("Z", INK, 70, 200, 0).replace('x="128"', 'x="70"') + word("Z", INK, 90, 150, 0).replace('x="128"', 'x="130"')
             + word("Z", INK, 110, 100, 0).replace('x="128"', 'x="196"'))                     # zzz
    s.append(shape(burst(128, 128, 116, 86, 20, 0.05, 11), "#ffffff") + word("HA!", "#e63946", 70))
    s.append(f'<circle cx="128" cy="104" r="72" fill="#ffe066" stroke="{INK}" stroke-width="8"/>'
             f'<rect x="96" y="170" width="64" height="56" rx="10" fill="#bbbbbb" stroke="{INK}" stroke-width="8"/>'
             f'<line x1="98" y1="194" x2="158" y2="194" stroke="{INK}" stroke-width="6"/>')  # bulb
    s.append(f'<circle cx="118" cy="148" r="84" fill="{INK}"/><rect x="150" y="40" width="40" height="40" '
             f'transform="rotate(45 170 60)" fill="#777777" stroke="{INK}" stroke-width="6"/>'
             '<path d="M186 46 Q 210 20 230 30" fill="none" stroke="#8d6e63" stroke-width="8"/>'
             + shape(star(232, 26, 22, 8, 6), "#ff8c42", width=3) +
             '<circle cx="86" cy="116" r="16" fill="#ffffff" opacity="0.6"/>')             # bomb
    s.append(f'<ellipse cx="128" cy="170" rx="56" ry="46" fill="{INK}"/>' +
             "".join(f'<ellipse cx="{x}" cy="{y}" rx="22" ry="28" fill="{INK}"/>'
                     for x, y in ((62, 110), (104, 70), (152, 70), (194, 110))))               # paw
    s.append(shape([(30, 200), (30, 70), (82, 130), (128, 46), (174, 130), (226, 70), (226, 200)], "#ffd23f")
             + "".join(f'<circle cx="{x}" cy="170" r="12" fill="#e63946" stroke="{INK}" stroke-width="4"/>' for x in (80, 128, 176)))
    s.append(shape([(70, 40), (186, 40), (236, 100), (128, 226), (20, 100)], "#7ec8e3")
             + f'<polyline points="20,100 236,100" stroke="{INK}" stroke-width="6" fill="none"/>'
             + f'<polyline points="70,40 100,100 128,226 156,100 186,40" stroke="{INK}" stroke-width="5" fill="none"/>')  # gem
    s.append(heart("#e63946") + f'<polyline points="128,80 110,120 140,150 116,190 128,218" fill="none" stroke="#ffffff" stroke-width="14" stroke-linejoin="round"/>')  # broken heart
    s.append(heart("#ff99c8", 0.55, -50, -40) + heart("#e63946", 0.7, 40, 30))           # hearts
    s.append(shape(star(128, 128, 116, 96, 24), "#ffffff", width=6) + word("NEW", "#e63946", 66, 152, 0))  # seal
    s.append(f'<circle cx="128" cy="128" r="110" fill="#ffd23f" stroke="{INK}" stroke-width="8"/>'
             f'<circle cx="92" cy="104" r="14" fill="{INK}"/><circle cx="164" cy="104" r="14" fill="{INK}"/>'
             f'<path d="M70 150 Q 128 210 186 150" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>')  # smile
    s.append(f'<circle cx="128" cy="128" r="110" fill="#7ec8e3" stroke="{INK}" stroke-width="8"/>'
             f'<circle cx="92" cy="110" r="14" fill="{INK}"/><circle cx="164" cy="110" r="14" fill="{INK}"/>'
             f'<path d="M80 186 Q 128 140 176 186" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round"/>'
             '<path d="M170 130 C 176 150 186 160 186 170 A 16 16 0 0 1 154 170 C 154 160 164 150 170 130 Z" fill="#ffffff" stroke="#1d1d1f" stroke-width="4"/>')  # sad
    return s


SHAPES = {
    "shape-line-singlearrow": f'<line x1="8" y1="40" x2="34" y2="14" stroke="{INK}" stroke-width="3"/>'
                              f'<polygon points="40,8 26,14 34,22" fill="{INK}"/>',
    "shape-line-doublearrow": f'<line x1="14" y1="34" x2="34" y2="14" stroke="{INK}" stroke-width="3"/>'
                              f'<polygon points="40,8 26,14 34,22" fill="{INK}"/><polygon points="8,40 22,34 14,26" fill="{INK}"/>',
    "shape-arrow": f'<polygon points="4,18 26,18 26,8 44,24 26,40 26,30 4,30" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-diamond": f'<polygon points="24,4 44,24 24,44 4,24" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-doublearrow": f'<polygon points="4,24 16,10 16,18 32,18 32,10 44,24 32,38 32,30 16,30 16,38" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-oval": f'<ellipse cx="24" cy="24" rx="20" ry="14" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5"/>',
    "shape-polygon": f'<polygon points="{poly(star(24, 26, 21, 21, 5)[0::2])}" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-righttriangle": f'<polygon points="6,42 6,6 42,42" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-roundedrect": f'<rect x="4" y="10" width="40" height="28" rx="8" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5"/>',
    "shape-square": f'<rect x="6" y="6" width="36" height="36" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5"/>',
    "shape-star": f'<polygon points="{poly(star(24, 26, 21, 9, 5))}" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
    "shape-triangle": f'<polygon points="24,4 44,42 4,42" fill="#9ad0ec" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>',
}


def balloon_path(kind):
    """A balloon outline in a 48-point square, by bubble kind."""
    if kind == "speech":
        return '<path d="M24 6 C 40 6 45 14 45 20 C 45 28 36 33 26 33 L 16 42 L 18 32 C 9 30 3 26 3 20 C 3 12 10 6 24 6 Z"/>'
    if kind == "thought":
        return ('<ellipse cx="25" cy="18" rx="20" ry="13"/><circle cx="12" cy="36" r="4"/><circle cx="6" cy="43" r="2.5"/>')
    if kind in ("exclaim", "exclaim2"):
        n = 10 if kind == "exclaim" else 14
        return f'<polygon points="{poly(burst(24, 22, 21, 13 if n == 10 else 16, n, 0.1, n))}"/>'
    if kind == "whisper":
        return ('<ellipse cx="24" cy="20" rx="20" ry="14" stroke-dasharray="4 3"/>'
                '<path d="M14 31 L 10 42 L 22 33" stroke-dasharray="3 2"/>')
    if kind in ("rough", "rough2"):
        pts = [(24 + (20 + (2.5 if i % 2 else -1.5) * (1 if kind == "rough" else 1.6)) * math.cos(i * math.pi / 12),
                20 + (14 + (2 if i % 2 else -1)) * math.sin(i * math.pi / 12)) for i in range(24)]
        return f'<polygon points="{poly(pts)}"/><path d="M16 32 L 12 43 L 24 33"/>'
    if kind == "roundedsquare":
        return '<rect x="4" y="6" width="40" height="28" rx="9"/><path d="M16 34 L 12 43 L 24 34"/>'
    if kind == "square":
        return '<rect x="4" y="6" width="40" height="28"/><path d="M16 34 L 12 43 L 24 34"/>'
    if kind == "buzzbubble":
        pts = [(24 + (20 + (2 if i % 2 else 0)) * math.cos(i * math.pi / 20), 20 + (14 + (2 if i % 2 else 0)) * math.sin(i * math.pi / 20)) for i in range(40)]
        return f'<polygon points="{poly(pts)}"/><path d="M16 33 L 18 38 L 13 40 L 16 45"/>'
    if kind == "space":
        return '<path d="M8 10 H 40 L 44 20 L 40 30 H 8 L 4 20 Z"/><path d="M16 30 L 14 42 L 24 30"/>'
    if kind == "tv":
        return '<rect x="4" y="6" width="40" height="28" rx="3"/><path d="M22 34 L 18 44 L 30 34" />'
    if kind == "extend":
        return ('<ellipse cx="18" cy="17" rx="14" ry="10"/><ellipse cx="32" cy="33" rx="13" ry="9"/>'
                '<line x1="38" y1="4" x2="38" y2="16"/><line x1="32" y1="10" x2="44" y2="10"/>')
    raise KeyError(kind)


WELLS = ["panel", "caption", "lettering", "balloon-extend", "balloon-speech", "balloon-thought", "balloon-exclaim",
         "balloon-exclaim2", "balloon-whisper", "balloon-rough", "balloon-rough2", "balloon-roundedsquare",
         "balloon-square", "balloon-buzzbubble", "balloon-space", "balloon-tv"]


def well_picture(name, hover):
    back = "#dceefb" if hover else "#f4f4f6"
    frame = f'<rect x="1" y="1" width="46" height="46" rx="7" fill="{back}" stroke="#9a9aa0" stroke-width="1.5"/>'
    style = f'fill="#ffffff" stroke="{INK}" stroke-width="2" stroke-linejoin="round"'
    if name == "panel":
        art = f'<rect x="7" y="9" width="34" height="30" {style}/><line x1="24" y1="9" x2="24" y2="39" stroke="{INK}" stroke-width="2"/>'
    elif name == "caption":
        art = (f'<rect x="6" y="14" width="36" height="20" fill="#fff7c2" stroke="{INK}" stroke-width="2"/>'
               f'<line x1="10" y1="21" x2="36" y2="21" stroke="{INK}" stroke-width="1.5"/>'
               f'<line x1="10" y1="27" x2="30" y2="27" stroke="{INK}" stroke-width="1.5"/>')
    elif name == "lettering":
        art = (f'<text x="24" y="32" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="20" '
               f'fill="#ffd23f" stroke="{INK}" stroke-width="1.5" transform="rotate(-10 24 24)">Aa</text>')
    else:
        art = f'<g {style} transform="translate(0 1)">{balloon_path(name.split("-", 1)[1])}</g>'
    return svg(frame + art, 48, 48)


def main():
    stamp_dir = os.path.join(ROOT, "Stamps", "Bundled")
    os.makedirs(stamp_dir, exist_ok=True)
    for i, body in enumerate(stamps(), 1):
        source = os.path.join(stamp_dir, f"Stamps_{i:02d}.svg")
        with open(source, "w") as f:
            f.write(svg(body))
        subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", "-o", source[:-4] + ".png", source], check=True)
        os.remove(source)
    images = os.path.join(ROOT, "Images")
    for name, body in SHAPES.items():
        with open(os.path.join(images, name + ".svg"), "w") as f:
            f.write(svg(body, 48, 48))
    for name in WELLS:
        for state, hover in (("down", False), ("up", True)):
            with open(os.path.join(images, f"well-{name}-{state}.svg"), "w") as f:
                f.write(well_picture(name, hover))
    print(f"{len(stamps())} stamps, {len(SHAPES)} shapes, {len(WELLS) * 2} well pictures")


if __name__ == "__main__":
    sys.exit(main())
