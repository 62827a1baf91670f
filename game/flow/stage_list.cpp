/*
 * Answers lookups on the stage table by scanning it in list order, and checks the table as a whole
 * in fields_fit. The pointers that find and at_level return point into the stages vector, so they
 * hold only while that vector is left unchanged. fields_fit refuses repeated scenes and repeated
 * button numbers, so in a list that passes, the first match is the only one.
 */
#include "game/flow/stage_list.h"

#include <set>

namespace tamburo {

void StageEntry::reflect(Reflector& r) {
    r.field("scene", scene);
    r.field("next", next);
    r.field("unlocks", unlocks);
    r.field("picture", picture);
    r.field("level", level);
    r.field("freshBoss", freshBoss);
}

void StageList::reflect(Reflector& r) { r.field("stages", stages); }

const StageEntry* StageList::find(const std::string& scene) const {
    for (const StageEntry& stage : stages)
        if (stage.scene == scene) return &stage;
    return nullptr;
}

const StageEntry* StageList::at_level(int level) const {
    // Level 0 means no button and may occur in many entries, so it must not be searched for.
    if (level <= 0) return nullptr;
    for (const StageEntry& stage : stages)
        if (stage.level == level) return &stage;
    return nullptr;
}

std::string StageList::opened_by(const std::string& scene) const {
    // The search goes by next: if the entry leading to "Game_5" unlocks "Stage5",
    // opened_by("Game_5") returns "Stage5".
    for (const StageEntry& stage : stages)
        if (stage.next == scene) return stage.unlocks;
    return "";
}

bool StageList::fields_fit(std::string& field, std::string& why) const {
    field = "stages";
    // The scene loader names the scene that holds the list; the list's own file is said here.
    const std::string list = "the stage list (prefabs/stage_list.json) ";
    // The comma operator fills why and then yields false, so the first broken rule ends the check
    // with its own message.
    if (stages.empty()) return why = list + "holds no stage", false;
    std::set<std::string> scenes;
    std::set<int> levels;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StageEntry& s = stages[i];
        const std::string at = "entry " + std::to_string(i) + " (\"" + s.scene + "\")";
        if (s.scene.empty()) return why = list + "entry " + std::to_string(i) + " names no scene", false;
        if (!scenes.insert(s.scene).second) return why = list + at + " is listed twice", false;
        if (s.next.empty() != s.unlocks.empty())
            return why = list + at + ": a stage that leads on unlocks a key, and only such a stage does", false;
        if (s.picture < 0) return why = list + at + ": the loading picture is an entry of a list, 0 or more", false;
        if (s.level < 0) return why = list + at + ": the level-select button is 1 or more, 0 for none", false;
        // The test for > 0 comes first and keeps 0 out of the set, so several stages may go
        // without a button.
        if (s.level > 0 && !levels.insert(s.level).second)
            return why = list + at + ": level-select button " + std::to_string(s.level) + " is given twice", false;
    }
    // This needs a second pass: next may name a later entry, and scenes is complete only after the
    // first loop.
    for (const StageEntry& s : stages)
        if (!s.next.empty() && !scenes.count(s.next))
            return why = list + "has \"" + s.scene + "\" lead to \"" + s.next + "\", which is not in the list", false;
    return true;
}

}  // namespace tamburo
