// WAV clips: a small RIFF reader for the PCM files in content/sounds/ and the
// IMA ADPCM copies of them that the browser build ships (a quarter of the bytes). Loading a
// clip reads only its chunk headers (the clip's length is known from them); the
// samples are read and converted when the clip is first played.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"

namespace tamburo {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembles the bytes by hand, low byte first, so neither host byte order nor alignment matters.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

constexpr std::uint16_t kFormatImaAdpcm = 0x11;
// An IMA ADPCM block starts with a header for each channel: its first sample
// (16 bits) and the step index (a byte and a reserved byte).
constexpr std::size_t kAdpcmHeaderBytes = 4;

// The frames `bytes` of IMA ADPCM hold in blocks of `block_align`: each block
// its header's sample, then two a byte (groups of four bytes a channel), a short
// last block as far as its whole groups reach.
std::size_t adpcm_frames(std::size_t bytes, int channels, std::size_t block_align) {
    const std::size_t header = kAdpcmHeaderBytes * channels;
    auto in_block = [&](std::size_t n) { return n < header ? 0 : 1 + (n - header) / header * 8; };
    return bytes / block_align * in_block(block_align) + in_block(bytes % block_align);
}

constexpr int kImaSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                               25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                               88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                               307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                               1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                               3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                               12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kImaIndexShift[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// One channel's decoder state: the last sample and the step index.
struct ImaChannel {
    int sample = 0, index = 0;
    float next(int nibble) {
        const int step = kImaSteps[index];
        int diff = step >> 3;
        if (nibble & 4) diff += step;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 1) diff += step >> 2;
        sample = std::clamp(nibble & 8 ? sample - diff : sample + diff, -32768, 32767);
        index = std::clamp(index + kImaIndexShift[nibble], 0, 88);
        return sample / 32768.0f;
    }
};

// `count` interleaved samples of IMA ADPCM into -1..1; false, and why, for a
// block whose header is out of range.
bool decode_adpcm(const std::uint8_t* data, std::size_t bytes, int channels, std::size_t block_align, std::size_t count,
                  std::vector<float>& out, std::string& why) {
    out.assign(count, 0.0f);
    const std::size_t header = kAdpcmHeaderBytes * channels;
    const std::size_t frames = count / channels;
    std::size_t frame = 0;
    for (std::size_t block = 0; frame < frames && block * block_align + header <= bytes; ++block) {
        const std::uint8_t* b = data + block * block_align;
        const std::size_t size = std::min(block_align, bytes - block * block_align);
        ImaChannel ch[2];
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* h = b + kAdpcmHeaderBytes * c;
            ch[c].sample = static_cast<std::int16_t>(u16(h));
            ch[c].index = h[2];
            if (ch[c].index > 88)
                return fail(why, "IMA ADPCM block " + std::to_string(block) + " has step index " +
                                     std::to_string(ch[c].index) + " (0 to 88)");
            out[frame * channels + c] = ch[c].sample / 32768.0f;
        }
        ++frame;
        // Then groups of four bytes, one channel's after the other's, each eight samples, the low nibble first.
        const std::size_t groups = (size - header) / kAdpcmHeaderBytes / channels;
        for (std::size_t g = 0; g < groups && frame < frames; ++g) {
            for (int c = 0; c < channels; ++c) {
                const std::uint8_t* word = b + header + (g * channels + c) * kAdpcmHeaderBytes;
                for (std::size_t k = 0; k < 8 && frame + k < frames; ++k) {
                    const int nibble = (word[k / 2] >> (k % 2 * 4)) & 0xF;
                    out[(frame + k) * channels + c] = ch[c].next(nibble);
                }
            }
            frame += 8;
        }
    }
    return true;
}

// The bytes of a WAV, in memory or in a file: `read` copies n bytes from `at` into out.
class Bytes {
public:
    virtual ~Bytes() = default;
    virtual bool read(std::size_t at, std::size_t n, std::uint8_t* out) = 0;
    std::size_t size = 0;
};

class MemoryBytes : public Bytes {
public:
    MemoryBytes(const std::uint8_t* data, std::size_t n) : data_(data) { size = n; }
    bool read(std::size_t at, std::size_t n, std::uint8_t* out) override {
        if (at > size || n > size - at) return false;
        std::memcpy(out, data_ + at, n);
        return true;
    }

private:
    const std::uint8_t* data_;
};

