// Audio: WAV clips decode exactly or are refused with a reason; sources play
// for their clip's length on the unscaled clock, loop, clamp their volume.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/asset_loaders.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "support/wav_bytes.h"

namespace tamburo {
namespace {

namespace fs = std::filesystem;

using test::put16;
using test::put32;
using test::put_tag;

// Builds WAV files byte by byte, decodes them directly or through the content loader, and plays
// clips on a source that an engine ticks. The decoding half feeds make_wav() output to
// decode_wav(), or writes it to a temporary folder, where loading reads the headers and decode()
// reads the samples later. The playing half skips files: silent_clip() hands over ready samples,
// and time passes only when a test ticks the engine. The last test swaps in a backend that records
// its calls, so their order can be compared. Log lines are caught by a sink where the wording or
// the number of messages matters.
struct WavLayout {
    // The tests fill this struct by position, as in {1, 2, 44100, 8, data, true}, so the order of
    // the fields is part of its use: a new one belongs at the end, with a default.
    unsigned format = 1;
    unsigned channels = 1;
    std::uint32_t rate = 8000;
    unsigned bits = 16;
    std::vector<std::uint8_t> data;  // raw sample bytes
    bool extra_chunk = false;        // a "LIST" chunk of odd size before the data
};

std::vector<std::uint8_t> make_wav(const WavLayout& s) {
    std::vector<std::uint8_t> b;
    put_tag(b, "RIFF");
    put32(b, 0);  // patched below
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put32(b, 16);
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    // Bytes a second, then bytes a frame: 16-bit stereo at 22050 Hz gives 88200 and 4. Both follow
    // from the other fields, so a case that is to be refused differs only in the field it sets.
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, s.channels * s.bits / 8);
    put16(b, s.bits);
    if (s.extra_chunk) {
        put_tag(b, "LIST");
        // The size says 3 while four bytes follow, as RIFF pads odd chunks to an even length
        // without counting the pad. A reader that skips only three bytes looks for the data chunk
        // one byte too early.
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    put_tag(b, "data");
    put32(b, static_cast<std::uint32_t>(s.data.size()));
    b.insert(b.end(), s.data.begin(), s.data.end());
    // The RIFF size leaves out its own tag and size field, hence the 8. It can be known only once
    // every chunk is in place: three 16-bit mono samples make a file of 50 bytes and a size of 42.
    std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);  // little-endian build machines
    return b;
}

std::vector<std::uint8_t> pcm16(std::initializer_list<int> values) {
    std::vector<std::uint8_t> b;
    // Narrowing to 16 signed bits first and then to unsigned keeps the two's complement pattern:
    // -16384 is written as 0xC000.
    for (int v : values) put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return b;
}

// A mono 16-bit clip of `seconds` length at 1000 Hz.
std::shared_ptr<AudioClip> silent_clip(float seconds) {
    // The samples are filled in here, so the clip needs no file and no decode(). At 1000 Hz mono
    // one sample is one millisecond: 0.5 seconds makes 500. The path names no real file; the
    // one-shot test counts by it.
    auto c = std::make_shared<AudioClip>();
    c->sample_rate = 1000;
    c->channels = 1;
    c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.0f);
    c->path = "sounds/test.wav";
    return c;
}

// Collects log lines from construction to destruction, so where a test declares it decides which
// messages count. The sink holds a pointer to this object, which must therefore stay where it was
// built: a copy or a move would leave the sink writing to the old one. Echo stays off afterwards.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() {
        Log::set_echo(false);
        id = Log::add_sink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    // Runs before the members are destroyed, so the sink is gone before the vector it writes to.
    ~LogCapture() { Log::remove_sink(id); }
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// --- decoding ----------------------------------------------------------------------

