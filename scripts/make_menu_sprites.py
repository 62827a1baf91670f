#!/usr/bin/env python3
"""Draws the locked forms of the level-select pictures into content/sprites/.

    scripts/make_menu_sprites.py            # writes every picture
    scripts/make_menu_sprites.py --check    # exits 1 if a picture on disk differs

LevelsLocked/<Scene>.png   stages 2 to 9 as the level select shows them while
                           locked: the stage's own picture, greyed and dimmed,
                           under a padlock. The unlocked form is Levels/<Scene>.png.

The locked pictures live outside Levels/ on purpose: the menu builds one
button for every picture in Levels/.

Uses the canvas and the stage pictures of make_sprites.py, so a stage's two
forms always match.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in scripts/

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sprites  # noqa: E402  (after the path is set)

GOLD = (240, 200, 80, 255)


def locked(picture):
    """Greys and dims a picture in place, then draws a padlock in its middle."""
    px = picture.px
    for i in range(0, len(px), 4):
        grey = (px[i] * 30 + px[i + 1] * 59 + px[i + 2] * 11) // 100
        px[i] = px[i + 1] = px[i + 2] = grey * 55 // 100
    cx, cy = picture.w // 2, picture.h // 2 + 8
    picture.circle(cx, cy + 2, 34, (0, 0, 0, 110))
    picture.ring(cx, cy - 14, 16, 6, GOLD)                   # the shackle
    picture.rect(cx - 22, cy - 12, cx + 22, cy + 20, GOLD)   # the body
    picture.circle(cx, cy + 1, 5, make_sprites.DARK)         # the keyhole
    picture.rect(cx - 2, cy + 3, cx + 3, cy + 13, make_sprites.DARK)
    return picture


def pictures():
    out = {}
    for scene, title, sky, ground, landmark in make_sprites.STAGES:
        if scene == "Game_1":
            continue  # stage 1 is always open
        out["LevelsLocked/%s.png" % scene] = locked(make_sprites.level_picture(title, sky, ground, landmark))
    return out


def main(argv):
    return make_sprites.write_pictures(pictures(), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
