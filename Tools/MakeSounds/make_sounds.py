#!/usr/bin/env python3
"""Writes the short looped sounds the canvas handles play while dragged, the short
tick of the element well's buttons under the pointer, and the sounds of drops onto the
canvas: a balloon growing a bubble ("Inflate") and a new panel ("r new frame").

Each is synthesised here (no recorded material), 16-bit mono PCM at 22050 Hz, and
loops without a click: a whole number of cycles of every tone and of the tremolo.
Usage: make_sounds.py [output directory]   (default: Resources/Sounds)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.4
FRAMES = int(RATE * SECONDS)

# name: (tones in Hz with their weights, tremolo rate in Hz, level)
SOUNDS = {
    "r drag": ([(220.0, 1.0), (330.0, 0.4)], 5.0, 0.18),
    "resizing": ([(180.0, 1.0), (540.0, 0.3)], 10.0, 0.2),
    "rotate": ([(260.0, 1.0), (390.0, 0.5)], 7.5, 0.2),
}


def samples(tones, tremolo, level):
    total = sum(weight for _, weight in tones)
    for i in range(FRAMES):
        t = i / RATE
        tone = sum(weight * math.sin(2 * math.pi * freq * t) for freq, weight in tones) / total
        swell = 0.6 + 0.4 * math.sin(2 * math.pi * tremolo * t)
        yield int(32767 * level * swell * tone)


# name: (tones in Hz with their weights, seconds, decay per second, level): played once.
TICKS = {
    "Well": ([(1320.0, 1.0), (1980.0, 0.35)], 0.08, 60.0, 0.25),
}


def tick(tones, seconds, decay, level):
    total = sum(weight for _, weight in tones)
    for i in range(int(RATE * seconds)):
        t = i / RATE
        tone = sum(weight * math.sin(2 * math.pi * freq * t) for freq, weight in tones) / total
        yield int(32767 * level * math.exp(-decay * t) * min(1.0, t * 2000) * tone)


# name: (start and end pitch in Hz, seconds, level): a tone gliding from one pitch to the
# other under a swell that rises and falls, played once.
GLIDES = {
    "Inflate": (240.0, 720.0, 0.3, 0.22),
}


def glide(start, end, seconds, level):
    frames = int(RATE * seconds)
    phase = 0.0
    for i in range(frames):
        t = i / frames
        phase += 2 * math.pi * (start + (end - start) * t * t) / RATE
        # The second harmonic gives the breathy edge of air through a neck.
        tone = 0.8 * math.sin(phase) + 0.2 * math.sin(2 * phase)
        yield int(32767 * level * math.sin(math.pi * t) * tone)


# name: (tones in Hz with their weights, seconds, decay per second, level): a knock of a
# few low tones that dies away at once, played once.
KNOCKS = {
    "r new frame": ([(196.0, 1.0), (294.0, 0.6), (587.0, 0.25)], 0.14, 28.0, 0.3),
}


def write(path, frames):
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", s) for s in frames))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "Resources", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, (tones, tremolo, level) in SOUNDS.items():
        write(os.path.join(out, name + ".wav"), samples(tones, tremolo, level))
    for name, (tones, seconds, decay, level) in TICKS.items():
        write(os.path.join(out, name + ".wav"), tick(tones, seconds, decay, level))
    for name, (start, end, seconds, level) in GLIDES.items():
        write(os.path.join(out, name + ".wav"), glide(start, end, seconds, level))
    for name, (tones, seconds, decay, level) in KNOCKS.items():
        write(os.path.join(out, name + ".wav"), tick(tones, seconds, decay, level))


if __name__ == "__main__":
    main()
