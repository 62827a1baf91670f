#pragma once
// The hero of the flower stage. It waits 0.6 s, then flies straight to the
// flower; once there it carries the flower (flowerBody) and is steered through
// the air with the stick: the rigid body's gravity and drag make the glide,
// the running, facing and camera are the Hero's shared ones. Burgers and lives
// are collected; a monster knocks the flower away and the hero tumbles down
// through everything; a fall zone kills; every life brings the monsters under
// the "monster_parent" objects back. The saved checkpoint is reset at start.
//
// A hero of its own (the Hero interface and helpers, not the ordinary hero's
// update): it has no ground test, jumping of its own, attack, walk or run
// animation, nor barrel, wall, trap or dialog contacts, and no continue
// (CanContinue is false).
#include "game/player/hero.h"

namespace tamburo {

class PlayerController : public Hero {
    TAMBURO_COMPONENT(PlayerController)
    TAMBURO_CURRENT(PlayerController)  // declared for the scene; nothing sets or reads it
public:
    bool playerAlive = true;                  // not read
    Handle<Object> flower{"flower"};          // the flower the hero flies to at the start
    Handle<Object> flowerBody{"flowerBody"};  // the flower carried by the hero, shown once the flower is reached
    float JumpForce = 3;                      // upward speed of Jump()

    // Upward speed JumpForce, whatever the hero is doing: the flight's start and a button's flap.
    void Jump() override;

    // Where reaching a flower puts the hero (world position of its feet).
    static constexpr Vec3 kFlowerPoint{1.13f, 3.7f, 0.764f};

    bool flying_to_flower() const { return gameStart; }
    bool finished() const { return finish; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;
    // A fall zone's death shows as the "death" trigger.
    void OnDeath() override;
    // Every life collected brings back the monsters, hidden ones included.
    void LifeTaken() override;

private:
    bool gameStart = false;  // the hero is flying to the flower

    void ReachFlower();
    void ReachFinish(const char* logLine);
    Sequence StartToFlower();
    Sequence PlayerDead();
};

}  // namespace tamburo
