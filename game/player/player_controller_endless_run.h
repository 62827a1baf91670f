#pragma once
// The hero of the endless-run stage "Game_8": it stays at z = 0 while the
// track comes towards it, glides between three lanes (-1 left, 0 middle,
// 1 right) and jumps. Taps jump; a swipe that ends more than 220 pixels above
// its start jumps, any other swipe with a sideways difference changes lane.
// The stage's buttons reach it too: Turn(0) left, Turn(1) right, Jump; and a
// sideways push of the stick (the keys, a game controller) turns once per push.
//
// A hero of its own (it shares the Hero interface and helpers, not the
// ordinary hero's update): the sounds, one death for one life and life
// pickups are the Hero's; it has no continue (CanContinue is false) and no
// attack. A wall makes it tumble and die 1.5 s later; monsters kill it at
// once, fall zones too unless it is already tumbling. Its death (IsDead) also
// stops the track; the stage controller ends the run with MarkDead() when the
// time runs out.
#include "engine/core/math.h"
#include "engine/ui/widgets.h"
#include "game/player/hero.h"

namespace tamburo {

class PlayerControllerEndlessRun : public Hero {
    TAMBURO_COMPONENT(PlayerControllerEndlessRun)
    TAMBURO_CURRENT(PlayerControllerEndlessRun)
public:
    float jumpPower = 300;       // the upward force of a jump, applied over one physics step
    float lerpTime = 0.2f;       // seconds of a lane change
    float laneXPosition = 1.2f;  // distance between neighbouring lanes along x

    void Tap();
    void BeginDrag(Vec2 pointer);
    void EndDrag(Vec2 pointer);
    void Jump() override;
    // 1 moves one lane right, any other value one lane left.
    void Turn(int nextPost);

    // Read-outs for tests and the inspector.
    int lane() const { return lanePos; }
    bool tumbling() const { return fallWall; }
    bool jumping() const { return boolJump; }

    // An upward swipe must end more than this many pixels above its start to jump.
    static constexpr float kSwipeJumpPixels = 220;
    // A stick pushed this far sideways turns once; it turns again after coming back.
    static constexpr float kStickTurn = 0.5f;

    // A jump is refused for 0.5 s after the last one.
    Refusal JumpRefusal() const override;

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;

private:
    bool fallWall = false;  // the hero hit a wall and tumbles
    bool isTurningRight = false;
    bool isTurningLeft = false;
    float lerpPos = 0;         // target x of the current lane
    float lastLaneChange = 0;  // game clock at the last accepted lane change
    int lanePos = 0;
    bool boolJump = false;  // a jump is in progress; further jumps are refused
    double jumpedAt = 0;    // game clock at the last jump
    Vec2 beginDragPos;
    bool isDragging = false;
    int stickSide = 0;  // the side the stick was pushed to last frame (-1, 0, 1)

    void ReadStick();
    Sequence JumpRoutine();
    Sequence WallRoutine();
};

// The touch area of the run: its clicks and drags go to the stage's runner
// (PlayerControllerEndlessRun.current) as Tap, BeginDrag and EndDrag.
class EndlessRunTouch : public Behaviour, public PointerHandler {
    TAMBURO_COMPONENT(EndlessRunTouch)
public:
    void OnPointerClick(Vec2 pixel) override;
    void OnBeginDrag(Vec2 pixel) override;
    void OnEndDrag(Vec2 pixel) override;

private:
    PlayerControllerEndlessRun* Runner();
};

}  // namespace tamburo
