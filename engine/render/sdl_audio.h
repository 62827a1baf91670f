#pragma once
// The desktop's sound: audio sources mixed on the main thread and queued to
// an SDL audio device (no mixing thread, nothing shared). Each source plays
// one clip at its own volume, looped or not; one-shots play over it at the
// volume the source had when they started. Clips of any rate are resampled.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace tamburo {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default sound device. With none (or when it fails) SDL's dummy
    // driver is opened instead and the log says once that sound is off.
    // nullptr only when not even that works (also logged).
    static std::unique_ptr<SdlAudioBackend> open();
    // A backend with no device at all, mixing at `rate` frames a second (tests).
    static std::unique_ptr<SdlAudioBackend> without_device(int rate = 48000);
    ~SdlAudioBackend() override;

    void play(AudioSource& source) override;
    void stop(AudioSource& source) override;
    void play_one_shot(AudioSource& source, const std::shared_ptr<AudioClip>& clip) override;
    void update(AudioSource& source) override;
    void forget(AudioSource& source) override;

    // Keeps the device's queue a few frames ahead (once a frame from the main loop).
    void pump();
    // Mixes the next `frames` stereo frames (left, right interleaved, -1..1) and advances.
    void mix(float* out, int frames);

    bool sound_on() const { return sound_on_; }
    int rate() const { return rate_; }
    std::size_t voices() const { return voices_.size(); }

private:
    SdlAudioBackend(unsigned device, int rate, bool sound_on);
    struct Voice {
        AudioSource* source;  // forgotten before the source goes away
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // in the clip's frames
        float volume = 1;     // one-shots: fixed when they start
        bool one_shot = false;
    };
    unsigned device_;
    int rate_;
    bool sound_on_;
    std::vector<Voice> voices_;
    std::vector<float> buffer_;
};

}  // namespace tamburo
