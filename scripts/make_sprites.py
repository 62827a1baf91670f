#!/usr/bin/env python3
"""Draws the game's pictures into content/sprites/ as PNG files.

    scripts/make_sprites.py            # writes every picture
    scripts/make_sprites.py --check    # exits 1 if a picture on disk differs

Levels/<Scene>.png   one picture per stage for the level list (the file name is the scene)
Texture/*.png        hero skins for the shop
UI/*.png             buttons, counters, loading pictures, locked and unlocked stage badges

Only the standard library: pixels are drawn into a bytearray, then written
with zlib and struct as 8-bit RGBA PNGs. The drawing is deterministic, so the
same script always writes the same bytes.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "content", "sprites")


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            a = c[3] if len(c) > 3 else 255
            if a >= 255:
                self.px[i:i + 4] = bytes((c[0], c[1], c[2], 255))
            elif a > 0:
                # Straight alpha over whatever is below.
                old = self.px[i:i + 4]
                oa = old[3] / 255.0
                na = a / 255.0
                out_a = na + oa * (1 - na)
                mix = [int(round((c[k] * na + old[k] * oa * (1 - na)) / out_a)) for k in range(3)]
                self.px[i:i + 4] = bytes(mix + [int(round(out_a * 255))])

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, c)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3)) + (255,)
            for x in range(self.w):
                self.put(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, c)

    def circle(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def ring(self, cx, cy, r, width, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for s in range(steps + 1):
            t = s / steps
            self.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2.0, c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % len(points)]
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(round(xs[i])), int(round(xs[i + 1]))):
                    self.put(x, y, c)

    def text(self, x, y, s, scale, c, shadow=None):
        """Block letters from FONT; (x, y) is the top left corner."""
        if shadow:
            self.text(x + scale, y + scale, s, scale, shadow)
        cx = x
        for ch in s.upper():
            glyph = FONT.get(ch, FONT[" "])
            for row, bits in enumerate(glyph):
                for col in range(5):
                    if bits & (1 << (4 - col)):
                        self.rect(cx + col * scale, y + row * scale, cx + (col + 1) * scale, y + (row + 1) * scale, c)
            cx += 6 * scale

    def png(self):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4]) for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def text_width(s, scale):
    return len(s) * 6 * scale - scale


# 5x7 block letters, one int per row, high bit on the left.
FONT = {
    " ": [0, 0, 0, 0, 0, 0, 0],
    "0": [14, 17, 19, 21, 25, 17, 14], "1": [4, 12, 4, 4, 4, 4, 14], "2": [14, 17, 1, 2, 4, 8, 31],
    "3": [31, 2, 4, 2, 1, 17, 14], "4": [2, 6, 10, 18, 31, 2, 2], "5": [31, 16, 30, 1, 1, 17, 14],
    "6": [6, 8, 16, 30, 17, 17, 14], "7": [31, 1, 2, 4, 8, 8, 8], "8": [14, 17, 17, 14, 17, 17, 14],
    "9": [14, 17, 17, 15, 1, 2, 12],
    "A": [14, 17, 17, 31, 17, 17, 17], "B": [30, 17, 17, 30, 17, 17, 30], "C": [14, 17, 16, 16, 16, 17, 14],
    "D": [28, 18, 17, 17, 17, 18, 28], "E": [31, 16, 16, 30, 16, 16, 31], "F": [31, 16, 16, 30, 16, 16, 16],
    "G": [14, 17, 16, 23, 17, 17, 15], "H": [17, 17, 17, 31, 17, 17, 17], "I": [14, 4, 4, 4, 4, 4, 14],
    "J": [7, 2, 2, 2, 2, 18, 12], "K": [17, 18, 20, 24, 20, 18, 17], "L": [16, 16, 16, 16, 16, 16, 31],
    "M": [17, 27, 21, 21, 17, 17, 17], "N": [17, 17, 25, 21, 19, 17, 17], "O": [14, 17, 17, 17, 17, 17, 14],
    "P": [30, 17, 17, 30, 16, 16, 16], "Q": [14, 17, 17, 17, 21, 18, 13], "R": [30, 17, 17, 30, 20, 18, 17],
    "S": [15, 16, 16, 14, 1, 1, 30], "T": [31, 4, 4, 4, 4, 4, 4], "U": [17, 17, 17, 17, 17, 17, 14],
    "V": [17, 17, 17, 17, 17, 10, 4], "W": [17, 17, 17, 21, 21, 21, 10], "X": [17, 17, 10, 4, 10, 17, 17],
    "Y": [17, 17, 10, 4, 4, 4, 4], "Z": [31, 1, 2, 4, 8, 16, 31],
    "-": [0, 0, 0, 31, 0, 0, 0], "!": [4, 4, 4, 4, 4, 0, 4], "?": [14, 17, 1, 2, 4, 0, 4],
    "x": [0, 17, 10, 4, 10, 17, 0],
}

WHITE = (255, 255, 255, 255)
SHADOW = (30, 30, 40, 160)
GREY_MOUSE = (150, 135, 120, 255)
PINK = (240, 160, 170, 255)
DARK = (40, 35, 35, 255)


# --- pieces drawn in several pictures ------------------------------------------------

def draw_mouse(c, cx, cy, r, fur=GREY_MOUSE, belt=None):
    """The hero from the front: round ears, a round head, a long tail."""
    c.line(cx + r * 0.8, cy + r * 1.4, cx + r * 2.0, cy + r * 0.6, max(2, r * 0.12), PINK)
    c.ellipse(cx, cy + r * 1.1, r * 0.9, r * 0.8, fur)              # body
    if belt:
        c.rect(int(cx - r * 0.85), int(cy + r * 1.05), int(cx + r * 0.85), int(cy + r * 1.25), belt)
    for side in (-1, 1):
        c.circle(cx + side * r * 0.75, cy - r * 0.7, r * 0.5, fur)  # ears
        c.circle(cx + side * r * 0.75, cy - r * 0.7, r * 0.3, PINK)
    c.circle(cx, cy, r * 0.8, fur)                                  # head
    for side in (-1, 1):
        c.circle(cx + side * r * 0.3, cy - r * 0.1, r * 0.13, DARK)  # eyes
        c.circle(cx + side * r * 0.26, cy - r * 0.15, r * 0.05, WHITE)
    c.circle(cx, cy + r * 0.3, r * 0.14, PINK)                      # nose
    for side in (-1, 1):
        for k in (-1, 1):
            c.line(cx + side * r * 0.2, cy + r * 0.32, cx + side * r * 0.9, cy + r * (0.32 + 0.15 * k), 1, DARK)


def draw_burger(c, cx, cy, r):
    c.ellipse(cx, cy - r * 0.35, r, r * 0.55, (215, 140, 50, 255))   # top bun
    for k in range(5):
        c.circle(cx - r * 0.6 + k * r * 0.3, cy - r * 0.55 + (k % 2) * r * 0.12, max(1, r * 0.05), (250, 235, 190, 255))
    c.rect(int(cx - r * 1.05), int(cy - r * 0.05), int(cx + r * 1.05), int(cy + r * 0.12), (90, 180, 60, 255))
    c.rect(int(cx - r * 0.95), int(cy + r * 0.12), int(cx + r * 0.95), int(cy + r * 0.38), (110, 60, 35, 255))
    c.ellipse(cx, cy + r * 0.5, r * 0.95, r * 0.25, (205, 130, 45, 255))  # bottom bun


def draw_heart(c, cx, cy, r, col=(225, 50, 60, 255)):
    c.circle(cx - r * 0.5, cy - r * 0.2, r * 0.55, col)
    c.circle(cx + r * 0.5, cy - r * 0.2, r * 0.55, col)
    c.polygon([(cx - r * 1.03, cy - r * 0.05), (cx + r * 1.03, cy - r * 0.05), (cx, cy + r * 1.0)], col)


def draw_frog(c, cx, cy, r):
    green = (70, 170, 70, 255)
    c.ellipse(cx, cy, r, r * 0.7, green)
    for side in (-1, 1):
        c.circle(cx + side * r * 0.5, cy - r * 0.6, r * 0.3, green)
        c.circle(cx + side * r * 0.5, cy - r * 0.62, r * 0.16, WHITE)
        c.circle(cx + side * r * 0.5, cy - r * 0.6, r * 0.08, DARK)
    c.line(cx - r * 0.4, cy + r * 0.15, cx + r * 0.4, cy + r * 0.15, max(1, r * 0.06), DARK)


def button_base(size, col):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2 + 2, size / 2 - 2, (0, 0, 0, 90))
    c.circle(size / 2, size / 2, size / 2 - 3, col)
    c.ring(size / 2, size / 2, size / 2 - 3, 4, (255, 255, 255, 200))
    return c


# --- the pictures -------------------------------------------------------------------

# Sky, ground and a landmark for each stage, so a player can tell them apart at a glance.
STAGES = [
    ("Game_1", "STAGE 1", (120, 190, 240), (90, 170, 70), "path"),
    ("Game_2", "STAGE 2", (140, 200, 235), (70, 150, 60), "barrels"),
    ("Game_3", "STAGE 3", (250, 200, 140), (150, 120, 80), "barrels"),
    ("Game_4", "BOSS 1", (110, 120, 150), (60, 110, 70), "frog"),
    ("Game_5", "STAGE 5", (170, 220, 250), (200, 190, 120), "path"),
    ("Game_6", "STAGE 6", (120, 150, 200), (80, 130, 90), "barrels"),
    ("Game_7", "WOLF RUN", (230, 150, 110), (110, 90, 60), "wolf"),
    ("Game_8", "ENDLESS", (90, 100, 170), (120, 120, 130), "lanes"),
    ("Game_9", "FINAL", (60, 50, 90), (70, 60, 70), "frog"),
]


def level_picture(title, sky, ground, landmark):
    w, h = 256, 160
    c = Canvas(w, h)
    c.gradient(tuple(min(255, v + 40) for v in sky), sky)
    c.circle(210, 30, 16, (255, 240, 170, 255))                       # sun
    for k, (x, y) in enumerate([(40, 48), (120, 40), (176, 56)]):     # clouds, below the title
        for d in (-12, 0, 12):
            c.circle(x + d, y + (4 if d else 0), 10 + (k % 2) * 2, (255, 255, 255, 220))
    c.polygon([(0, 100), (70, 70), (140, 100)], tuple(int(v * 0.8) for v in ground) + (255,))  # hills
    c.polygon([(100, 100), (190, 60), (256, 100)], tuple(int(v * 0.7) for v in ground) + (255,))
    c.rect(0, 100, w, h, ground + (255,))
    if landmark == "path":
        c.polygon([(110, 100), (146, 100), (200, 160), (56, 160)], (200, 170, 120, 255))
        draw_burger(c, 180, 120, 10)
    elif landmark == "barrels":
        for x in (70, 110, 190):
            c.rect(x - 12, 96, x + 12, 128, (150, 95, 50, 255))
            c.rect(x - 12, 102, x + 12, 105, (90, 60, 40, 255))
            c.rect(x - 12, 119, x + 12, 122, (90, 60, 40, 255))
    elif landmark == "frog":
        draw_frog(c, 190, 112, 26)
    elif landmark == "wolf":
        c.polygon([(150, 128), (160, 96), (200, 92), (222, 80), (230, 98), (214, 112), (214, 128)], (90, 90, 100, 255))
        c.circle(220, 92, 2, (250, 220, 60, 255))
    elif landmark == "lanes":
        c.polygon([(108, 100), (148, 100), (230, 160), (26, 160)], (90, 90, 100, 255))
        for x0, x1 in ((121, 90), (135, 166)):
            c.line(x0, 102, x1, 158, 2, (240, 240, 240, 255))
    draw_mouse(c, 70, 118, 14)
    c.text((w - text_width(title, 3)) // 2, 134 if landmark == "none" else 8, title, 3, WHITE, SHADOW)
    return c


def skin(fur, belt, name):
    c = Canvas(128, 128)
    c.gradient((250, 245, 230), (225, 215, 195))
    draw_mouse(c, 60, 50, 26, fur + (255,), belt + (255,))
    c.text((128 - text_width(name, 2)) // 2, 112, name, 2, (60, 50, 40, 255))
    return c


def stage_badge(unlocked):
    c = Canvas(128, 128)
    col = (90, 170, 80, 255) if unlocked else (110, 110, 120, 255)
    c.circle(64, 66, 58, (0, 0, 0, 90))
    c.circle(64, 64, 58, col)
    c.ring(64, 64, 58, 5, WHITE)
    if unlocked:
        c.polygon([(48, 36), (48, 92), (94, 64)], WHITE)               # a play arrow
    else:
        c.rect(40, 60, 88, 96, (240, 200, 80, 255))                   # a padlock
        c.ring(64, 60, 20, 7, (240, 200, 80, 255))
        c.rect(40, 60, 88, 64, (240, 200, 80, 255))
        c.circle(64, 76, 5, DARK)
        c.rect(62, 78, 67, 88, DARK)
    return c


def loading_picture(dark):
    w, h = 256, 144
    c = Canvas(w, h)
    if dark:
        c.gradient((40, 40, 80), (90, 60, 90))
        for k in range(12):
            c.circle((k * 53) % w, (k * 29) % 60 + 6, 1.5, (255, 255, 220, 255))
    else:
        c.gradient((150, 210, 250), (110, 180, 235))
    c.rect(0, 104, w, h, (80, 150, 70, 255) if not dark else (60, 70, 60, 255))
    draw_mouse(c, 128, 70, 24)  # the scenes put their own titles over it
    return c


def icon_jump():
    c = button_base(128, (70, 140, 230, 255))
    c.polygon([(64, 22), (100, 62), (78, 62), (78, 100), (50, 100), (50, 62), (28, 62)], WHITE)
    return c


def icon_attack():
    c = button_base(128, (220, 80, 60, 255))
    c.circle(64, 64, 22, (255, 220, 120, 255))                        # a burst
    for k in range(8):
        a = k * math.pi / 4
        c.line(64 + math.cos(a) * 26, 64 + math.sin(a) * 26, 64 + math.cos(a) * 44, 64 + math.sin(a) * 44, 6, WHITE)
    return c


def icon_pause():
    c = button_base(128, (90, 90, 110, 255))
    c.rect(42, 36, 58, 92, WHITE)
    c.rect(70, 36, 86, 92, WHITE)
    return c


def joystick_base():
    c = Canvas(128, 128)
    c.circle(64, 64, 62, (255, 255, 255, 70))
    c.ring(64, 64, 62, 4, (255, 255, 255, 180))
    for a in range(4):
        ang = a * math.pi / 2
        x, y = 64 + math.cos(ang) * 48, 64 + math.sin(ang) * 48
        c.circle(x, y, 5, (255, 255, 255, 160))
    return c


def icon_burger():
    c = Canvas(64, 64)
    draw_burger(c, 32, 34, 26)
    return c


def icon_life():
    c = Canvas(64, 64)
    draw_heart(c, 32, 28, 24)
    c.circle(24, 20, 5, (255, 255, 255, 160))
    return c


def icon_clock():
    c = Canvas(64, 64)
    c.circle(32, 32, 28, WHITE)
    c.ring(32, 32, 28, 4, DARK)
    c.line(32, 32, 32, 14, 4, DARK)
    c.line(32, 32, 45, 38, 4, DARK)
    return c


def panel_background():
    # Drawn large, so that a panel stretched over most of the screen keeps a
    # thin, sharp frame instead of a wide blurred one.
    size, frame = 384, 5
    c = Canvas(size, size)
    c.rect(0, 0, size, size, (30, 40, 70, 225))
    light = (250, 240, 215, 235)
    c.rect(0, 0, size, frame, light)
    c.rect(0, size - frame, size, size, light)
    c.rect(0, 0, frame, size, light)
    c.rect(size - frame, 0, size, size, light)
    return c


def pictures():
    out = {}
    for scene, title, sky, ground, landmark in STAGES:
        out["Levels/%s.png" % scene] = level_picture(title, sky, ground, landmark)
    out["Texture/mouse_grey.png"] = skin((150, 135, 120), (230, 230, 230), "GREY")
    out["Texture/mouse_brown.png"] = skin((140, 95, 60), (40, 40, 40), "BROWN")
    out["Texture/mouse_white.png"] = skin((240, 235, 230), (200, 40, 40), "SNOW")
    out["Texture/mouse_ninja.png"] = skin((70, 70, 80), (230, 180, 40), "NINJA")
    out["UI/jump.png"] = icon_jump()
    out["UI/attack.png"] = icon_attack()
    out["UI/pause.png"] = icon_pause()
    out["UI/joystick_base.png"] = joystick_base()
    out["UI/burger.png"] = icon_burger()
    out["UI/life.png"] = icon_life()
    out["UI/clock.png"] = icon_clock()
    out["UI/panel.png"] = panel_background()
    out["UI/stage_unlocked.png"] = stage_badge(True)
    out["UI/stage_locked.png"] = stage_badge(False)
    out["UI/loading_day.png"] = loading_picture(False)
    out["UI/loading_night.png"] = loading_picture(True)
    return out


def write_pictures(pictures_by_path, argv):
    """Writes each picture under content/sprites/, or with --check only
    compares them with what is on disk. Returns the exit status."""
    check = "--check" in argv
    stale = []
    for rel, canvas in sorted(pictures_by_path.items()):
        data = canvas.png()
        path = os.path.join(OUT, rel)
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("wrote sprites/" + rel)
    if check and stale:
        print("out of date: " + ", ".join(stale))
        return 1
    return 0


def main(argv):
    return write_pictures(pictures(), argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
