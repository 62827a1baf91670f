// IMA ADPCM WAV (the sounds the browser build ships): a known signal comes
// back within the codec's error, whole and without clicks at the block joins;
// torn data keeps what is whole; a header that lies is refused with a reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"
#include "support/wav_bytes.h"

namespace tamburo {
namespace {

namespace fs = std::filesystem;

using test::put16;
using test::put32;
using test::put_tag;

// --- a plain IMA ADPCM encoder, the test's own ------------------------------------

constexpr int kSteps[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                            25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                            88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                            307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                            1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                            3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                            12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int kShift[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct Coder {
    int sample = 0, index = 0;
    int nibble(int target) {
        int step = kSteps[index], diff = target - sample, code = 0;
        if (diff < 0) code = 8, diff = -diff;
        int delta = step >> 3;
        if (diff >= step) code |= 4, diff -= step, delta += step;
        if (diff >= step >> 1) code |= 2, diff -= step >> 1, delta += step >> 1;
        if (diff >= step >> 2) code |= 1, delta += step >> 2;
        sample = std::clamp(code & 8 ? sample - delta : sample + delta, -32768, 32767);
        index = std::clamp(index + kShift[code & 7], 0, 88);
        return code;
    }
};

struct AdpcmWav {
    int channels = 1;
    unsigned block_align = 256;
    std::vector<std::int16_t> pcm;  // interleaved
    int fact_extra = 0;             // added to the true count of frames in the "fact" chunk
    int said_per_block = 0;         // 0: the true samples a block
    unsigned bits = 4;
    bool short_format = false;  // a format chunk of 16 bytes (no count a block)
    int start_index = 32;       // the first block's step index (a step near the signal's own)
};

unsigned per_block(unsigned block_align, int channels) { return (block_align - 4 * channels) * 2 / channels + 1; }

// The WAV's bytes; `decoded` gets what a decoder must make of them, sample for sample.
std::vector<std::uint8_t> encode(const AdpcmWav& w, std::vector<float>* decoded = nullptr) {
    const std::size_t frames = w.pcm.size() / w.channels;
    const unsigned spb = per_block(w.block_align, w.channels);
    std::vector<std::uint8_t> data;
    std::vector<float> made(w.pcm.size());
    Coder coder[2];
    coder[0].index = coder[1].index = w.start_index;
    for (std::size_t start = 0; start < frames; start += spb) {
        const std::size_t n = std::min<std::size_t>(spb, frames - start);
        for (int c = 0; c < w.channels; ++c) {
            coder[c].sample = w.pcm[start * w.channels + c];  // each block starts on the exact sample
            made[start * w.channels + c] = coder[c].sample / 32768.0f;
            put16(data, static_cast<std::uint16_t>(coder[c].sample));
            data.push_back(static_cast<std::uint8_t>(coder[c].index));
            data.push_back(0);
        }
        // Groups of eight samples a channel; a short last block is padded to whole groups.
        for (std::size_t g = 1; g < n; g += 8) {
            for (int c = 0; c < w.channels; ++c) {
                std::uint8_t word[4] = {};
                for (std::size_t k = 0; k < 8; ++k) {
                    const std::size_t f = std::min(start + g + k, frames - 1);
                    word[k / 2] |= coder[c].nibble(w.pcm[f * w.channels + c]) << (k % 2 * 4);
                    if (start + g + k < frames) made[(start + g + k) * w.channels + c] = coder[c].sample / 32768.0f;
                }
                for (std::uint8_t byte : word) data.push_back(byte);
            }
        }
    }
    std::vector<std::uint8_t> b;
    put_tag(b, "RIFF");
    put32(b, 0);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, w.short_format ? 16 : 20);
    put16(b, 0x11);
    put16(b, w.channels);
    put32(b, 22050);
    put32(b, 22050 * w.block_align / spb);
    put16(b, w.block_align);
    put16(b, w.bits);
    if (!w.short_format) {
        put16(b, 2);
        put16(b, w.said_per_block ? w.said_per_block : spb);
    }
    put_tag(b, "fact");
    put32(b, 4);
    put32(b, static_cast<std::uint32_t>(frames + w.fact_extra));
    put_tag(b, "data");
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (decoded) *decoded = made;
    const auto riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return b;
}

constexpr std::size_t kDataAt = 12 + 28 + 12 + 8;  // RIFF header, format chunk, fact chunk, data header

std::vector<std::int16_t> tone(std::size_t frames, int channels, double amplitude) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const double t = i / 22050.0;
            // Left: a chord; right: a sweep with a hard edge every tenth of a second.
            const double v = c == 0 ? 0.6 * std::sin(2 * M_PI * 440 * t) + 0.4 * std::sin(2 * M_PI * 1250 * t)
                                    : std::sin(2 * M_PI * (200 + 3000 * t) * t) * (std::fmod(t, 0.1) < 0.05 ? 1 : 0.3);
            out.push_back(static_cast<std::int16_t>(std::lround(amplitude * 32767 * v)));
        }
    return out;
}

double snr_db(const std::vector<std::int16_t>& pcm, const std::vector<float>& got) {
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const double want = pcm[i] / 32768.0;
        signal += want * want;
        noise += (got[i] - want) * (got[i] - want);
    }
    if (noise == 0) return 200;
    return signal == 0 ? -200 : 10 * std::log10(signal / noise);
}

