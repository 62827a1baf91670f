/*
 * Bridges the C++ side to the browser by inline JavaScript and Emscripten calls; the hooks on
 * Module are optional, and each call has a fallback when its hook is absent.
 */
#include "app/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>
#include <utility>

namespace tamburo::web_page {

void sync_saves() {
    EM_ASM({
        if (Module.tamburoSyncSaves) Module.tamburoSyncSaves();
    });
}

namespace {
// Emscripten takes a plain function pointer, so the one std::function lives here for on_visibility
// to find; watching again replaces it.
std::function<void(bool)>& visibility_handler() {
    static std::function<void(bool)> handler;
    return handler;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (visibility_handler()) visibility_handler()(e->hidden != 0);
    return EM_FALSE;
}
}  // namespace

void watch_visibility(std::function<void(bool hidden)> on_change) {
    visibility_handler() = std::move(on_change);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
}

bool online() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

bool waiting() {
    return EM_ASM_INT({ return Module.tamburoWaiting ? 1 : 0; }) != 0;
}

bool scene_ready(const std::string& scene) {
    // The || binds before the ?:, so a page without the hook yields 1, ready.
    return EM_ASM_INT({ return !Module.tamburoSceneReady || Module.tamburoSceneReady(UTF8ToString($0)) ? 1 : 0; },
                      scene.c_str()) != 0;
}

// A null stream makes fflush flush every open output stream.
void flush_trace() { std::fflush(nullptr); }

double now_ms() { return emscripten_get_now(); }

void report(const char* name, const char* value) {
    EM_ASM(
        {
            if (Module.tamburoReport) Module.tamburoReport(UTF8ToString($0), UTF8ToString($1));
        },
        name, value);
}

}  // namespace tamburo::web_page
