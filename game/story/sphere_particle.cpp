/*
 * Turns the sphere's contact with the road into a timed chain of effects. The contact handler
 * starts the blast and, for a sphere with the right tag, sets the flag that lets update() throw
 * the cast frame by frame. The sequences then hand over to one another: the fire plays after 1 s,
 * the launcher and the mouse take over 2 s later, and the first target is dropped 10 s after that.
 */
#include "game/story/sphere_particle.h"

#include <utility>

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/names.h"
#include "game/story/camera_focus.h"
#include "game/story/frog_action_story.h"
#include "game/story/jasper_action_story.h"
#include "game/story/mouse_action_story.h"
#include "game/story/panda_action_story.h"
#include "game/story/spawn_shoot_sphere.h"
#include "game/story/story_names.h"
#include "game/story/story_time.h"
#include "game/story/sydney_action_story.h"

namespace tamburo {

namespace param = names::story;

void SphereParticle::start() {
    isAttckBoom = false;
    if (ParticleSystem* fire = optional(FireParticle, "the blast leaves no fire")) fire->stop();
    if (ParticleSystem* blast = optional(BigBoomParticle, "the sphere bursts without a blast")) blast->stop();
}

void SphereParticle::on_collision_enter(const Collision& c) {
    if (!c.other || c.other->tag != names::tag::road) return;
    ParticleSystem* fire = FireParticle.get();
    ParticleSystem* blast = BigBoomParticle.get();
    // The fire's object is just switched on here; its play() follows a second later in StopBoom().
    if (fire) fire->object().set_active(true);
    if (blast) {
        blast->object().set_active(true);
        blast->play();
    }
    if (ParticleSystem* flame = FlameParticle.get()) flame->stop();
    // This tag arms the throw; the effects above and the sequence below run whatever the sphere's
    // tag. The mouse is thrown too, but gets no "fall".
    if (object().tag == names::tag::BoomParticle1) {
        isAttckBoom = true;
        FrogActionStory::current->set_bool(param::fall, true);
        SydneyActionStory::current->set_bool(param::fall, true);
        PandaActionStory::current->set_bool(param::fall, true);
        JasperActionStory::current->set_bool(param::fall, true);
    }
    run(StopBoom());
}

void SphereParticle::update() {
    // The steps below are fixed per frame and not scaled by the frame time, so at time scale 0 the
    // cast would go on moving without this check.
    if (!isAttckBoom || time_stands_still(engine().time)) return;
    const char* without = "that member is lifted and spun where it is";
    const std::pair<Object*, Object*> thrown[] = {
        {&MouseActionStory::current->object(), optional(positionDamageMouse1, without)},
        {&FrogActionStory::current->object(), optional(positionDamageFrog1, without)},
        {&SydneyActionStory::current->object(), optional(positionDamageRabbit1, without)},
        {&PandaActionStory::current->object(), optional(positionDamagePanda1, without)},
        {&JasperActionStory::current->object(), optional(positionDamageJasper1, without)},
    };
    for (auto [member, point] : thrown) {
        Vec3 p = member->position();
        // A member 2 units straight above its point is drawn down to 1.5 and lifted back to 2, so
        // it hovers. One without a point simply gains 0.5 units a frame until the throw ends.
        if (point) p = move_towards(p, point->position(), kThrowStep);
        member->set_position(p + Vec3::up() * kThrowStep);
        member->rotate({kThrowSpin, 0, 0});
    }
}

Sequence SphereParticle::StopBoom() {
    co_await wait(1);
    if (ParticleSystem* fire = FireParticle.get()) fire->play();
    run(StopBoom1());
}

Sequence SphereParticle::StopBoom1() {
    co_await wait(2);
    if (ParticleSystem* blast = BigBoomParticle.get()) blast->stop();
    isAttckBoom = false;
    SpawnShootSphere& launcher = *SpawnShootSphere::current;
    // The launcher runs this sequence itself, so it belongs to the launcher and not to this
    // sphere.
    launcher.run(launcher.StartBoom());
    launcher.boolFirstTarget = true;
    MouseActionStory& mouse = *MouseActionStory::current;
    mouse.turn_to_heading(90);
    mouse.set_bool(param::backWards, true);
    // The mouse's camera goes on before camera5 goes off, so there is no moment between the two
    // calls with both switched off.
    mouse.myCamera->set_active(true);
    CameraFocus::current->camera5->set_active(false);
    mouse.targetAction1Bool = false;
    mouse.targetAction2Bool = true;
    mouse.mouseSpeed = kBackwardsSpeed;
    run(FirstBoom());
}

Sequence SphereParticle::FirstBoom() {
    co_await wait(kFirstTargetTime);
    SpawnShootSphere::current->boolFirstTarget = false;
}

void SphereParticle::reflect(Reflector& r) {
    r.field("FlameParticle", FlameParticle);
    r.field("BigBoomParticle", BigBoomParticle);
    r.field("FireParticle", FireParticle);
    r.field("positionDamagePanda1", positionDamagePanda1);
    r.field("positionDamageFrog1", positionDamageFrog1);
    r.field("positionDamageMouse1", positionDamageMouse1);
    r.field("positionDamageJasper1", positionDamageJasper1);
    r.field("positionDamageRabbit1", positionDamageRabbit1);
}

}  // namespace tamburo