TEST(AdpcmClip, AKnownSignalComesBackWholeAndCloseWithoutClicksAtTheBlockJoins) {
    struct Case {
        const char* name;
        int channels;
        unsigned block_align;
        std::size_t frames;  // not a whole number of blocks: the last block is short
        double amplitude;
        double min_snr_db;
        int start_index = 32;
    };
    const Case cases[] = {
        {"mono, 256-byte blocks", 1, 256, 5000, 0.8, 20},
        {"mono, 1024-byte blocks, quiet", 1, 1024, 7000, 0.05, 20},
        {"stereo, 512-byte blocks", 2, 512, 6000, 0.7, 20},
        {"mono, one short block", 1, 512, 100, 0.5, 15},
        {"silence from the smallest step: silence exactly", 1, 256, 2000, 0, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdpcmWav w;
        w.channels = c.channels;
        w.block_align = c.block_align;
        w.start_index = c.start_index;
        w.pcm = tone(c.frames, c.channels, c.amplitude);
        std::vector<float> made;
        const auto bytes = encode(w, &made);
        std::string why;
        auto clip = decode_wav(bytes.data(), bytes.size(), why);
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sample_rate, 22050);
        // As many samples as the PCM it came from: the same length to the sample.
        ASSERT_EQ(clip->samples.size(), w.pcm.size());
        // The codec is exact arithmetic: the decoder makes what the encoder reckoned with, to the sample.
        EXPECT_EQ(clip->samples, made);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / 22050);
        EXPECT_GE(snr_db(w.pcm, clip->samples), c.min_snr_db);
        // Each block starts on its exact sample, so a join steps no further than the signal itself does.
        const std::size_t spb = per_block(c.block_align, c.channels);
        for (std::size_t f = spb; f < c.frames; f += spb)
            for (int ch = 0; ch < c.channels; ++ch) {
                const std::size_t i = f * c.channels + ch, before = i - c.channels;
                EXPECT_FLOAT_EQ(clip->samples[i], w.pcm[i] / 32768.0f) << "block start " << f;
                const float step = std::abs(clip->samples[i] - clip->samples[before]);
                const float signal_step = std::abs(w.pcm[i] - w.pcm[before]) / 32768.0f;
                EXPECT_LE(step, signal_step + 0.05f) << "join at frame " << f;
            }
    }
}

