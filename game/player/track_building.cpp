/*
 * Copies scene templates to build the track once at scene start, and answers two kinds of contact
 * during play. Each of the two builders does its work in a single call from start; the same call
 * is registered as a scene operation, so another call adds a second set of copies. The contact
 * handlers share no state with the builders.
 */
#include "game/player/track_building.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/names.h"

namespace tamburo {

void SpawnEnvironment::reflect(Reflector& r) {
    r.field("eTransform", eTransform);
    r.field("parrent", parrent);
    r.field("length", length);
    r.op("Populate", &SpawnEnvironment::Populate);
}

void SpawnEnvironment::Populate() {
    Object* under = optional(parrent, "nothing is copied");
    if (!under) return;
    for (const Handle<Object>& h : eTransform) {
        if (const Object* original = h.get())
            scene().instantiate(*original, under);
        else
            warn_once("an empty template in eTransform is skipped");
    }
}

void testEnvControll::reflect(Reflector& r) {
    r.field("roadTransform", roadTransform);
    r.field("parrent", parrent);
    r.op("PopulateRoad", &testEnvControll::PopulateRoad);
}

void testEnvControll::PopulateRoad() {
    Object* road = optional(roadTransform, "no road is laid");
    if (!road) return;
    // The template is fetched once, before the loop adds copies under the same parent, so each
    // copy is made from the original piece.
    Object* piece = road->child(0);
    if (!piece) {
        warn_once("roadTransform \"" + road->path() + "\" has no road piece to copy; no road is laid");
        return;
    }
    Object* under = optional(parrent, "the road stays under roadTransform");
    for (int k = 0; k < kRoadPieces; ++k) {
        Object* copy = scene().instantiate(*piece, road);
        copy->set_active(true);
        if (under) copy->set_parent(under, true);
        // Set after the change of parent, so this placement is the final one: piece 3 lands at z =
        // -6 and piece 49 at -98.
        copy->set_position({0, 0, -kRoadSpacing * static_cast<float>(k)});
    }
}

void RoadControl::on_collision_enter(const Collision& c) {
    if (c.other && c.other->tag == names::tag::break_) c.other->destroy();
}

void EnvironmentScript::reflect(Reflector& r) { r.field("BoomParticle", BoomParticle); }

void EnvironmentScript::start() {
    // Stopped here so that the blast waits for the first hit.
    if (ParticleSystem* boom = optional(BoomParticle, "the blast stays unseen")) boom->stop();
}

void EnvironmentScript::on_particle_collision(Object& other) {
    // The match is on the exact object name, so a renamed flame sets off nothing.
    if (other.name != "Fire Small") return;
    Log::info("Kena");
    if (ParticleSystem* boom = optional(BoomParticle, "the blast stays unseen")) boom->play();
}

}  // namespace tamburo
