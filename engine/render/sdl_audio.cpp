/*
 * Turns playing sources into stereo float samples and keeps a short stretch of them queued on an
 * SDL device. play() and play_one_shot() add entries to the voice list, stop() and forget() remove
 * them, and mix() moves each voice along its clip, sums them and drops the finished ones. pump()
 * drives this by asking mix() for just the frames the queue lacks. They share the voice list
 * without a lock, so the calls belong on one thread.
 */
#include "engine/render/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace tamburo {

namespace {

// Sound queued ahead of the device, in seconds: enough to ride over a slow frame.
constexpr double kQueueAhead = 0.08;

// Opens an output device on whatever audio driver is initialised; 0 when it fails.
SDL_AudioDeviceID open_device(SDL_AudioSpec& have) {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    // The last 0 allows no changes to the wanted format: SDL converts for the hardware itself, and
    // what is queued stays 48 kHz stereo floats.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(unsigned device, int rate, bool sound_on)
    : device_(device), rate_(rate), sound_on_(sound_on) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open() {
    SDL_AudioSpec have{};
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (SDL_AudioDeviceID dev = open_device(have)) {
            SDL_PauseAudioDevice(dev, 0);
            return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, have.freq, true));
        }
        // Copied before further SDL calls can replace the error text; both warnings below use it.
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        why = SDL_GetError();
    }
    // SDL does not fall back by itself: the dummy driver keeps the game's timing without a device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (SDL_AudioDeviceID dev = open_device(have)) {
            Log::warning("sound is off: no sound device (" + why + ")");
            SDL_PauseAudioDevice(dev, 0);
            // The dummy device still drains its queue, so pump() and mix() run as usual and only
            // sound_on() differs.
            return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(dev, have.freq, false));
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Log::warning("sound is off: no sound device (" + why + "), and SDL's dummy driver failed too (" + SDL_GetError() +
                 ")");
    return nullptr;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::without_device(int rate) {
    // A rate below 1 becomes 1 because mix() divides by it. Device 0 makes pump() return at once
    // and leaves the destructor nothing to close.
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(0, std::max(rate, 1), false));
}

SdlAudioBackend::~SdlAudioBackend() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioBackend::play(AudioSource& source) {
    // Dropping the source's old voice restarts the clip from its first frame and avoids doubling
    // it; its one-shots play on.
    stop(source);
    // A clip from a file is decoded the first time it plays.
    if (source.clip) source.clip->decode();
    if (source.clip) voices_.push_back({&source, source.clip, 0, source.volume(), false});
}

void SdlAudioBackend::stop(AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source && !v.one_shot; });
}

void SdlAudioBackend::play_one_shot(AudioSource& source, const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    clip->decode();
    voices_.push_back({&source, clip, 0, source.volume(), true});
}

// Volume and loop are read from the source at every mix.
void SdlAudioBackend::update(AudioSource&) {}

void SdlAudioBackend::forget(AudioSource& source) {
    // Unlike stop(), this drops one-shots too, since they also point at the source.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
}

void SdlAudioBackend::mix(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
    for (auto& v : voices_) {
        const AudioClip& clip = *v.clip;
        const int channels = std::clamp(clip.channels, 1, 2);
        const auto clip_frames = static_cast<long>(clip.samples.size() / channels);
        if (clip_frames == 0 || clip.sample_rate <= 0) {
            // A negative position marks the voice for removal after the loop, as erasing here
            // would break the iteration.
            v.position = -1;
            continue;
        }
        const float volume = v.one_shot ? v.volume : v.source->volume();
        const bool loop = !v.one_shot && v.source->loop;
        // Clip frames per output frame: a 24000 Hz clip mixed at 48000 steps by 0.5, so every
        // second output frame falls halfway between two clip frames.
        const double step = static_cast<double>(clip.sample_rate) / rate_;
        auto sample = [&](long frame, int channel) {
            return clip.samples[static_cast<std::size_t>(frame * channels + std::min(channel, channels - 1))];
        };
        for (int i = 0; i < frames; ++i) {
            if (v.position >= clip_frames) {
                if (!loop) {
                    v.position = -1;
                    break;
                }
                // Keeps the fraction past the end, so a loop stays in time: in a 100-frame clip,
                // 100.5 becomes 0.5.
                v.position = std::fmod(v.position, static_cast<double>(clip_frames));
            }
            const long a = static_cast<long>(v.position);
            // The last frame blends into frame 0 when looping; otherwise it blends with itself,
            // which avoids reading past the samples.
            const long b = a + 1 < clip_frames ? a + 1 : (loop ? 0 : a);
            const float t = static_cast<float>(v.position - static_cast<double>(a));
            for (int c = 0; c < 2; ++c) out[2 * i + c] += volume * (sample(a, c) + (sample(b, c) - sample(a, c)) * t);
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.position < 0; });
    // Several voices can add up to more than full volume.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SdlAudioBackend::pump() {
    if (!device_) return;
    const auto queued_frames = static_cast<long>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float)));
    // At 48000 Hz the target is 3840 frames; with 1000 still queued, 2840 are mixed now.
    const long wanted = static_cast<long>(kQueueAhead * rate_) - queued_frames;
    if (wanted <= 0) return;
    buffer_.resize(static_cast<std::size_t>(wanted) * 2);
    mix(buffer_.data(), static_cast<int>(wanted));
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace tamburo
