#pragma once
// Where audio sources' sound goes; the engine owns one backend.
#include <memory>

namespace tamburo {

class AudioClip;
class AudioSource;

// Where sources' sound goes. The engine owns one.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual void play_one_shot(AudioSource& source, const std::shared_ptr<AudioClip>& clip) = 0;
    // Volume or loop changed while playing.
    virtual void update(AudioSource& source) = 0;
    virtual void forget(AudioSource& source) = 0;
};

// Keeps state only: what plays, and for how long (by the game clock).
class NullAudioBackend : public AudioBackend {
public:
    void play(AudioSource&) override {}
    void stop(AudioSource&) override {}
    void play_one_shot(AudioSource&, const std::shared_ptr<AudioClip>&) override {}
    void update(AudioSource&) override {}
    void forget(AudioSource&) override {}
};

}  // namespace tamburo
