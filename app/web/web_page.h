#pragma once
// What the page around the game does for it (app/web/index.html): saved
// progress on the browser's persistent storage, the trace shown in the page,
// the tab's visibility, the network's state, the stages' content that comes
// after the first frame, the first frame's time and the frame-time benchmark.
// Everything in a browser goes through here, so the runner stays plain C++.
#include <functional>
#include <string>

namespace tamburo {

class Engine;

namespace web_page {

// Where progress.db lives: a folder the page keeps in IndexedDB. The page
// loaded it before main() ran.
constexpr const char* kDataDir = "/data";
// Written into the page's <pre id="trace"> line by line.
constexpr const char* kTraceFile = "/dev/trace";

// Copies the data folder to IndexedDB (asynchronously; a write that comes
// while a copy runs starts another one after it).
void sync_saves();
// Calls `on_change(hidden)` whenever the tab is hidden or shown again.
void watch_visibility(std::function<void(bool hidden)> on_change);
// Whether the browser says it is online (navigator.onLine).
bool online();
// Whether the page holds the game still: it is asking to turn the phone, or
// its closing screen shows.
bool waiting();
// Whether a scene's files are all there: the stages' sounds come in a second
// download after the menu's first frame. Asked about a scene that must wait
// for it, the page tells the player it is coming (or failed, and is tried again).
bool scene_ready(const std::string& scene);
// Flushes the trace lines written so far into the page.
void flush_trace();
// The page's clock in milliseconds since it started loading.
double now_ms();
// Tells the page a fact about the run (the page keeps it as a data- attribute
// of <body>, which a headless browser's DOM shows): "first-frame-ms", "ended", ...
void report(const char* name, const char* value);

}  // namespace web_page
}  // namespace tamburo
