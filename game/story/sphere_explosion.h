#pragma once
// Sphere bursts. When its object is first active, it waits 1 s, fills a cube
// of sphereInRow^3 loose spheres (tagged "monster", deadly to the heroes)
// around its object under sphereTransform and blasts everything with a body
// in reach; 8 s later it destroys every child of sphereTransform and starts
// again, so a new cube comes every 9 s while there was something to clear.
// Switching its object off ends the cycle. Each burst object needs its own
// sphereTransform: a clearing takes every child of it.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/math.h"

namespace tamburo {

class SphereExplosion : public Behaviour {
    TAMBURO_COMPONENT(SphereExplosion)
    TAMBURO_CURRENT(SphereExplosion)
public:
    Handle<Object> sphereTransform{"sphereTransform"};  // parent of the spheres; cleared every cycle
    float sphereSize = 1;                               // diameter, spacing and mass of a sphere
    int sphereInRow = 10;                               // spheres along each edge of the cube
    Color materialPlace{0.8f, 0.2f, 0.3f, 1};           // the spheres' colour
    float explosionForce = 5;
    float explosionRadius = 5;
    float explosionUpWard = 5;

    // The most spheres along an edge; a larger sphereInRow is logged and cut to this.
    static constexpr int kMaxSphereInRow = 16;

    // Builds and blasts one cube of spheres.
    void Explode();
    Sequence StartExplode(float x);
    Sequence sphereDestroy();

    Vec3 pivot() const { return spherePivot; }

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    float spheresPivotDistance = 0;
    Vec3 spherePivot;

    void createPlace(int x, int y, int z);
};

}  // namespace tamburo
