#pragma once
// The endless-run track. The track root's direct children are the track
// pieces, foremost first; each piece's first child is its carrier, under which
// obstacles and burger groups ride. Every frame, while the runner lives, every
// piece moves towards -z; a piece 3 units behind the hero is cleaned (what it
// carries is switched off), and a piece that reaches the place where the last
// piece stood at scene start is swapped for a spare from platformPool, placed
// 10 units ahead of the foremost piece and loaded: per lane a burger group or
// an obstacle, drawn from the pools with the engine's seeded generator. The
// obstacle and burger pools only shrink: what they give out never comes back.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tamburo {

class EnvironmentControll : public Behaviour {
    TAMBURO_COMPONENT(EnvironmentControll)
public:
    float moveSpeed = 8;  // units per second towards -z
    Handle<Object> middleObstaclesPool{"middleObstaclesPool"};
    Handle<Object> sideObstaclesPool{"sideObstaclesPool"};
    Handle<Object> pointsPool{"pointsPool"};
    Handle<Object> platformPool{"platformPool"};
    Handle<Object> player{"player"};
    std::vector<Handle<Object>> middleObstacles;
    std::vector<Handle<Object>> sideObstacles;
    std::vector<Handle<Object>> points;

    // Copies of each template that the pools start with, and spare pieces per track piece.
    static constexpr int kObstacleCopies = 7;
    static constexpr int kPointCopies = 18;
    static constexpr int kSparePieces = 6;
    // A new piece goes this far ahead of the foremost one; pieces are this long.
    static constexpr float kPieceLength = 10;
    // A piece this far behind the hero is cleaned.
    static constexpr float kCleanBehind = 3;
    // Where obstacles and other objects stand across a piece, and how obstacles are turned.
    static constexpr float kObstacleSide = 1.5f;
    static constexpr float kOtherSide = 0.9f;
    static constexpr float kLeftObstacleYaw = 160;
    static constexpr float kRightObstacleYaw = 220;

    Vec3 endPosition() const { return platFormEndPosition; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Vec3 platFormEndPosition;
    Vec3 platFormStartPosition;  // not read after scene start
    bool ready = false;          // the track had pieces at scene start

    void PopulatePool(Object* pool, const std::vector<Handle<Object>>& templates, int amount);
    void PopulatePlatFormPool(int amount);
    void CleanObject(Object& piece);
    Object* SpawnPlatForm(Object& piece);
    void SpawnObject(Object& piece);
    Object* GetRandomObjectFromPool(Object* pool);
    void ActivatePieces();
    bool RunnerDead();
};

}  // namespace tamburo
