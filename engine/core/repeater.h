#pragma once
// A timed sequence that content sets up: calls its onTick bindings `count`
// times (0: for as long as it runs), the first after `delay` seconds and then
// one every `interval` seconds of scaled game time. It starts at scene start
// and, like every sequence, ends when its object is switched off or destroyed.
// Its source (engine/core/repeater.cpp) is the shortest example of a sequence.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/binding.h"

namespace tamburo {

class Repeater : public Behaviour {
    TAMBURO_COMPONENT(Repeater)
public:
    float delay = 0;     // scaled seconds before the first call
    float interval = 1;  // scaled seconds between calls; 0 or less: one a frame
    int count = 0;       // calls in all; 0 or less: no end
    std::vector<Binding> on_tick;

    // Calls made so far.
    int ticks() const { return ticks_; }
    // Ends the calls for good (a binding may call it: "Repeater.Stop").
    void Stop() { stop_sequences(); }

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    Sequence Ticks();
    int ticks_ = 0;
};

}  // namespace tamburo
