#pragma once
// A group that wakes its children: each time its object becomes active
// (at scene start too, when it starts active) it switches on every direct
// child, first to last.
#include "engine/core/behaviour.h"

namespace tamburo {

class ObjectControl : public Behaviour {
    TAMBURO_COMPONENT(ObjectControl)
public:
    Handle<Object> pool{"pool"};  // nothing reads it

    void reflect(Reflector& r) override { r.field("pool", pool); }

protected:
    void on_enable() override;
};

}  // namespace tamburo
