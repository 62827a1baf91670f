#pragma once
// Audio clips and sources. Clips load from content/sounds/ (WAV: PCM of 8 or
// 16 bits, or IMA ADPCM, which the browser build ships; mono or stereo, any rate). The backend is the null one in
// headless runs (the sources keep all state and timing themselves) and SDL on the desktop.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/asset.h"
#include "engine/core/component.h"

namespace tamburo {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetKind = "sound";
    int sample_rate = 44100;
    int channels = 1;
    // Interleaved, -1..1: set directly for a clip made in memory, filled by decode()
    // for one from a file.
    std::vector<float> samples;
    float length() const {  // seconds
        return sample_rate > 0 && channels > 0 ? static_cast<float>(sample_count()) / (sample_rate * channels) : 0;
    }
    // The samples the clip holds, or will hold once decoded.
    std::size_t sample_count() const { return pending_ ? pending_->count : samples.size(); }

    // Reads and converts the file's samples on the first call: a clip is decoded when
    // first played, so a headless run, which plays nothing, never decodes. A file
    // that cannot be read any more is logged once and leaves no samples.
    void decode();
    // Where the samples of a clip from a file wait until decode(): `count`
    // samples in `bytes` bytes from byte `offset` of `file`, PCM of `bits` bits,
    // or IMA ADPCM (`adpcm`) in blocks of `block_align` bytes.
    struct Pending {
        std::string file;
        std::size_t offset = 0, count = 0, bytes = 0;
        int bits = 16;
        bool adpcm = false;
        int channels = 1;
        std::size_t block_align = 0;
    };
    void decode_later(Pending p) { pending_ = std::move(p); }

private:
    std::optional<Pending> pending_;
};

// Decodes the bytes of a WAV file. Returns nullptr and says why for anything
// that is not a well-formed WAV of one or two channels, PCM of 8 or 16 bits or
// IMA ADPCM.
std::shared_ptr<AudioClip> decode_wav(const std::uint8_t* data, std::size_t size, std::string& why);

class AudioSource : public Component {
    TAMBURO_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;           // set through set_loop() while playing, so the backend hears of it
    bool play_on_awake = false;  // plays every time the source becomes live

    float volume() const { return volume_; }
    void set_volume(float v);  // clamped to 0..1
    void set_loop(bool l);
    // Starts the clip from its beginning (again, if it already plays). A source
    // without a clip, or one that is not live, does not play (logged once).
    void play();
    void stop();
    // Plays a clip over whatever the source plays; is_playing() does not count it.
    void play_one_shot(const std::shared_ptr<AudioClip>& c);
    // True from play() until stop(), or until a clip that does not loop has run its length
    // (unscaled time, as sound runs on while the game is paused).
    bool is_playing() const;
    // Seconds into the clip since play() (unscaled); wraps round for a looping clip, 0 when stopped.
    double play_position() const;

    void reflect(Reflector& r) override;

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    double now() const;

    float volume_ = 1;
    bool playing_ = false;
    double started_at_ = 0;
};

}  // namespace tamburo
