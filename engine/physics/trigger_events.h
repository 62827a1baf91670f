#pragma once
// Scene bindings run when something enters this object's trigger volume: a
// zone that starts a timer, opens a door or alerts a monster without code of
// its own. Only objects with the given tag count (any object when it is empty).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/binding.h"

namespace tamburo {

class TriggerEvents : public Behaviour {
    TAMBURO_COMPONENT(TriggerEvents)
public:
    std::string tag;                      // the tag of the objects that count; "" for any
    bool once = false;                    // only the first entry runs the bindings
    std::vector<Binding> onTriggerEnter;  // called on each entry that counts

    void reflect(Reflector& r) override;

protected:
    void on_trigger_enter(Collider& other) override;

private:
    bool fired_ = false;
};

}  // namespace tamburo
