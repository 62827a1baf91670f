#!/usr/bin/env python3
"""Draws the game's application icon (the hero's face on a round badge) as a
PNG, with the sprite generator's own drawing code.

    scripts/make_icon.py OUT.png [SIZE] [--maskable]    # SIZE defaults to 256

--maskable draws the badge on a full square of the site's dark background,
inside the middle 80% that a phone's launcher keeps whatever shape it cuts.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sprites as sprites  # noqa: E402


def icon(size, maskable=False):
    if maskable:
        c = sprites.Canvas(size, size, (20, 20, 26, 255))
        badge = icon(int(size * 0.8))
        offset = (size - badge.w) // 2
        for y in range(badge.h):
            for x in range(badge.w):
                i = (y * badge.w + x) * 4
                c.put(x + offset, y + offset, tuple(badge.px[i:i + 4]))
        return c
    c = sprites.Canvas(size, size)
    half = size / 2
    c.circle(half, half + size * 0.015, half - size * 0.02, (0, 0, 0, 90))      # shadow
    c.circle(half, half, half - size * 0.03, (120, 190, 240, 255))              # the sky of stage 1
    c.ellipse(half, size * 0.72, size * 0.36, size * 0.12, (90, 170, 70, 255))  # the grass
    c.ring(half, half, half - size * 0.03, max(2, size * 0.03), (255, 255, 255, 230))
    sprites.draw_mouse(c, half - size * 0.04, half - size * 0.08, size * 0.2)
    return c


def main(argv):
    maskable = "--maskable" in argv
    argv = [a for a in argv if a != "--maskable"]
    if not argv or len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    size = int(argv[1]) if len(argv) > 1 else 256
    os.makedirs(os.path.dirname(os.path.abspath(argv[0])), exist_ok=True)
    with open(argv[0], "wb") as f:
        f.write(icon(size, maskable).png())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
