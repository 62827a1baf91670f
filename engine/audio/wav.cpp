// WAV clips: a small RIFF reader for the PCM files in content/sounds/.
#include <cstring>
#include <fstream>
#include <iterator>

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

std::shared_ptr<AudioClip> fail(std::string& why, std::string text) {
    why = std::move(text);
    return nullptr;
}

}  // namespace

// Walks the chunks to find format and data in either order, then checks the format, then converts
// to floats. The checks come before any sample is read, because the divisions and offsets below
// depend on them.
std::shared_ptr<AudioClip> decode_wav(const std::uint8_t* data, std::size_t size, std::string& why) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return fail(why, "not a RIFF/WAVE file");
    const std::uint8_t* fmt = nullptr;
    std::size_t fmt_size = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t samples_size = 0;
    std::size_t at = 12;
    // A chunk header takes 8 bytes; fewer left over ends the walk, which also keeps the
    // subtraction for available from wrapping.
    while (at + 8 <= size) {
        const std::uint8_t* chunk = data + at;
        std::size_t chunk_size = u32(chunk + 4);
        std::size_t body = at + 8;
        std::size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunk_size > available) return fail(why, "the format chunk runs past the end of the file");
            fmt = data + body;
            fmt_size = chunk_size;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streaming writers leave the size open (0xFFFFFFFF): take what the file holds.
            samples = data + body;
            samples_size = chunk_size > available ? available : chunk_size;
            // With the format known nothing more is needed; if the data comes first, the walk goes
            // on to look for the format.
            if (fmt) break;
        }
        // Tested before the addition, so a huge open size never moves the offset.
        if (chunk_size > available) break;
        // A 5-byte body at 20 ends at 25, so the next header is at 26.
        at = body + chunk_size + (chunk_size & 1);  // chunks are padded to an even size
    }
    if (!fmt) return fail(why, "no format chunk");
    if (!samples) return fail(why, "no data chunk");
    // The bit depth is read from bytes 14 and 15.
    if (fmt_size < 16) return fail(why, "the format chunk is too short");

    std::uint16_t format = u16(fmt);
    int channels = u16(fmt + 2);
    std::uint32_t rate = u32(fmt + 4);
    int bits = u16(fmt + 14);
    if (format == kFormatExtensible && fmt_size >= 26) format = u16(fmt + 24);  // the sub-format's first two bytes
    if (format != kFormatPcm) return fail(why, "format " + std::to_string(format) + " is not PCM");
    if (channels != 1 && channels != 2) return fail(why, std::to_string(channels) + " channels (1 or 2 are supported)");
    if (bits != 8 && bits != 16) return fail(why, std::to_string(bits) + "-bit samples (8 or 16 are supported)");
    // The upper bound also keeps the cast to int below in range.
    if (rate == 0 || rate > 384000) return fail(why, "sample rate " + std::to_string(rate));

    std::size_t frame_bytes = static_cast<std::size_t>(channels) * (bits / 8);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2 frames
    // and the last 2 bytes are dropped.
    std::size_t frames = samples_size / frame_bytes;
    auto clip = std::make_shared<AudioClip>();
    clip->sample_rate = static_cast<int>(rate);
    clip->channels = channels;
    clip->samples.resize(frames * channels);
    if (bits == 8) {
        // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0, 255 gives about 0.992.
        for (std::size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = (samples[i] - 128) / 128.0f;
    } else {
        // 16-bit samples are signed, so the cast turns 0x8000 into -32768, which gives -1.
        for (std::size_t i = 0; i < clip->samples.size(); ++i)
            clip->samples[i] = static_cast<std::int16_t>(u16(samples + 2 * i)) / 32768.0f;
    }
    return clip;
}

namespace {

std::shared_ptr<Asset> load_sound(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("cannot load sound \"" + file.string() + "\": no such file");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = decode_wav(bytes.data(), bytes.size(), why);
    if (!clip) {
        Log::error("cannot load sound \"" + file.string() + "\": " + why);
        return nullptr;
    }
    // A warning only: the empty clip is still returned, with a length of 0.
    if (clip->samples.empty()) Log::warning("sound \"" + file.string() + "\" holds no samples");
    return clip;
}

// Initialising this constant is what registers the loader.
const bool registered = AssetLoaders::add(AudioClip::kAssetKind, load_sound);

}  // namespace

}  // namespace tamburo
