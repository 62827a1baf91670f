#!/usr/bin/env python3
"""IMA ADPCM copies of the game's PCM sounds, for the browser build.

    scripts/web_adpcm.py check [SOUNDS]      encodes every WAV in SOUNDS (content/sounds/),
                                            decodes it again and prints how faithful it is

A 16-bit PCM WAV becomes an IMA ADPCM WAV (format 0x11, the standard block
layout, mono or stereo) of a quarter of the bytes, with a "fact" chunk holding
the exact number of frames, so that the clip lasts as long as the PCM one to
the sample. Each block starts on its exact sample and carries the step on from
the block before: the joins do not click. The first block's step is the one
that codes its start best. scripts/web_content.py calls encode() when it
makes the site's content; the engine's own reader (engine/audio/wav.cpp)
plays the copies.
"""
import math
import os
import struct
import sys

STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88,
    97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658,
    724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
    4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
    18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX_SHIFT = [-1, -1, -1, -1, 2, 4, 6, 8] * 2
# Bytes a block, by channels: about 23 ms of sound at 22,050 Hz, as common encoders do.
BLOCK_ALIGN = {1: 512, 2: 1024}


class Failure(Exception):
    pass


def chunks(data):
    """Each (tag, body) of a RIFF file's bytes, in order; a chunk that runs past the end is cut there."""
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        yield tag, data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)


def read_pcm(data):
    """(channels, rate, interleaved 16-bit samples) of a PCM WAV's bytes."""
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise Failure("not a RIFF/WAVE file")
    fmt, samples = None, None
    for tag, body in chunks(data):
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif tag == b"data":
            samples = body
    if fmt is None or samples is None:
        raise Failure("no format or no data chunk")
    format_tag, channels, rate, _, _, bits = fmt
    if format_tag != 1 or bits != 16 or channels not in (1, 2):
        raise Failure("not 16-bit PCM of one or two channels (format %d, %d bits, %d channels)"
                      % (format_tag, bits, channels))
    count = len(samples) // (2 * channels) * channels
    return channels, rate, list(struct.unpack_from("<%dh" % count, samples))


def per_block(block_align, channels):
    return (block_align - 4 * channels) * 8 // (4 * channels) + 1


def _code(sample, index, target):
    """The nibble for `target` from the state (sample, index), and the state after it."""
    step = STEPS[index]
    diff = target - sample
    code = 8 if diff < 0 else 0
    diff = abs(diff)
    delta = step >> 3
    if diff >= step:
        code |= 4
        diff -= step
        delta += step
    if diff >= step >> 1:
        code |= 2
        diff -= step >> 1
        delta += step >> 1
    if diff >= step >> 2:
        code |= 1
        delta += step >> 2
    sample = sample - delta if code & 8 else sample + delta
    sample = -32768 if sample < -32768 else 32767 if sample > 32767 else sample
    index += INDEX_SHIFT[code]
    index = 0 if index < 0 else 88 if index > 88 else index
    return code, sample, index


def _best_start(channel, start, n):
    """The step index that codes the first `n` samples of a channel from `start` with the least error."""
    best, best_error = 0, None
    for index in range(89):
        sample, i, error = channel[start], index, 0
        for target in channel[start + 1:start + n]:
            _, sample, i = _code(sample, i, target)
            error += (sample - target) ** 2
        if best_error is None or error < best_error:
            best, best_error = index, error
    return best


