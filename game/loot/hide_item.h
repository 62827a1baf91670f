#pragma once
// The hidden lives of a stage, remembered per installation. At scene start it
// shows or hides the stage's pickups from their saved keys ("Stage1_Life1"
// and the others): never visited -> the pickup shows and the key is written 0;
// taken (1) -> the pickup stays hidden and its replacement shows; still there
// (0) -> only the replacement is hidden. It also removes the obstacle that the
// barrel named "BarrelObstacles" guards, when the hero's attack hits that barrel.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class HideItem : public Behaviour {
    TAMBURO_COMPONENT(HideItem)
    TAMBURO_CURRENT(HideItem)
public:
    Handle<Object> itemHide{"itemHide"};            // the first pickup, shown until taken
    Handle<Object> itemShow{"itemShow"};            // what replaces the first pickup once taken
    Handle<Object> itemHide1{"itemHide1"};          // the second pickup ("Game_6" only)
    Handle<Object> itemShow1{"itemShow1"};          // what replaces the second pickup
    Handle<Object> hideObstacles{"hideObstacles"};  // removed when "BarrelObstacles" is hit

    // One per stage with a hidden life; run at scene start by the active scene's name.
    void ValidateStage1();
    void ValidateStage2();
    void ValidateStage5();
    void ValidateStage6();
    // With flow 1 the guarded obstacle is deactivated; any other value does nothing.
    void BarrellObstacles(int flow);

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    // One pickup by its key; unset references are skipped.
    void Validate(const char* key, Handle<Object>& pickup, Handle<Object>& replacement);
};

}  // namespace tamburo