TEST(WavClip, DecodesPcmSamplesChannelsAndRate) {
    struct Case {
        const char* name;
        WavLayout layout;
        int channels;
        int rate;
        std::vector<float> samples;
    };
    // 16-bit samples are signed and divided by 32768, so 16384 becomes 0.5 and 32767 stays just
    // under 1. 8-bit samples are unsigned with silence at 128: 192 becomes (192 - 128) / 128 =
    // 0.5, and 0 becomes -1.
    const Case cases[] = {
        {"16-bit mono", {1, 1, 8000, 16, pcm16({0, 16384, -32768, 32767})}, 1, 8000, {0, 0.5f, -1, 32767 / 32768.0f}},
        {"16-bit stereo", {1, 2, 22050, 16, pcm16({-16384, 16384, 0, 8192})}, 2, 22050, {-0.5f, 0.5f, 0, 0.25f}},
        {"8-bit mono", {1, 1, 11025, 8, {128, 255, 0, 192}}, 1, 11025, {0, 127 / 128.0f, -1, 0.5f}},
        {"8-bit stereo, odd extra chunk",
         {1, 2, 44100, 8, {128, 64, 0, 255}, true},
         2,
         44100,
         {0, -0.5f, -1, 127 / 128.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = make_wav(c.layout);
        std::string why;
        auto clip = decode_wav(bytes.data(), bytes.size(), why);
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sample_rate, c.rate);
        ASSERT_EQ(clip->samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->samples[i], c.samples[i]) << i;
    }
}

TEST(WavClip, LengthCountsFramesNotSamples) {
    WavLayout s;
    s.channels = 2;
    s.rate = 1000;
    // Two channels of two bytes for 500 frames: 2000 bytes, 1000 samples. At 1000 frames a second
    // that lasts 0.5 seconds; dividing the samples by the rate would give 1.
    s.data = std::vector<std::uint8_t>(2 * 2 * 500, 0);  // 500 stereo frames
    auto bytes = make_wav(s);
    std::string why;
    auto clip = decode_wav(bytes.data(), bytes.size(), why);
    ASSERT_TRUE(clip) << why;
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
}

TEST(WavClip, RefusesWhatItCannotPlayAndSaysWhy) {
    auto good = make_wav({1, 1, 8000, 16, pcm16({1, 2, 3})});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* why;
    };
    // Each case looks for a fragment of the reason, so a refusal on other grounds fails too. The
    // text is twelve bytes, as long as a RIFF header, so its length alone does not give it away.
    // The good file has its format chunk in bytes 12 to 35: cut at 36 it ends before the data
    // chunk, cut at 24 only four of the sixteen format bytes remain.
    std::vector<Case> cases = {
        {"empty", {}, "RIFF"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "RIFF"},
        {"24-bit", make_wav({1, 1, 8000, 24, {0, 0, 0}}), "24-bit"},
        {"float samples", make_wav({3, 1, 8000, 32, {0, 0, 0, 0}}), "not PCM"},
        {"three channels", make_wav({1, 3, 8000, 16, pcm16({0, 0, 0})}), "3 channels"},
        {"no data chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
        {"cut inside the format chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 24), "format chunk"},
        {"zero rate", make_wav({1, 1, 0, 16, pcm16({0})}), "sample rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decode_wav(c.bytes.data(), c.bytes.size(), why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST(WavClip, ADataChunkCutShortKeepsTheWholeFramesThere) {
    auto bytes = make_wav({1, 2, 8000, 16, pcm16({1, 2, 3, 4, 5, 6})});
    // Nine of the twelve data bytes remain while the chunk header still says twelve. Two whole
    // frames of four bytes fit, which makes four samples; the ninth byte is dropped.
    bytes.resize(bytes.size() - 3);  // the last frame loses three of its four bytes
    std::string why;
    auto clip = decode_wav(bytes.data(), bytes.size(), why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->samples.size(), 4u);
}

class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when tests run at the same
        // time, since TearDown() deletes the whole folder.
        dir_ = fs::temp_directory_path() / ("tamburo_audio_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "sounds");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the bytes can be read
        // back at once. Writing a name again replaces the file's content.
        std::ofstream(dir_ / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
};

TEST_F(SoundFiles, TheSoundLoaderReadsAWavByItsContentPath) {
    write("beep.wav", make_wav({1, 1, 8000, 16, pcm16({100, 200})}));
    ContentAssets assets(dir_);
    auto clip = std::dynamic_pointer_cast<AudioClip>(assets.load("sound", "sounds/beep.wav"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, "sounds/beep.wav");
    EXPECT_EQ(clip->name, "beep");
    // Loading reads the headers only: the length is known, the samples wait for the first play.
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_EQ(clip->sample_count(), 2u);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);
    clip->decode();
    ASSERT_EQ(clip->samples.size(), 2u);
    EXPECT_FLOAT_EQ(clip->samples[1], 200 / 32768.0f);
    // The same length as before decode(): first reckoned from the headers, now with the samples
    // there.
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 8000);
}

TEST_F(SoundFiles, ASoundGoneBeforeItsFirstPlayIsLoggedAndStaysSilent) {
    write("beep.wav", make_wav({1, 1, 8000, 16, pcm16({100, 200})}));
    ContentAssets assets(dir_);
    auto clip = std::dynamic_pointer_cast<AudioClip>(assets.load("sound", "sounds/beep.wav"));
    ASSERT_TRUE(clip);
    // Replaces the file between load and first play with four bytes that no longer make a WAV. The
    // capture starts after this, so only lines from decode() are counted.
    write("beep.wav", {'R', 'I', 'F', 'F'});
    LogCapture log;
    clip->decode();
    EXPECT_TRUE(log.has("cannot decode sound")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_TRUE(clip->samples.empty());
    clip->decode();  // told once
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SoundFiles, AMalformedWavLogsAndYieldsNoClip) {
    // A complete RIFF header whose size of 4 covers just the WAVE tag: the file is well formed up
    // to there and then has no chunks, which is the reason the log must give.
    write("broken.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    LogCapture log;
    ContentAssets assets(dir_);
    EXPECT_FALSE(assets.load("sound", "sounds/broken.wav"));
    EXPECT_TRUE(log.has("cannot load sound")) << (log.lines.empty() ? "" : log.lines.back());
    EXPECT_TRUE(log.has("broken.wav"));
    EXPECT_TRUE(log.has("no format chunk"));
    EXPECT_FALSE(assets.load("sound", "sounds/missing.wav"));
    EXPECT_TRUE(log.has("no such file"));
}

TEST(GameSounds, EveryGeneratedSoundLoadsAsShortMonoAt22050Hz) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    const char* names[] = {"jump",   "attack",      "barrel",     "eat",  "life",      "death",
                           "finish", "stage_music", "menu_music", "wolf", "helicopter"};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        // Nothing here calls decode(), so the checks rest on the rate, the channels and the length
        // that a loaded clip reports.
        auto clip =
            std::dynamic_pointer_cast<AudioClip>(engine.assets().load("sound", std::string("sounds/") + n + ".wav"));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sample_rate, 22050);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->length(), 0.1f);
        EXPECT_LT(clip->length(), 10.0f);
    }
}

// --- sources -----------------------------------------------------------------------

class AudioSources : public ::testing::Test {
protected:
    void SetUp() override { Log::set_echo(false); }
    void run(float seconds) {
        // Ticks in whole steps, rounding a part step up. The small margin absorbs the float error
        // of adding 0.05 again and again: without it run(0.4f) could take a ninth tick when the
        // sum lands just under 0.4.
        for (float t = 0; t < seconds - 1e-4f; t += kDt) engine.tick(kDt);
    }
    static constexpr float kDt = 0.05f;
    // The members below are initialised in this order, each from the one before: engine, scene,
    // object, source. Moving one up would use another before it exists. All of them are built
    // before SetUp() runs.
    Engine engine{{TAMBURO_CONTENT_DIR, "", 1, true}};
    Scene& scene = engine.start_empty_scene();
    Object* obj = scene.create("Speaker");
    AudioSource* source = obj->add_component<AudioSource>();
};

TEST_F(AudioSources, AClipThatDoesNotLoopStopsPlayingAfterItsLengthEvenWhileTheGameIsPaused) {
    source->clip = silent_clip(0.5f);
    engine.time.time_scale = 0;  // sound runs on the unscaled clock
    source->play();
    EXPECT_TRUE(source->is_playing());
    run(0.4f);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->play_position(), 0.4, 1e-3);
    // Eleven ticks in all reach 0.55 seconds, clearly past the end at 0.5, so rounding at the
    // exact end cannot decide the result.
    run(0.15f);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(source->play_position(), 0);
}

TEST_F(AudioSources, PlayAgainRestartsTheClipFromItsBeginning) {
    source->clip = silent_clip(0.5f);
    source->play();
    run(0.4f);
    source->play();
    // Without the restart the clip would have ended at 0.5 of these 0.8 seconds. Still playing, at
    // 0.4, shows that the second play() went back to the start.
    run(0.4f);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->play_position(), 0.4, 1e-3);
}

