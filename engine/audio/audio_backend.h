#pragma once
// Where audio sources' sound goes; the engine owns one backend.
//
// A backend reads everything it mixes from the source itself: clip(), volume(),
// loop, is_playing() and play_position(). The source tells it when something
// changes; the backend never changes a source.
#include <map>
#include <memory>
#include <string>

namespace tamburo {

class AudioClip;
class AudioSource;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // The source (re)starts its clip from the beginning.
    virtual void play(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
    // A clip over whatever the source plays, at the source's volume at this moment; not looped.
    virtual void play_one_shot(AudioSource& source, const std::shared_ptr<AudioClip>& clip) = 0;
    // Volume or loop changed (playing or not).
    virtual void update(AudioSource& source) = 0;
    // The source is being destroyed: drop every reference to it, one-shots included.
    virtual void forget(AudioSource& source) = 0;
};

// Headless: no sound at all. The sources keep their own state and timing (by
// the game's unscaled clock); this only counts one-shots, for tests and traces.
class NullAudioBackend : public AudioBackend {
public:
    void play(AudioSource&) override {}
    void stop(AudioSource&) override {}
    void play_one_shot(AudioSource& source, const std::shared_ptr<AudioClip>& clip) override;
    void update(AudioSource&) override {}
    void forget(AudioSource&) override {}

    // One-shots played so far, by clip path ("sounds/jump.wav").
    int one_shots(const std::string& clip_path) const;
    int one_shot_total() const { return total_; }

private:
    std::map<std::string, int> one_shots_;
    int total_ = 0;
};

}  // namespace tamburo
