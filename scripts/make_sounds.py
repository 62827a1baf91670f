#!/usr/bin/env python3
"""Synthesises the game's sounds into content/sounds/ as WAV files.

    scripts/make_sounds.py            # writes every sound
    scripts/make_sounds.py --check    # exits 1 if a sound on disk differs

Effects: jump, attack, barrel, eat, life, death, finish, wolf, helicopter, boom, woosh.
Music loops: stage_music, menu_music (their last sample runs straight into the
first, so they loop without a click).

All 22050 Hz, mono, 16-bit PCM. Only the standard library; noise comes from a
seeded generator, so the same script always writes the same bytes.
"""
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "content", "sounds")
RATE = 22050
TAU = 2 * math.pi


def note(name):
    """Frequency of a note name like "C5", "F#4" or "Bb3" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        n, rest = n + 1, rest[1:]
    elif rest[0] == "b":
        n, rest = n - 1, rest[1:]
    return 440.0 * 2 ** ((n + 12 * (int(rest) - 4)) / 12)


def buffer(seconds):
    return [0.0] * int(round(seconds * RATE))


def envelope(i, n, attack, release):
    """Linear attack and release, in samples, for sample i of n."""
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / release) if release > 0 else 1.0
    return min(a, r)


def tone(buf, start, seconds, freq, gain, shape="sine", attack=0.005, release=0.05, vibrato=0.0, glide_to=None,
         wrap=False):
    """Adds one note to buf from `start` seconds; a `wrap` note runs past the end into the start (loops)."""
    n = int(seconds * RATE)
    s0 = int(start * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        elif shape == "soft_square":
            v = math.tanh(3 * math.sin(phase)) * 0.8
        else:  # "organ": a few gentle harmonics
            v = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
            v /= 1.5
        v *= gain * envelope(i, n, attack * RATE, release * RATE)
        j = s0 + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            break
        buf[j] += v


def noise(buf, start, seconds, gain, rng, cutoff=0.3, decay=None, wrap=False, gate=None):
    """Low-passed white noise; `decay` makes it fall off exponentially (per second), `gate(t)` shapes it."""
    n = int(seconds * RATE)
    s0 = int(start * RATE)
    low = 0.0
    for i in range(n):
        t = i / RATE
        low += cutoff * (rng.uniform(-1, 1) - low)
        v = low * gain * envelope(i, n, 0.002 * RATE, 0.02 * RATE)
        if decay:
            v *= math.exp(-decay * t)
        if gate:
            v *= gate(t)
        j = s0 + i
        if wrap:
            j %= len(buf)
        elif j >= len(buf):
            break
        buf[j] += v


def kick(buf, start, gain=0.8, wrap=True):
    n = int(0.22 * RATE)
    s0 = int(start * RATE)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (45 + 90 * math.exp(-t * 30)) / RATE
        j = (s0 + i) % len(buf) if wrap else s0 + i
        if j < len(buf):
            buf[j] += math.sin(phase) * gain * math.exp(-t * 14)


def normalise(buf, peak=0.85):
    top = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / top for v in buf]


def to_wav_bytes(buf):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in buf)
    return frames


# --- effects -------------------------------------------------------------------


def jump():
    b = buffer(0.22)
    tone(b, 0, 0.22, 320, 0.7, "triangle", release=0.08, glide_to=880)
    tone(b, 0, 0.22, 640, 0.2, "sine", release=0.08, glide_to=1760)
    return b


def attack(rng):
    b = buffer(0.3)
    # A swish of air and a punch under it.
    noise(b, 0, 0.3, 0.9, rng, cutoff=0.5, gate=lambda t: math.sin(math.pi * min(1, t / 0.3)) ** 2)
    tone(b, 0.02, 0.2, 220, 0.6, "sine", release=0.15, glide_to=90)
    return b


def barrel(rng):
    b = buffer(0.45)
    # Wood cracking: a sharp noise burst, a hollow knock and a few splinters.
    noise(b, 0, 0.45, 1.0, rng, cutoff=0.6, decay=14)
    tone(b, 0, 0.3, 150, 0.8, "sine", release=0.2, glide_to=80)
    tone(b, 0, 0.18, 310, 0.3, "triangle", release=0.12)
    for k, at in enumerate((0.06, 0.11, 0.19)):
        noise(b, at, 0.05, 0.5 - 0.1 * k, rng, cutoff=0.9, decay=60)
    return b


def eat():
    b = buffer(0.2)
    tone(b, 0, 0.08, note("E6"), 0.5, "soft_square", release=0.03)
    tone(b, 0.08, 0.12, note("B6"), 0.5, "soft_square", release=0.08)
    return b


def life():
    b = buffer(0.6)
    for k, n in enumerate(("C5", "E5", "G5", "C6")):
        tone(b, k * 0.09, 0.25 if k == 3 else 0.12, note(n), 0.5, "triangle", release=0.1)
        tone(b, k * 0.09, 0.25 if k == 3 else 0.12, note(n) * 2, 0.12, "sine", release=0.1)
    return b


def death():
    b = buffer(1.4)
    for k, (n, d) in enumerate((("G4", 0.3), ("E4", 0.3), ("C4", 0.3), ("G3", 0.5))):
        tone(b, k * 0.28, d + 0.1, note(n), 0.55, "organ", release=0.2, vibrato=0.012)
    tone(b, 0.84, 0.55, note("G3"), 0.3, "sine", release=0.4, glide_to=note("G3") * 0.92)
    return b


def finish():
    b = buffer(1.8)
    for k, n in enumerate(("C5", "C5", "E5", "G5")):
        tone(b, k * 0.13, 0.12, note(n), 0.5, "soft_square", release=0.04)
    for n in ("C5", "E5", "G5", "C6"):
        tone(b, 0.55, 1.2, note(n), 0.28, "organ", attack=0.02, release=0.6, vibrato=0.006)
    tone(b, 0.55, 1.2, note("C3"), 0.4, "sine", attack=0.02, release=0.6)
    return b


def wolf():
    b = buffer(1.6)
    # A howl: the voice climbs, holds and sinks, with a wavering pitch.
    n = len(b)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        x = t / 1.6
        f = 380 + 320 * math.sin(math.pi * min(1.0, x * 1.4)) ** 0.7 - 120 * max(0.0, x - 0.7)
        f *= 1 + 0.01 * math.sin(TAU * 6 * t)
        phase += TAU * f / RATE
        v = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase)
        b[i] = v * 0.5 * envelope(i, n, 0.25 * RATE, 0.45 * RATE)
    return b


def helicopter(rng):
    # Two seconds of rotor: 24 blade chops and an engine hum, loopable.
    b = buffer(2.0)
    chop = 12.0
    noise(b, 0, 2.0, 1.2, rng, cutoff=0.25, wrap=True,
          gate=lambda t: 0.15 + 0.85 * math.exp(-((t * chop) % 1.0) * 9))
    for h, g in ((60, 0.35), (120, 0.15), (180, 0.08)):
        tone(b, 0, 2.0, h, g, "sine", attack=0, release=0, wrap=True)
    return b


def boom(rng):
    # The story's blast: a deep thump under a long rumble of noise.
    b = buffer(1.6)
    noise(b, 0, 1.6, 1.0, rng, cutoff=0.2, decay=3)
    tone(b, 0, 0.9, 70, 0.9, "sine", release=0.6, glide_to=35)
    noise(b, 0, 0.08, 0.7, rng, cutoff=0.9, decay=40)
    return b


def woosh(rng):
    # A shot sphere leaving the launcher: airy noise that swells and fades.
    b = buffer(0.8)
    noise(b, 0, 0.8, 0.8, rng, cutoff=0.35, gate=lambda t: math.sin(math.pi * t / 0.8) ** 2)
    tone(b, 0, 0.8, 300, 0.08, "sine", attack=0.2, release=0.4, glide_to=120)
    return b


# --- music loops -----------------------------------------------------------------


def stage_music(rng):
    """Four bars at 150 beats a minute: a bouncy C major tune over bass and drums."""
    beat = 60 / 150
    bars = 4
    b = buffer(bars * 4 * beat)
    chords = (("C3", "E4", "G4"), ("A2", "C4", "E4"), ("F2", "A3", "C4"), ("G2", "B3", "D4"))
    melody = ("E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5",
              "E5", "C5", "A4", "C5", "E5", "D5", "C5", "A4",
              "F5", "A5", "G5", "F5", "E5", "C5", "A4", "C5",
              "D5", "G5", "F5", "D5", "B4", "D5", "G5", None)
    for bar, (root, third, fifth) in enumerate(chords):
        t0 = bar * 4 * beat
        for k in range(4):
            t = t0 + k * beat
            bass = note(root) * (1.0 if k % 2 == 0 else 1.5)  # root, then its fifth
            tone(b, t, beat * 0.9, bass, 0.5, "triangle", release=0.06, wrap=True)
            kick(b, t, 0.7 if k % 2 == 0 else 0.45)
            if k % 2 == 1:
                noise(b, t, 0.12, 0.35, rng, cutoff=0.7, decay=30, wrap=True)
            noise(b, t + beat / 2, 0.04, 0.12, rng, cutoff=0.95, decay=80, wrap=True)
            for n in (third, fifth):
                tone(b, t + beat / 2, beat * 0.4, note(n), 0.12, "organ", release=0.05, wrap=True)
    for k, n in enumerate(melody):
        if n:
            tone(b, k * beat / 2, beat / 2 * 0.95, note(n), 0.3, "soft_square", release=0.05, wrap=True)
    return b


def menu_music():
    """Two slow bars at 90 beats a minute: calm arpeggios over held chords."""
    beat = 60 / 90
    b = buffer(2 * 4 * beat)
    chords = (("C3", ("C4", "E4", "G4", "C5")), ("F2", ("A3", "C4", "F4", "A4")),
              ("A2", ("A3", "C4", "E4", "A4")), ("G2", ("G3", "B3", "D4", "G4")))
    for k, (bass, arp) in enumerate(chords):
        t0 = k * 2 * beat
        tone(b, t0, 2 * beat, note(bass), 0.35, "sine", attack=0.05, release=0.3, wrap=True)
        for i in range(8):
            n = arp[(0, 1, 2, 3, 2, 1, 2, 3)[i]]
            tone(b, t0 + i * beat / 4, beat / 4 * 1.6, note(n) * 2, 0.22, "triangle", release=0.12, wrap=True)
    tone(b, 0, 2 * 4 * beat, note("C6"), 0.03, "sine", attack=0, release=0, vibrato=0.004, wrap=True)
    return b


def sounds():
    rng = random.Random(20240611)
    return {
        "jump": jump(),
        "attack": attack(rng),
        "barrel": barrel(rng),
        "eat": eat(),
        "life": life(),
        "death": death(),
        "finish": finish(),
        "wolf": wolf(),
        "helicopter": helicopter(rng),
        "stage_music": stage_music(rng),
        "menu_music": menu_music(),
        "boom": boom(rng),
        "woosh": woosh(rng),
    }


def wav_file_bytes(buf):
    import io
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_wav_bytes(normalise(buf)))
    return out.getvalue()


def main(argv):
    check = "--check" in argv
    os.makedirs(OUT, exist_ok=True)
    differ = []
    for name, buf in sounds().items():
        data = wav_file_bytes(buf)
        path = os.path.join(OUT, name + ".wav")
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        differ.append(name)
            except OSError:
                differ.append(name)
        else:
            with open(path, "wb") as f:
                f.write(data)
            print("wrote sounds/%s.wav (%.2f s)" % (name, len(buf) / RATE))
    if differ:
        print("differs from the script: " + ", ".join(differ))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
