#pragma once
// The wolf of the chase stage "Game_7". It walks after the hero for its first
// 4 s and then runs, a fixed step every frame (not scaled by the frame time:
// 2.4 and 5.4 units a second at 60 frames a second, while the hero tops out at
// 3), straight at the hero in all three axes (through walls, and up after a
// jump), always looking at it. It stands idle and silent while the hero is
// dead or while the stage controller has halted it (`isStop` false), and
// stands frozen while the time scale is not 1. Below y = -5 it is gone.
//
// Its object carries the "monster" tag on a solid collider, so that a catch
// is a contact that kills the hero, and a kinematic rigid body, so that it
// meets the stage's "SoundActive" zones: entering one starts the sound of the
// wolf named "wolf_02" at the saved music volume of that moment, and silences
// any other wolf.
//
// It hears the stage's events: a death, a game over and the finish halt it; a
// continue lets it chase again, and where the stage sends its enemies back it
// starts again behind the respawn point at the distance from the hero it
// started at, walking (ChaseAgainFrom): where the hero died the wolf, faster
// than the hero, would catch it again at once.
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/math.h"
#include "game/flow/stage_events.h"

namespace tamburo {

class WolfController : public Behaviour, public StageListener {
    TAMBURO_COMPONENT(WolfController)
    TAMBURO_CURRENT(WolfController)
public:
    Handle<Object> targetPlayer{"targetPlayer"};  // what the wolf runs at: the hero
    bool playWalk = true;                         // still the slow walk; false once it runs
    Handle<Animator> anim{"anim"};                // the wolf's own animator, taken at scene start
    Handle<AudioSource> audioSource{"audioSource"};
    // true: the wolf chases; false: it stands idle and silent. The stage's
    // events halt it on a death and let it go on a continue.
    bool isStop = true;

    static constexpr float kWalkStep = 0.04f;  // units per frame while walking
    static constexpr float kRunStep = 0.09f;   // units per frame while running
    static constexpr float kRunAfter = 4;      // seconds of walking before the run
    static constexpr float kGoneBelow = -5;    // below this height the wolf is gone

    // A continue: the wolf stands behind `respawn` as far from it as it stood
    // from the hero at scene start, and walks again (the run 4 s later).
    void ChaseAgainFrom(Vec3 respawn);

    // The stage's events.
    void OnHeroDied() override { isStop = false; }
    void OnGameOver() override { isStop = false; }
    void OnContinue(const ContinueEvent& event) override;
    void OnStageFinished() override { isStop = false; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

private:
    Sequence StartRun();
    // Idle animation and no sound.
    void StandIdle();
    void SetTrigger(const char* trigger);
    AudioSource* Sound();

    Vec3 startOffset;  // from the hero at scene start
    bool hasStartOffset = false;
};

}  // namespace tamburo