class FileBytes : public Bytes {
public:
    explicit FileBytes(const std::string& path) : f_(std::fopen(path.c_str(), "rb")) {
        if (f_ && std::fseek(f_, 0, SEEK_END) == 0) {
            const long end = std::ftell(f_);
            size = end > 0 ? static_cast<std::size_t>(end) : 0;
        }
    }
    ~FileBytes() override {
        if (f_) std::fclose(f_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    bool open() const { return f_ != nullptr; }
    bool read(std::size_t at, std::size_t n, std::uint8_t* out) override {
        if (at > size || n > size - at) return false;
        return std::fseek(f_, static_cast<long>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f_) == n;
    }

private:
    std::FILE* f_;
};

// What the chunk headers say: the format and where the samples lie.
struct Layout {
    int channels = 0, bits = 0;
    bool adpcm = false;
    std::uint32_t rate = 0;
    std::size_t data_offset = 0, data_bytes = 0;
    std::size_t block_align = 0;             // ADPCM: bytes a block
    std::optional<std::size_t> fact_frames;  // ADPCM: the frames the "fact" chunk counts
    // Whole frames only: a torn last frame (or ADPCM group) is left out, and an
    // ADPCM file's own count of frames, when it has one, is believed only as
    // far as its data reaches.
    std::size_t sample_count() const {
        if (!adpcm) {
            const std::size_t frame_bytes = static_cast<std::size_t>(channels) * (bits / 8);
            return data_bytes / frame_bytes * channels;
        }
        const std::size_t frames = adpcm_frames(data_bytes, channels, block_align);
        return (fact_frames ? std::min(*fact_frames, frames) : frames) * channels;
    }
};

// IMA ADPCM's format chunk: the block's size and how many frames it holds must agree.
bool read_adpcm_format(const std::uint8_t* fmt, std::size_t fmt_size, Layout& out, std::string& why) {
    out.adpcm = true;
    out.block_align = u16(fmt + 12);
    if (out.bits != 4) return fail(why, "IMA ADPCM of " + std::to_string(out.bits) + " bits (4 are supported)");
    if (out.channels != 1 && out.channels != 2)
        return fail(why, std::to_string(out.channels) + " channels (1 or 2 are supported)");
    if (fmt_size < 20) return fail(why, "the IMA ADPCM format chunk is too short");
    const std::size_t header = kAdpcmHeaderBytes * out.channels;
    if (out.block_align <= header || (out.block_align - header) % header != 0)
        return fail(why, "IMA ADPCM block alignment " + std::to_string(out.block_align) + " for " +
                             std::to_string(out.channels) + " channel(s)");
    const std::size_t said = u16(fmt + 18);
    const std::size_t frames = adpcm_frames(out.block_align, out.channels, out.block_align);
    if (said != frames)
        return fail(why, "the format chunk says " + std::to_string(said) + " samples a block of " +
                             std::to_string(out.block_align) + " bytes, which holds " + std::to_string(frames));
    return true;
}

bool read_layout(Bytes& bytes, Layout& out, std::string& why) {
    const std::size_t size = bytes.size;
    std::uint8_t head[12];
    if (size < 12 || !bytes.read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail(why, "not a RIFF/WAVE file");
    // The first 40 bytes of the format chunk are all it needs.
    std::uint8_t fmt[40];
    bool has_fmt = false, has_data = false;
    std::size_t fmt_size = 0;
    std::size_t at = 12;
    while (at + 8 <= size) {
        std::uint8_t chunk[8];
        if (!bytes.read(at, 8, chunk)) return fail(why, "the file cannot be read");
        std::size_t chunk_size = u32(chunk + 4);
        std::size_t body = at + 8;
        std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunk_size > available) return fail(why, "the format chunk runs past the end of the file");
            std::memset(fmt, 0, sizeof fmt);
            if (!bytes.read(body, std::min(chunk_size, sizeof fmt), fmt)) return fail(why, "the file cannot be read");
            has_fmt = true;
            fmt_size = chunk_size;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && chunk_size >= 4 && available >= 4) {
            std::uint8_t frames[4];
            if (!bytes.read(body, 4, frames)) return fail(why, "the file cannot be read");
            out.fact_frames = u32(frames);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streaming writers leave the size open (0xFFFFFFFF): take what the file holds.
            has_data = true;
            out.data_offset = body;
            out.data_bytes = chunk_size > available ? available : chunk_size;
            if (has_fmt) break;
        }
        if (chunk_size > available) break;
        at = body + chunk_size + (chunk_size & 1);  // chunks are padded to an even size
    }
    if (!has_fmt) return fail(why, "no format chunk");
    if (!has_data) return fail(why, "no data chunk");
    if (fmt_size < 16) return fail(why, "the format chunk is too short");

    std::uint16_t format = u16(fmt);
    out.channels = u16(fmt + 2);
    out.rate = u32(fmt + 4);
    out.bits = u16(fmt + 14);
    if (format == kFormatExtensible && fmt_size >= 26) format = u16(fmt + 24);  // the sub-format's first two bytes
    if (out.rate == 0 || out.rate > 384000) return fail(why, "sample rate " + std::to_string(out.rate));
    if (format == kFormatImaAdpcm) return read_adpcm_format(fmt, fmt_size, out, why);
    if (format != kFormatPcm) return fail(why, "format " + std::to_string(format) + " is not PCM or IMA ADPCM");
    if (out.channels != 1 && out.channels != 2)
        return fail(why, std::to_string(out.channels) + " channels (1 or 2 are supported)");
    if (out.bits != 8 && out.bits != 16)
        return fail(why, std::to_string(out.bits) + "-bit samples (8 or 16 are supported)");
    return true;
}

// `count` samples of `bits` bits into -1..1.
void convert(const std::uint8_t* samples, int bits, std::size_t count, std::vector<float>& out) {
    out.resize(count);
    if (bits == 8) {
        for (std::size_t i = 0; i < count; ++i) out[i] = (samples[i] - 128) / 128.0f;
    } else {
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(u16(samples + 2 * i)) / 32768.0f;
    }
}

std::shared_ptr<AudioClip> clip_of(const Layout& layout) {
    auto clip = std::make_shared<AudioClip>();
    clip->sample_rate = static_cast<int>(layout.rate);
    clip->channels = layout.channels;
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> decode_wav(const std::uint8_t* data, std::size_t size, std::string& why) {
    if (!data) {
        why = "not a RIFF/WAVE file";
        return nullptr;
    }
    MemoryBytes bytes(data, size);
    Layout layout;
    if (!read_layout(bytes, layout, why)) return nullptr;
    auto clip = clip_of(layout);
    const std::uint8_t* samples = data + layout.data_offset;
    if (!layout.adpcm) {
        convert(samples, layout.bits, layout.sample_count(), clip->samples);
    } else if (!decode_adpcm(samples, layout.data_bytes, layout.channels, layout.block_align, layout.sample_count(),
                             clip->samples, why)) {
        return nullptr;
    }
    return clip;
}

void AudioClip::decode() {
    if (!pending_) return;
    const Pending p = std::move(*pending_);
    pending_.reset();
    FileBytes file(p.file);
    std::vector<std::uint8_t> raw(p.bytes);
    if (!file.open() || !file.read(p.offset, raw.size(), raw.data())) {
        Log::error("cannot decode sound \"" + p.file + "\": the file cannot be read any more");
        return;
    }
    if (!p.adpcm) {
        convert(raw.data(), p.bits, p.count, samples);
        return;
    }
    std::string why;
    if (!decode_adpcm(raw.data(), raw.size(), p.channels, p.block_align, p.count, samples, why)) {
        samples.clear();
        Log::error("cannot decode sound \"" + p.file + "\": " + why);
    }
}

namespace {

std::shared_ptr<Asset> load_sound(const std::filesystem::path& file) {
    FileBytes bytes(file.string());
    if (!bytes.open()) {
        Log::error("cannot load sound \"" + file.string() + "\": no such file");
        return nullptr;
    }
    Layout layout;
    std::string why;
    if (!read_layout(bytes, layout, why)) {
        Log::error("cannot load sound \"" + file.string() + "\": " + why);
        return nullptr;
    }
    auto clip = clip_of(layout);
    if (layout.sample_count() == 0) {
        Log::warning("sound \"" + file.string() + "\" holds no samples");
    } else {
        AudioClip::Pending p;
        p.file = file.string();
        p.offset = layout.data_offset;
        p.count = layout.sample_count();
        // PCM: the bytes of those samples; ADPCM: every block they come from.
        p.bytes = layout.adpcm ? layout.data_bytes : p.count * static_cast<std::size_t>(layout.bits / 8);
        p.bits = layout.bits;
        p.adpcm = layout.adpcm;
        p.channels = layout.channels;
        p.block_align = layout.block_align;
        clip->decode_later(std::move(p));
    }
    return clip;
}

// Initialising this constant is what registers the loader.
const bool registered = AssetLoaders::add(AudioClip::kAssetKind, load_sound);

}  // namespace

}  // namespace tamburo
