#pragma once
// The burger shower of a won stage: as many clones of one template as the
// burgers gained in the last finished stage (the saved "getBurger"), one every
// 0.1 s, at transformPosition. No roll and no table. It drops in the first
// frame in which isStart is set, and clears the flag.
#include "game/loot/loot_drop.h"

namespace tamburo {

class ControllExplosion : public LootDrop {
    TAMBURO_COMPONENT(ControllExplosion)
public:
    bool isStart = false;                                   // drop in this frame; cleared by the drop
    Handle<Object> transformPosition{"transformPosition"};  // where the clones appear
    Handle<Object> item{"item"};                            // the template to clone
    Handle<Object> itemV{"itemV"};                          // companion, cloned when item is the flying burger
    bool autoActive = false;                                // copied into the glide flag at the drop

    // Releases the shower at the placement of `position`.
    void CalculateLoot(Object* position);

    // Number of clones of a shower (read-out of the private count).
    int clone_count() const { return lengthItem; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    // One clone every 0.1 s: clone x waits x x 0.1 s.
    float clone_wait(int x) const override { return static_cast<float>(x) * 0.1f; }

private:
    int lengthItem = 0;  // the saved "getBurger", read at scene start
};

}  // namespace tamburo
