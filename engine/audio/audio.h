#pragma once
// Audio clips and sources. Clips load from content/sounds/ (WAV). The
// backend is the null one in headless runs (it keeps all state and timing)
// and SDL on the desktop.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/asset.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"

namespace tamburo {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "sound";
    int sample_rate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    float length() const {       // seconds
        return sample_rate > 0 && channels > 0 ? static_cast<float>(samples.size()) / (sample_rate * channels) : 0;
    }
};

class AudioSource : public Component {
    TAMBURO_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool play_on_awake = false;

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1
    void set_loop(bool l);
    void play();
    void stop();
    // Plays a clip over whatever the source plays; is_playing() does not count it.
    void play_one_shot(const std::shared_ptr<AudioClip>& c);
    // True from play() until stop(), or until a clip that does not loop has run its length
    // (unscaled time, as sound runs on while the game is paused).
    bool is_playing() const;
    // Seconds into the clip since play() (unscaled).
    double play_position() const;

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void on_disable() override;
    void on_destroy() override;

private:
    float volume_ = 1;
    bool playing_ = false;
    double started_at_ = 0;
};

}  // namespace tamburo