TEST_F(AudioSources, ALoopingClipPlaysOnUntilStoppedAndEndsItsRoundWhenTheLoopIsCleared) {
    source->clip = silent_clip(0.5f);
    source->set_loop(true);
    source->play();
    // Two full rounds of 0.5 seconds and 0.2 into the third.
    run(1.2f);
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->play_position(), 0.2, 1e-3);
    // Cleared in the third round: the clip plays that round to its end, then stops.
    source->set_loop(false);
    EXPECT_TRUE(source->is_playing());
    // From 0.2 to 0.45, still inside the round; the next 0.1 passes its end at 0.5.
    run(0.25f);
    EXPECT_TRUE(source->is_playing());
    run(0.1f);
    EXPECT_FALSE(source->is_playing());

    source->set_loop(true);
    source->play();
    run(2.0f);
    source->stop();
    EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSources, VolumeStaysWithinZeroAndOne) {
    struct Case {
        float set, expect;
    } cases[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-0.5f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto c : cases) {
        source->set_volume(c.set);
        EXPECT_FLOAT_EQ(source->volume(), c.expect) << c.set;
    }
}

TEST_F(AudioSources, OneShotsDoNotCountAsPlayingButReachTheBackend) {
    // The engine's own backend here must be the null one, which keeps a count of one-shots by clip
    // path. The same clip played twice counts twice.
    auto* null_backend = dynamic_cast<NullAudioBackend*>(&engine.audio());
    ASSERT_TRUE(null_backend);
    auto clip = silent_clip(0.2f);
    source->play_one_shot(clip);
    source->play_one_shot(clip);
    EXPECT_FALSE(source->is_playing());
    EXPECT_EQ(null_backend->one_shots("sounds/test.wav"), 2);
}

