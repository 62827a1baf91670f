#pragma once
// The barrel breaker. Explode bursts a barrel where it stands: the loot table
// drops first, then a grid of cubeInRow^3 thin square fragments ("BarrelBreak",
// tagged "break") appears under barrelTransform, and every rigid body within
// explosionRadius is thrown back. The caller plays the sound and deactivates
// the barrel; Explode never hides it. barrelDestroy, started by the hero 1.5 s
// after each attack, clears all fragments 3 s later.
//
// A barrel may carry its own breaker, so that the hero's attack particles
// ("MagicPlayer") break it when the hero stands within 1.5 along z. Every
// instance sets `current` at scene start: the one that started last is the
// one the hero's controllers call.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace tamburo {

class AudioSource;
class AudioClip;

class BarrelExplosion : public Behaviour {
    TAMBURO_COMPONENT(BarrelExplosion)
    TAMBURO_CURRENT(BarrelExplosion)
public:
    Handle<Object> barrelTransform{"barrelTransform"};  // parent of every fragment; barrelDestroy clears it
    float cubeSize = 0.2f;                              // edge of a fragment, and its mass
    int cubeInRow = 1;                                  // fragments along each axis
    Color materialPlace;                                // the fragments' surface colour
    Handle<Object> dropItem{"dropItem"};                // carries the DropItem loot table
    float explosionForce = 5;                           // strength of the push
    float explosionRadius = 5;                          // reach of the push and of its query
    float explosionUpWard = 5;                          // upward modifier of the push
    Handle<AudioSource> barrelSFX{"barrelSFX"};         // the break sound when attack particles break this barrel

    // Bursts `barrel` where it stands: loot, fragments, push. No sound, no
    // deactivation, no score.
    void Explode(Object* barrel);

    // A timed sequence that the caller starts (the hero runs it on itself):
    // 3 s of scaled time later, every child of barrelTransform is destroyed —
    // the fragments of every break since the last clearing.
    Sequence barrelDestroy();

    // The offset taken off every fragment's grid position (read-out; set at scene start).
    Vec3 pivot() const { return cubePivot; }

    // The most fragments along an axis; a larger cubeInRow is logged and cut to this.
    static constexpr int kMaxCubeInRow = 16;
    // The gap between the ground and the lowest fragments when they are raised (metres),
    // and a fragment's collision shape as a share of its plate.
    static constexpr float kFragmentClearance = 0.01f;
    static constexpr float kFragmentShape = 0.9f;
    // The rigid-body pass group of every fragment: fragments pass through each other
    // (those of other breaks too) and meet the ground, walls, the hero and the rest.
    static constexpr int kFragmentPassGroup = 1;

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void on_particle_collision(Object& other) override;

private:
    float cubesPivotDistance = 0;  // cubeSize x cubeInRow x 0.5
    Vec3 cubePivot;                // (cubesPivotDistance, cubesPivotDistance, cubesPivotDistance)

    // Sets clip on barrelSFX and plays it.
    void ChangeBarrel(const std::shared_ptr<AudioClip>& clip);
    // One fragment of grid indices (x, y, z) around the barrel col, raised by lift.
    void createPlace(Object& col, int x, int y, int z, float lift);
    // How far the pile of fragments must rise to clear the ground under col (0 when it does).
    float pileLift(Object& col, int rows) const;
};

}  // namespace tamburo
