// Primitive objects and the data-only character shape.
#include "engine/physics/physics.h"
#include "engine/scene/mesh_renderer.h"

namespace tamburo {

// Builds an object whose mesh and collider match in shape, and reflects the character shape's
// settings.
Object* create_primitive(Scene& scene, PrimitiveType type, const std::string& name) {
    // Every type other than cube falls through to the sphere name, mesh and collider.
    const bool cube = type == PrimitiveType::cube;
    Object* o = scene.create(name.empty() ? (cube ? "Cube" : "Sphere") : name);
    o->add_component<MeshRenderer>()->mesh = cube ? "cube" : "sphere";
    if (cube)
        o->add_component<BoxCollider>();
    else
        o->add_component<SphereCollider>();
    return o;
}

// Radius and height are passed with the length range; center goes without one.
void CharacterController::reflect(Reflector& r) {
    r.field("radius", radius, ranges::length);
    r.field("height", height, ranges::length);
    r.field("center", center);
}

}  // namespace tamburo
