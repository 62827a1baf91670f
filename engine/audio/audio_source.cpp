/*
 * Keeps each source's playback state as a flag and a start time on the unscaled clock, and tells
 * the backend about changes. Position and end of clip are worked out from that start time when
 * asked, so nothing here ticks per frame. Enabling may start the clip, disabling stops it, and
 * destruction makes the backend forget the source.
 */
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/services.h"

namespace tamburo {

void NullAudioBackend::play_one_shot(AudioSource&, const std::shared_ptr<AudioClip>& clip) {
    ++total_;
    if (clip) ++one_shots_[clip->path];
}

int NullAudioBackend::one_shots(const std::string& clip_path) const {
    auto it = one_shots_.find(clip_path);
    return it == one_shots_.end() ? 0 : it->second;
}

double AudioSource::now() const { return services().time.unscaled_time; }

void AudioSource::set_volume(float v) {
    // NaN and infinities become silence instead of reaching the backend.
    float clamped = std::isfinite(v) ? clamp01(v) : 0.0f;
    if (clamped == volume_) return;
    volume_ = clamped;
    services().audio().update(*this);
}

void AudioSource::set_loop(bool l) {
    if (l == loop) return;
    // A clip that has already run out stays finished: only a playing one is carried on.
    if (!l && playing_ && clip && now() - started_at_ >= clip->length()) {
        // Drops the completed cycles so the clip just finishes its current pass: 2 s long, started
        // at 10, now 15 gives a start of 14, so it ends at 16.
        started_at_ = now() - std::fmod(now() - started_at_, static_cast<double>(clip->length()));
    }
    loop = l;
    services().audio().update(*this);
}

void AudioSource::play() {
    if (!clip) {
        warn_once("play() without a clip");
        playing_ = false;
        return;
    }
    if (!is_live()) {
        warn_once("play() while its object is inactive or the source is disabled");
        return;
    }
    // Flag and start time are set before the backend call, because a backend reads is_playing()
    // and play_position() from the source.
    playing_ = true;
    started_at_ = now();
    services().audio().play(*this);
}

void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    services().audio().stop(*this);
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c) {
    if (!c) {
        warn_once("play_one_shot() without a clip");
        return;
    }
    if (!is_live()) {
        warn_once("play_one_shot() while its object is inactive or the source is disabled");
        return;
    }
    services().audio().play_one_shot(*this, c);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip) return false;
    // playing_ stays true after a clip runs out; the elapsed time decides.
    return loop || now() - started_at_ < clip->length();
}

double AudioSource::play_position() const {
    if (!is_playing()) return 0;
    double elapsed = now() - started_at_;
    double length = clip->length();
    return loop && length > 0 ? std::fmod(elapsed, length) : elapsed;
}

void AudioSource::reflect(Reflector& r) {
    r.field("clip", clip);
    r.field("loop", loop);
    r.field("volume", volume_);
    r.field("playOnAwake", play_on_awake);
    r.op("Play", &AudioSource::play);
    r.op("Stop", &AudioSource::stop);
}

void AudioSource::awake() {
    // Scene files write the volume straight into the field.
    volume_ = std::isfinite(volume_) ? clamp01(volume_) : 0.0f;
}

void AudioSource::on_enable() {
    // Checking the clip here keeps play() from warning about a source that has none.
    if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() {
    playing_ = false;
    services().audio().forget(*this);
}

}  // namespace tamburo
