/*
 * Keeps an endless track running by moving its pieces and swapping each one that reaches the end
 * line for a spare. start() must fill the pools first, because update() only takes from them. From
 * then on update() drives everything: it moves a piece, cleans it once it is behind the hero, and
 * hands it to SpawnPlatForm(), whose fresh piece goes on to SpawnObject() for its load. The order
 * of the track's children is shared state: child 0 has to stay the foremost piece, since new
 * pieces are placed from it.
 */
#include "game/player/environment_controll.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/names.h"
#include "game/player/player_controller_endless_run.h"

namespace tamburo {

void EnvironmentControll::reflect(Reflector& r) {
    r.field("moveSpeed", moveSpeed, ranges::speed);
    r.field("middleObstaclesPool", middleObstaclesPool);
    r.field("sideObstaclesPool", sideObstaclesPool);
    r.field("pointsPool", pointsPool);
    r.field("platformPool", platformPool);
    r.field("player", player);
    r.field("middleObstacles", middleObstacles);
    r.field("sideObstacles", sideObstacles);
    r.field("points", points);
}

void EnvironmentControll::start() {
    Object& track = object();
    ready = track.child_count() > 0;
    if (!ready) {
        error_once("the track has no pieces; it stands still");
        return;
    }
    platFormStartPosition = track.child(0)->position() + Vec3{0, 0, kPieceLength};
    // Taken before anything moves, so the end line stays fixed in the world. With pieces at z 30,
    // 20, 10 and 0 it lies at 0, and a piece is swapped once its z is 0 or less.
    platFormEndPosition = track.child(track.child_count() - 1)->position();
    PopulatePool(optional(middleObstaclesPool, "no middle obstacles are placed"), middleObstacles, kObstacleCopies);
    PopulatePool(optional(sideObstaclesPool, "no side obstacles are placed"), sideObstacles, kObstacleCopies);
    PopulatePool(optional(pointsPool, "no burger groups are placed"), points, kPointCopies);
    PopulatePlatFormPool(kSparePieces);
}

void EnvironmentControll::ActivatePieces() {
    for (Object* piece : object().children()) piece->set_active(true);
}

// Each template adds its own copies, so 3 obstacle templates at 7 copies put 21 objects in the
// pool. An empty template is skipped and the others still count. The copies stay switched off
// until SpawnObject() places them.
void EnvironmentControll::PopulatePool(Object* pool, const std::vector<Handle<Object>>& templates, int amount) {
    if (!pool) return;
    for (const Handle<Object>& h : templates) {
        const Object* original = h.get();
        if (!original) {
            warn_once(std::string("an empty template in the pool \"") + pool->path() + "\" is skipped");
            continue;
        }
        for (int n = 0; n < amount; ++n) {
            Object* copy = scene().instantiate(*original, pool);
            ActivatePieces();
            copy->set_active(false);
        }
    }
}

// Every piece gets the same number of spares, so 4 pieces at 6 each make 24, and each kind is
// equally represented at the start.
void EnvironmentControll::PopulatePlatFormPool(int amount) {
    Object* pool = optional(platformPool, "pieces are not recycled; the track runs out");
    if (!pool) return;
    const std::vector<Object*> pieces = object().children();
    for (Object* piece : pieces)
        for (int n = 0; n < amount; ++n) scene().instantiate(*piece, pool)->set_active(false);
}

// A missing runner counts as dead. The test is made afresh each frame, so the track moves as soon
// as a living runner is current.
bool EnvironmentControll::RunnerDead() {
    const PlayerControllerEndlessRun* runner = PlayerControllerEndlessRun::current.get();
    if (!runner) {
        warn_once("the stage has no runner (PlayerControllerEndlessRun.current); the track stands still");
        return true;
    }
    return runner->IsDead();
}

void EnvironmentControll::update() {
    if (!ready || RunnerDead()) return;
    Object& track = object();
    const Object* hero = optional(player, "pieces are cleaned behind z = 0");
    const float heroZ = hero ? hero->position().z : 0;
    const float step = engine().time.delta_time * moveSpeed;
    // A swap inside the loop is harmless to the count: the piece at index leaves, the fresh one
    // enters at 0, and those before index shift up by one. Index then holds a piece that has
    // already moved, so the next step reaches the first unmoved one and no piece moves twice in a
    // frame.
    for (std::size_t index = 0; index < track.child_count(); ++index) {
        Object* piece = track.child(index);
        piece->translate({0, 0, -step});
        if (piece->position().z <= heroZ - kCleanBehind) CleanObject(*piece);
        if (platFormEndPosition.z >= piece->position().z)
            if (Object* fresh = SpawnPlatForm(*piece)) SpawnObject(*fresh);
    }
}

// Walks what the carrier holds and switches it off without detaching it, so the load stays with
// the piece when that goes to the spares.
void EnvironmentControll::CleanObject(Object& piece) {
    Object* carrier = piece.child(0);
    if (!carrier) return;
    for (std::size_t i = carrier->child_count(); i-- > 0;) carrier->child(i)->set_active(false);
}

Object* EnvironmentControll::SpawnPlatForm(Object& piece) {
    // Without spares the pieces run on and off the end; nothing is recycled.
    Object* pool = platformPool.get();
    if (!pool) return nullptr;  // said at scene start
    if (pool->child_count() == 0) {
        warn_once("platformPool \"" + pool->path() + "\" has no spare pieces; the track is not renewed");
        return nullptr;
    }
    GameServices& e = engine();
    // Drawn before the old piece joins the pool, so a piece cannot replace itself. One leaves and
    // one enters, which keeps the number of spares constant.
    Object* fresh = pool->child(static_cast<std::size_t>(e.random.range(0, static_cast<int>(pool->child_count()))));
    Object& track = object();
    fresh->set_parent(&track);
    piece.set_parent(pool);
    piece.set_active(false);
    // Must come before set_as_first_sibling(): child 0 is still the old foremost piece here, and
    // the new one is measured from it. With that piece at z 28 the new one goes to 38.
    fresh->set_position(track.child(0)->position() + Vec3{0, 0, kPieceLength});
    fresh->set_as_first_sibling();
    fresh->set_active(true);
    return fresh;
}

void EnvironmentControll::SpawnObject(Object& piece) {
    Object* carrier = piece.child(0);
    if (!carrier) {
        warn_once("a track piece has no carrier (first child); it stays empty");
        return;
    }
    Random& random = engine().random;
    // Lane a is the only one that may get burgers, so a piece carries at most one group. When its
    // burger draw fails or that pool is empty, the lane still has the obstacle draw the other
    // lanes get.
    const int a = random.range(0, 3);
    for (int i = 0; i < 3; ++i) {
        Object* pool = i == 1 ? middleObstaclesPool.get() : sideObstaclesPool.get();
        Object* obj = nullptr;
        if (i == a && random.range(0, 2) == 0) obj = GetRandomObjectFromPool(pointsPool.get());
        if (!obj && random.range(0, 2) == 0) obj = GetRandomObjectFromPool(pool);
        if (!obj) continue;
        obj->set_parent(carrier, false);
        const bool obstacle = obj->tag == names::tag::obstacle;
        const float side = obstacle ? kObstacleSide : kOtherSide;
        if (i == 0) {
            obj->set_local_position({-side, 0, 0});
            if (obstacle) obj->set_local_euler_angles({0, kLeftObstacleYaw, 0});
        } else if (i == 1) {
            obj->set_local_position(Vec3::zero());
        } else {
            obj->set_local_position({side, 0, 0});
            if (obstacle) obj->set_local_euler_angles({0, kRightObstacleYaw, 0});
        }
        obj->set_active(true);
    }
}

// An empty or absent pool gives nullptr, which leaves the lane free. The object stays in the pool
// until the caller gives it another parent.
Object* EnvironmentControll::GetRandomObjectFromPool(Object* pool) {
    if (!pool || pool->child_count() == 0) return nullptr;
    const int n = static_cast<int>(pool->child_count());
    return pool->child(static_cast<std::size_t>(engine().random.range(0, n)));
}

}  // namespace tamburo
