#pragma once
// A second flying camera: while `boolTarget1` is set it moves 0.05 units a
// frame towards its target and clears the flag on arrival. The story never
// sets the flag; a scene or a script may.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class Camera2 : public Behaviour {
    TAMBURO_COMPONENT(Camera2)
    TAMBURO_CURRENT(Camera2)  // declared for the story's other classes; never set
public:
    Handle<Object> target1{"target1"};
    bool boolTarget1 = false;  // flying; cleared at scene start

    static constexpr float kStep = 0.05f;  // units per frame

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
};

}  // namespace tamburo