TEST_F(AudioSources, PlayingWithoutAClipLogsOnceAndPlaysNothing) {
    LogCapture log;
    source->play();
    source->play();
    EXPECT_FALSE(source->is_playing());
    // Two calls to play() but one line, and it must name the object so that the source can be
    // found.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Speaker"), std::string::npos);
}

TEST_F(AudioSources, DeactivatingStopsTheSoundAndPlayOnAwakePlaysOnEveryActivation) {
    source->clip = silent_clip(5);
    source->play_on_awake = true;
    // The flag is set on a source that is already live, so the object is switched off and on to
    // give it a fresh activation. No tick runs in this test, so the five-second clip cannot end by
    // itself.
    obj->set_active(false);
    obj->set_active(true);
    EXPECT_TRUE(source->is_playing());
    obj->set_active(false);
    EXPECT_FALSE(source->is_playing());
    source->play();  // not live: refused
    EXPECT_FALSE(source->is_playing());
}

// What the backend hears: the desktop mixer relies on these calls.
class RecordingBackend : public AudioBackend {
public:
    // Calls in the order they arrive. A volume update also notes the volume read from the source
    // at that moment, cut to three characters (0.500000 becomes 0.5), so the new value must be in
    // place before the backend is told.
    std::vector<std::string> calls;
    void play(AudioSource&) override { calls.push_back("play"); }
    void stop(AudioSource&) override { calls.push_back("stop"); }
    void play_one_shot(AudioSource&, const std::shared_ptr<AudioClip>&) override { calls.push_back("one-shot"); }
    void update(AudioSource& s) override { calls.push_back("update " + std::to_string(s.volume()).substr(0, 3)); }
    void forget(AudioSource&) override { calls.push_back("forget"); }
};

TEST(AudioBackendCalls, TheBackendHearsEveryChangeAndForgetsADestroyedSource) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    auto backend = std::make_unique<RecordingBackend>();
    // The plain pointer is taken before ownership moves to the engine and is good only while the
    // engine keeps this backend. The swap comes before the source is created, so the recorder
    // hears it from its first call.
    auto* rec = backend.get();
    engine.set_audio(std::move(backend));
    Scene& scene = engine.start_empty_scene();
    Object* o = scene.create("Music");
    auto* s = o->add_component<AudioSource>();
    s->clip = silent_clip(1);
    s->play();
    s->set_volume(0.5f);
    s->set_volume(0.5f);  // unchanged: nothing to tell
    s->play_one_shot(s->clip);
    s->stop();
    o->destroy();
    // The list is compared only after a tick has followed destroy(). That tick adds no update: the
    // one expected comes from the change of volume.
    engine.tick(0.02f);
    std::vector<std::string> expect = {"play", "update 0.5", "one-shot", "stop", "forget"};
    EXPECT_EQ(rec->calls, expect);
}

}  // namespace
}  // namespace tamburo
