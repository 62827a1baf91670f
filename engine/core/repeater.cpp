#include "engine/core/repeater.h"

namespace tamburo {

void Repeater::reflect(Reflector& r) {
    r.field("delay", delay);
    r.field("interval", interval);
    r.field("count", count);
    r.field("onTick", on_tick);
    r.op("Stop", &Repeater::Stop);
}

void Repeater::start() { run(Ticks()); }

Sequence Repeater::Ticks() {
    co_await wait(delay);
    for (int i = 0; count <= 0 || i < count; ++i) {
        // A wait of nothing would come back in the same frame, and never end.
        if (i > 0) {
            if (interval > 0)
                co_await wait(interval);
            else
                co_await next_frame();
        }
        ++ticks_;
        for (const Binding& b : on_tick) call_binding(b);
    }
}

}  // namespace tamburo
