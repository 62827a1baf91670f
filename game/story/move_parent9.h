#pragma once
// The object that changes parent when the knock-back actor is thrown.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class MoveParent9 : public Behaviour {
    TAMBURO_COMPONENT(MoveParent9)
    TAMBURO_CURRENT(MoveParent9)
public:
    Handle<Object> targetParent{"targetParent"};  // its new parent

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
