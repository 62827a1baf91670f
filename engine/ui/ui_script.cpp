#include "engine/ui/ui_script.h"

namespace tamburo {

// Widgets arrive with the UI module; until then every command says so.
static bool unavailable(std::string& why) {
    why = "not available: no UI widgets in this build";
    return false;
}

bool UiDriver::stick(Scene&, Vec2, std::string& why) { return unavailable(why); }
bool UiDriver::release(Scene&, std::string& why) { return unavailable(why); }
bool UiDriver::drag(Scene&, Vec2, std::string& why) { return unavailable(why); }
bool UiDriver::click(Scene&, const std::string&, std::string& why) { return unavailable(why); }
bool UiDriver::pointer(Scene&, const std::string&, Vec2, const std::string&, std::string& why) { return unavailable(why); }
bool UiDriver::slider(Scene&, const std::string&, float, std::string& why) { return unavailable(why); }
bool UiDriver::toggle(Scene&, const std::string&, bool, std::string& why) { return unavailable(why); }

}  // namespace tamburo
