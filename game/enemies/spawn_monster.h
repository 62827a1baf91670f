#pragma once
// The spawner: at scene start it copies the first child of monsterTransform
// 25 times, moves each copy under `parrent` (keeping its world placement) and
// places it at one of 25 fixed spots with its own heading (yaw); each copy
// keeps its tilt about x and z. The template stays where it is.
#include <array>

#include "engine/core/behaviour.h"

namespace tamburo {

class SpawnMonster : public Behaviour {
    TAMBURO_COMPONENT(SpawnMonster)
public:
    Handle<Object> monsterTransform{"monsterTransform"};  // its first child is the monster to copy
    Handle<Object> parrent{"parrent"};                    // the parent of the copies

    void PopulateMonster();

    struct Spot {
        Vec3 position;
        float yaw;  // degrees
    };
    static const std::array<Spot, 25> kSpots;

    void reflect(Reflector& r) override;

protected:
    void start() override { PopulateMonster(); }
};

}  // namespace tamburo