TEST(AdpcmClip, TornDataKeepsTheWholeGroupsThere) {
    AdpcmWav w;
    w.block_align = 256;  // 505 frames a block
    w.pcm = tone(1200, 1, 0.5);
    const auto whole = encode(w);
    struct Case {
        const char* name;
        std::size_t cut;     // bytes left out at the end of the file
        std::size_t frames;  // what is left
    };
    // The data: blocks of 256 bytes, 256 and 100 (the last short: its header and 24 groups for 189 frames).
    const Case cases[] = {
        {"whole", 0, 1200},
        {"the last group torn", 3, 505 + 505 + 1 + 23 * 8},
        {"the last block cut inside its header", 100 - 2, 1010},
        {"the second block cut after one group", 100 + 256 - 8, 505 + 1 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes(whole.begin(), whole.end() - static_cast<long>(c.cut));
        std::string why;
        auto clip = decode_wav(bytes.data(), bytes.size(), why);
        ASSERT_TRUE(clip) << why;
        ASSERT_EQ(clip->samples.size(), c.frames);
        EXPECT_GE(snr_db(std::vector<std::int16_t>(w.pcm.begin(), w.pcm.begin() + c.frames), clip->samples), 20);
    }
}

TEST(AdpcmClip, AHeaderThatLiesIsRefusedAndSaysWhy) {
    const auto pcm = tone(1000, 1, 0.5);
    auto with = [&](auto change) {
        AdpcmWav w;
        w.pcm = pcm;
        change(w);
        return encode(w);
    };
    auto bad_index = with([](AdpcmWav&) {});
    bad_index[kDataAt + 256 + 2] = 95;  // the second block's step index
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a block of one header", with([](AdpcmWav& w) { w.block_align = 4; }), "block alignment 4"},
        {"a block of no whole group", with([](AdpcmWav& w) { w.block_align = 258; }), "block alignment 258"},
        {"stereo blocks of half a group", with([](AdpcmWav& w) {
             w.channels = 2;
             w.pcm = tone(500, 2, 0.5);
             w.block_align = 260;
         }),
         "block alignment 260"},
        {"a count a block the block cannot hold", with([](AdpcmWav& w) { w.said_per_block = 1017; }),
         "says 1017 samples a block of 256 bytes, which holds 505"},
        {"3-bit ADPCM", with([](AdpcmWav& w) { w.bits = 3; }), "3 bits"},
        {"no count a block", with([](AdpcmWav& w) { w.short_format = true; }), "format chunk is too short"},
        {"a step index past the table", bad_index, "block 1 has step index 95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decode_wav(c.bytes.data(), c.bytes.size(), why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // A "fact" chunk counting more frames than the data holds is believed as far as the data goes.
    const auto long_fact = with([](AdpcmWav& w) { w.fact_extra = 100000; });
    std::string why;
    auto clip = decode_wav(long_fact.data(), long_fact.size(), why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->samples.size(), 1002u);  // the last block's padding of two samples is all there is to go on
}

TEST(AdpcmClip, TheSoundLoaderReadsTheHeadersAndDecodesOnTheFirstPlay) {
    const fs::path dir = fs::temp_directory_path() / ("tamburo_adpcm_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    AdpcmWav w;
    w.channels = 2;
    w.block_align = 512;
    w.pcm = tone(3000, 2, 0.6);
    auto good = encode(w);
    write("tune.wav", good);
    good[kDataAt + 512 + 4 + 2] = 120;  // the second block's right channel
    write("broken.wav", good);
    Log::set_echo(false);
    std::vector<std::string> lines;
    const int sink = Log::add_sink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    {
        ContentAssets assets(dir);
        auto tune = std::dynamic_pointer_cast<AudioClip>(assets.load("sound", "sounds/tune.wav"));
        ASSERT_TRUE(tune);
        EXPECT_TRUE(tune->samples.empty());
        EXPECT_EQ(tune->sample_count(), w.pcm.size());
        EXPECT_FLOAT_EQ(tune->length(), 3000.0f / 22050);
        tune->decode();
        ASSERT_EQ(tune->samples.size(), w.pcm.size());
        EXPECT_GE(snr_db(w.pcm, tune->samples), 20);

        // Its headers are sound, so it loads; its samples are refused when it first plays, and it stays silent.
        auto broken = std::dynamic_pointer_cast<AudioClip>(assets.load("sound", "sounds/broken.wav"));
        ASSERT_TRUE(broken);
        broken->decode();
        EXPECT_TRUE(broken->samples.empty());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("cannot decode sound"), std::string::npos) << lines.back();
        EXPECT_NE(lines.back().find("step index 120"), std::string::npos) << lines.back();
    }
    Log::remove_sink(sink);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tamburo
