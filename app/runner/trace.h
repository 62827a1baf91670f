#pragma once
// The trace: one JSON object per line, each with "frame", "t" and "event".
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamburo {

class Engine;

class Trace {
public:
    // Opens the file and hooks the log, so that what is logged before the
    // engine exists (the saved progress opening) is in the trace too, at frame 0.
    explicit Trace(const std::string& file);
    // Opens the file and hooks the log and the engine's events.
    Trace(Engine& engine, const std::string& file);
    // Hooks the engine's store, scene and advert events; once.
    void attach(Engine& engine);
    ~Trace();
    Trace(const Trace&) = delete;
    bool ok() const { return out_ != nullptr; }
    // After every frame: the time scale, the camera that draws and the Canvas
    // panels shown, each written when it changes; then the file is flushed if
    // the frame wrote to it, so a run that dies leaves whole lines.
    void after_frame();
    // A script expectation was checked.
    void expect(int line, bool ok);
    // The closing event, holding every stored key and value.
    void end();

private:
    void write(const std::string& event_json_tail);
    Engine* engine_ = nullptr;
    std::FILE* out_ = nullptr;
    bool unflushed_ = false;  // written to since the last flush
    int log_sink_ = 0;
    std::function<void(const std::string&)> previous_on_scene_active_;
    // What was last written: time scale, camera path, and each panel's path with whether it shows.
    float time_scale_ = 1;
    std::string camera_;
    std::vector<std::pair<std::string, bool>> panels_;
    long scene_frame_ = 0;  // the frame count when the scene became active
};

}  // namespace tamburo
