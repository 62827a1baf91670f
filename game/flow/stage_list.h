#pragma once
// The game's one list of stages, in the order they are played: for each, the
// scene, the scene its Next leads to, the saved key that Next unlocks and the
// picture the loading screen shows for it. The stage controller routes a won
// stage by it, the loading screen picks its picture by it, and the level
// select finds the scene and the key of each of its buttons in it.
//
// The list is content (the prefab "stage_list"), instanced once in every scene
// that reads it: the stage controller's prefab holds it, and so do the menu and
// the loading scene. The scene loader refuses a list that is broken, so a game
// whose list is bad stops at its first scene with the file and field named.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

struct StageEntry {
    std::string scene;       // "Game_4"
    std::string next;        // where Next leads; "" for none (the stage stays and shows its end message)
    std::string unlocks;     // the saved key Next sets to 1 ("Stage5"); "" for none
    int picture = 0;         // the loading screen's picture for this scene (an entry of its images)
    int level = 0;           // its button on the level select (StartGame4 is 4); 0 for none
    bool freshBoss = false;  // the level select starts it with the boss at full health

    void reflect(Reflector& r);
};

class StageList : public Behaviour {
    TAMBURO_COMPONENT(StageList)
    TAMBURO_CURRENT(StageList)
public:
    std::vector<StageEntry> stages;

    // The entry of that scene, or nullptr when it is not a stage of the list.
    const StageEntry* find(const std::string& scene) const;
    // The entry of the level select's button `level`, or nullptr.
    const StageEntry* at_level(int level) const;
    // The key that opens `scene` on the level select: the one that the stage
    // leading to it unlocks; "" when no stage leads to it (the first stage is always open).
    std::string opened_by(const std::string& scene) const;

    void reflect(Reflector& r) override;
    bool fields_fit(std::string& field, std::string& why) const override;

protected:
    // From creation on: the loading screen and the stage controller read the
    // list in their own scene-start code.
    void awake() override { current = this; }
};

}  // namespace tamburo
