/*
 * Each function passes the engine one message as a pair of texts, English first and Indonesian
 * second, with the file's path at the end of both when a screenshot was saved.
 */
#include "app/runner/notices.h"

#include "engine/engine.h"
#include "game/text/player_message.h"

namespace tamburo {

void notice_sound_off(Engine& engine) {
    ShowPlayerMessage(engine, {"Sound is off: no sound device", "Suara mati: tidak ada perangkat suara"});
}

void notice_screenshot_saved(Engine& engine, const std::string& path) {
    ShowPlayerMessage(engine, {"Screenshot saved: " + path, "Tangkapan layar disimpan: " + path});
}

void notice_screenshot_failed(Engine& engine) {
    ShowPlayerMessage(engine, {"The screenshot could not be saved", "Tangkapan layar tidak dapat disimpan"});
}

}  // namespace tamburo
