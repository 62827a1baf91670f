#include "game/enemies/object_show_hide_monster.h"

namespace tamburo {

void ObjectShowHideMonster::reflect(Reflector& r) {
    reflect_cycle(r);
    r.field("validation", validation);
    r.op("StartShow", &ObjectShowHideMonster::StartShow);
}

void ObjectShowHideMonster::start() {
    current = this;
    start_cycle();
    validation = false;
}

void ObjectShowHideMonster::StartShow() {
    // A monster's restart mark is clear exactly while its cycle runs; the marks
    // of the others are set already.
    validation = true;
}

void ObjectShowHideMonster::update() {
    if (validation) start_marked_cycles();
}

}  // namespace tamburo
