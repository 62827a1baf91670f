// The desktop's sound: sources mixed at their volume, looped or not, clips
// resampled; without a sound device the game still starts, silently.
#include "engine/render/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

// A mono clip of `frames` samples, all `level`.
std::shared_ptr<AudioClip> flat_clip(int frames, float level, int rate = 48000) {
    auto clip = std::make_shared<AudioClip>();
    clip->sample_rate = rate;
    clip->channels = 1;
    clip->samples.assign(static_cast<std::size_t>(frames), level);
    return clip;
}

class SdlAudioTest : public EngineTest {
protected:
    AudioSource* source(std::shared_ptr<AudioClip> clip, float volume = 1, bool loop = false) {
        auto* s = scene->create("Speaker")->add_component<AudioSource>();
        s->clip = std::move(clip);
        s->set_volume(volume);
        s->loop = loop;
        return s;
    }
    // Mixes `frames` frames; returns the left channel.
    std::vector<float> mix(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        backend->mix(out.data(), frames);
        std::vector<float> left;
        for (int i = 0; i < frames; ++i) left.push_back(out[2 * i]);
        return left;
    }
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::without_device(48000);
};

TEST_F(SdlAudioTest, APlayingSourceSoundsAtItsVolume) {
    auto* s = source(flat_clip(1000, 0.8f), 0.5f);
    backend->play(*s);
    auto out = mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    s->set_volume(0.25f);  // read at every mix
    EXPECT_FLOAT_EQ(mix(10)[0], 0.2f);
    backend->stop(*s);
    EXPECT_FLOAT_EQ(mix(10)[0], 0);
}

TEST_F(SdlAudioTest, AClipThatDoesNotLoopEndsAndALoopingOneGoesRound) {
    auto* once = source(flat_clip(100, 0.5f));
    backend->play(*once);
    auto out = mix(150);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_FLOAT_EQ(out[100], 0);
    EXPECT_EQ(backend->voices(), 0u);

    auto* looped = source(flat_clip(100, 0.5f), 1, /*loop*/ true);
    backend->play(*looped);
    out = mix(350);
    EXPECT_FLOAT_EQ(out[349], 0.5f);
    EXPECT_EQ(backend->voices(), 1u);
}

TEST_F(SdlAudioTest, PlayingAgainStartsTheClipOverInsteadOfDoublingIt) {
    auto* s = source(flat_clip(100, 0.3f));
    backend->play(*s);
    mix(60);
    backend->play(*s);
    auto out = mix(90);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[89], 0.3f);  // 60 + 90 frames in, yet still sounding
    EXPECT_EQ(backend->voices(), 1u);
}

TEST_F(SdlAudioTest, AOneShotKeepsTheVolumeItStartedWithAndPlaysOverTheClip) {
    auto* s = source(flat_clip(1000, 0.2f), 1);
    backend->play(*s);
    backend->play_one_shot(*s, flat_clip(1000, 0.4f));
    s->set_volume(0.5f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.2f * 0.5f + 0.4f);
    backend->stop(*s);  // stops the clip, not the one-shot
    EXPECT_FLOAT_EQ(mix(1)[0], 0.4f);
    backend->forget(*s);  // the source is going away: everything of it goes
    EXPECT_EQ(backend->voices(), 0u);
}

TEST_F(SdlAudioTest, ClipsOfAnotherRateAreStretchedToTheDevicesRate) {
    auto* s = source(flat_clip(100, 0.5f, 24000));
    backend->play(*s);
    auto out = mix(250);
    EXPECT_FLOAT_EQ(out[199], 0.5f);
    EXPECT_FLOAT_EQ(out[200], 0);
}

TEST_F(SdlAudioTest, LoudMixesAreClippedNotWrapped) {
    for (int i = 0; i < 4; ++i) backend->play(*source(flat_clip(100, 0.9f)));
    EXPECT_FLOAT_EQ(mix(1)[0], 1);
}

TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameStartsSilentlyAndSaysSoOnce) {
    // A driver that cannot be had stands for a machine without sound.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto opened = SdlAudioBackend::open();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->sound_on());
    EXPECT_EQ(log.count("sound is off"), 1) << log.all();
    auto* s = source(flat_clip(48000, 0.5f));  // a second long
    opened->play(*s);
    opened->pump();  // queues a little of it to the dummy device
    EXPECT_EQ(opened->voices(), 1u);
}

}  // namespace
}  // namespace tamburo::test
