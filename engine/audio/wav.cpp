// WAV clips: a small RIFF reader for the PCM files in content/sounds/. Loading a
// clip reads only its chunk headers (the clip's length is known from them); the
// samples are read and converted when the clip is first played.
#include <cstdio>
#include <cstring>

#include "engine/audio/audio.h"
#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"

namespace tamburo {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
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
    std::uint32_t rate = 0;
    std::size_t data_offset = 0, data_bytes = 0;
    // Whole frames only: a torn last frame is left out.
    std::size_t sample_count() const {
        const std::size_t frame_bytes = static_cast<std::size_t>(channels) * (bits / 8);
        return data_bytes / frame_bytes * channels;
    }
};

bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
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
    if (format != kFormatPcm) return fail(why, "format " + std::to_string(format) + " is not PCM");
    if (out.channels != 1 && out.channels != 2)
        return fail(why, std::to_string(out.channels) + " channels (1 or 2 are supported)");
    if (out.bits != 8 && out.bits != 16)
        return fail(why, std::to_string(out.bits) + "-bit samples (8 or 16 are supported)");
    if (out.rate == 0 || out.rate > 384000) return fail(why, "sample rate " + std::to_string(out.rate));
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
    convert(data + layout.data_offset, layout.bits, layout.sample_count(), clip->samples);
    return clip;
}

void AudioClip::decode() {
    if (!pending_) return;
    const Pending p = std::move(*pending_);
    pending_.reset();
    FileBytes file(p.file);
    std::vector<std::uint8_t> raw(p.count * static_cast<std::size_t>(p.bits / 8));
    if (!file.open() || !file.read(p.offset, raw.size(), raw.data())) {
        Log::error("cannot decode sound \"" + p.file + "\": the file cannot be read any more");
        return;
    }
    convert(raw.data(), p.bits, p.count, samples);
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
        clip->decode_later({file.string(), layout.data_offset, layout.sample_count(), layout.bits});
    }
    return clip;
}

const bool registered = AssetLoaders::add(AudioClip::kAssetKind, load_sound);

}  // namespace

}  // namespace tamburo
