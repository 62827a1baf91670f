/*
 * Matches a stage's pickups to the saved progress when the scene starts. start picks a
 * ValidateStage method by scene name, and each one hands its keys and object pairs to Validate,
 * which does the switching. BarrellObstacles is separate: it is called during play through current
 * and touches no saved key.
 */
#include "game/loot/hide_item.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

namespace key = names::key;
namespace scene_name = names::scene;

void HideItem::reflect(Reflector& r) {
    r.field("itemHide", itemHide);
    r.field("itemShow", itemShow);
    r.field("itemHide1", itemHide1);
    r.field("itemShow1", itemShow1);
    r.field("hideObstacles", hideObstacles);
    r.op("ValidateStage1", &HideItem::ValidateStage1);
    r.op("ValidateStage2", &HideItem::ValidateStage2);
    r.op("ValidateStage5", &HideItem::ValidateStage5);
    r.op("ValidateStage6", &HideItem::ValidateStage6);
    r.op("BarrellObstacles", &HideItem::BarrellObstacles);
}

void HideItem::start() {
    current = this;
    // A scene that matches no branch still gets current set, which BarrelExplosion relies on in
    // "Game_3" to open the guarded way.
    const std::string here = engine().active_scene_name();
    if (here == scene_name::Game_1)
        ValidateStage1();
    else if (here == scene_name::Game_2)
        ValidateStage2();
    else if (here == scene_name::Game_5)
        ValidateStage5();
    else if (here == scene_name::Game_6)
        ValidateStage6();
}

void HideItem::ValidateStage1() { Validate(key::Stage1_Life1, itemHide, itemShow); }
void HideItem::ValidateStage2() { Validate(key::Stage2_Life1, itemHide, itemShow); }
void HideItem::ValidateStage5() { Validate(key::Stage5_Life1, itemHide, itemShow); }
void HideItem::ValidateStage6() {
    Validate(key::Stage6_Life1, itemHide, itemShow);
    // The second pair has its own key, so taking one pickup leaves the other as it was.
    Validate(key::Stage6_Life2, itemHide1, itemShow1);
}

void HideItem::Validate(const char* key, Handle<Object>& pickup, Handle<Object>& replacement) {
    auto& store = engine().store();
    if (!store.has_key(key)) {
        // The first visit of the stage: the pickup is there.
        if (pickup) pickup->set_active(true);
        if (replacement) replacement->set_active(false);
        // Writing 0 makes the key exist, so later starts take one of the other branches and this
        // one does not run again while the key is kept.
        store.set_int(key, 0);
        store.save();
    } else if (store.get_int(key) == 1) {
        // The key is only read as 1 here; this class itself never writes that value.
        if (pickup) pickup->set_active(false);
        if (replacement) replacement->set_active(true);
    } else if (replacement) {
        // Still there: the pickup keeps whatever state the scene gives it.
        replacement->set_active(false);
    }
}

void HideItem::BarrellObstacles(int flow) {
    // BarrelExplosion passes 1; the method can also be reached by name through reflect, so other
    // values are turned away.
    if (flow != 1) return;
    // A stage that forgot to name its obstacle keeps its way as it is.
    if (!hideObstacles) {
        warn_once("hideObstacles is empty; nothing to open");
        return;
    }
    hideObstacles->set_active(false);
}

}  // namespace tamburo