def encode(data):
    """The IMA ADPCM WAV of a 16-bit PCM WAV's bytes."""
    channels, rate, pcm = read_pcm(data)
    frames = len(pcm) // channels
    block_align = BLOCK_ALIGN[channels]
    spb = per_block(block_align, channels)
    split = [pcm[c::channels] for c in range(channels)]
    index = [_best_start(split[c], 0, min(64, frames)) if frames else 0 for c in range(channels)]
    out = bytearray()
    for start in range(0, frames, spb):
        n = min(spb, frames - start)
        words = []
        for c in range(channels):
            chan = split[c]
            sample = chan[start]
            out += struct.pack("<hBB", sample, index[c], 0)
            # The rest of the block in nibbles; a short last block is padded with its last sample.
            codes = []
            i = index[c]
            for k in range(1, 1 + (n - 1 + 7) // 8 * 8):
                code, sample, i = _code(sample, i, chan[min(start + k, frames - 1)])
                codes.append(code)
            index[c] = i
            words.append(bytes(codes[j] | codes[j + 1] << 4 for j in range(0, len(codes), 2)))
        # Groups of four bytes (eight samples), one channel's after the other's.
        for g in range(0, len(words[0]), 4):
            for c in range(channels):
                out += words[c][g:g + 4]
    fmt = struct.pack("<HHIIHHHH", 0x11, channels, rate, rate * block_align // spb, block_align, 4, 2, spb)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<II", 4, frames)
    body += b"data" + struct.pack("<I", len(out)) + bytes(out) + (b"\0" if len(out) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def decode(data):
    """(channels, rate, interleaved 16-bit samples) of an IMA ADPCM WAV's bytes: the check's own decoder."""
    fmt, frames, blocks = None, None, None
    for tag, body in chunks(data):
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHHHH", body)
        elif tag == b"fact":
            frames = struct.unpack_from("<I", body)[0]
        elif tag == b"data":
            blocks = body
    _, channels, rate, _, block_align, _, _, spb = fmt
    out = [[] for _ in range(channels)]
    for b in range(0, len(blocks), block_align):
        block = blocks[b:b + block_align]
        state = [list(struct.unpack_from("<hB", block, 4 * c)) for c in range(channels)]
        for c in range(channels):
            out[c].append(state[c][0])
        for g in range(4 * channels, len(block), 4 * channels):
            for c in range(channels):
                for byte in block[g + 4 * c:g + 4 * c + 4]:
                    for nibble in (byte & 15, byte >> 4):
                        s, i = state[c]
                        step = STEPS[i]
                        delta = (step >> 3) + (step if nibble & 4 else 0) + (step >> 1 if nibble & 2 else 0) + \
                            (step >> 2 if nibble & 1 else 0)
                        s = max(-32768, min(32767, s - delta if nibble & 8 else s + delta))
                        state[c] = [s, max(0, min(88, i + INDEX_SHIFT[nibble]))]
                        out[c].append(s)
    interleaved = [out[c][f] for f in range(frames) for c in range(channels)]
    return channels, rate, interleaved


def faithfulness(pcm, decoded, channels, block_align):
    """(SNR in dB, the largest step at a block join beyond the PCM's own step there, and the codec's
    error that one sample in a thousand exceeds; 16-bit units). A join that steps no further than
    the codec errs anywhere else is heard as nothing: a click would stand out of that."""
    signal = sum(s * s for s in pcm)
    errors = sorted(abs(a - b) for a, b in zip(pcm, decoded))
    noise = sum(e * e for e in errors)
    snr = 200.0 if noise == 0 else -200.0 if signal == 0 else 10 * math.log10(signal / noise)
    spb = per_block(block_align, channels)
    worst = 0
    for f in range(spb, len(pcm) // channels, spb):
        for c in range(channels):
            i, before = f * channels + c, (f - 1) * channels + c
            worst = max(worst, abs(decoded[i] - decoded[before]) - abs(pcm[i] - pcm[before]))
    return snr, worst, errors[len(errors) * 999 // 1000] if errors else 0


def pcm_wav(channels, rate, samples):
    """A 16-bit PCM WAV's bytes."""
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * 2 * channels, 2 * channels, 16)
    data = struct.pack("<%dh" % len(samples), *samples)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def stereo_sample():
    """Two seconds of stereo, the content having none: a chord on the left, a sweep on the right."""
    out = []
    for i in range(2 * 22050 + 123):
        t = i / 22050.0
        out.append(int(20000 * (0.6 * math.sin(2 * math.pi * 440 * t) + 0.4 * math.sin(2 * math.pi * 660 * t))))
        out.append(int(16000 * math.sin(2 * math.pi * (100 + 1000 * t) * t)))
    return pcm_wav(2, 22050, out)


def check(sounds):
    """Encodes and decodes every sound (and a stereo one of its own); fails unless each is whole (as
    many frames, the same rate), faithful (20 dB of signal over the codec's noise) and without clicks
    at the joins."""
    bad = []
    total_in = total_out = 0
    named = [(name, None) for name in sorted(os.listdir(sounds)) if name.endswith(".wav")]
    for name, made in named + [("(stereo sample)", stereo_sample())]:
        if made is None:
            with open(os.path.join(sounds, name), "rb") as f:
                data = f.read()
        else:
            data = made
        packed = encode(data)
        channels, rate, pcm = read_pcm(data)
        got_channels, got_rate, decoded = decode(packed)
        snr, join, error = faithfulness(pcm, decoded, channels, BLOCK_ALIGN[channels])
        if made is None:
            total_in += len(data)
            total_out += len(packed)
        ok = (got_channels, got_rate, len(decoded)) == (channels, rate, len(pcm)) and snr >= 20 and join <= error
        print("  %-16s %7d -> %6d bytes  SNR %5.1f dB  joins step %4d past the PCM, the codec errs %4d  %s"
              % (name, len(data), len(packed), snr, max(join, 0), error, "ok" if ok else "NOT FAITHFUL"))
        if not ok:
            bad.append(name)
    print("  the content's sounds: %d -> %d bytes" % (total_in, total_out))
    if bad:
        raise Failure("not faithful: " + ", ".join(bad))


def main(argv):
    if not argv or argv[0] != "check" or len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    try:
        check(argv[1] if len(argv) > 1 else os.path.join(root, "content", "sounds"))
    except Failure as e:
        print("web_adpcm: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
