#pragma once
// The trace: one JSON object per line, each with "frame", "t" and "event".
#include <cstdio>
#include <functional>
#include <string>

namespace tamburo {

class Engine;

class Trace {
public:
    // Opens the file and hooks the engine's log, store, scene and advert events.
    Trace(Engine& engine, const std::string& file);
    ~Trace();
    Trace(const Trace&) = delete;
    bool ok() const { return out_ != nullptr; }
    // The closing event, holding every stored key and value.
    void end();

private:
    void write(const std::string& event_json_tail);
    Engine& engine_;
    std::FILE* out_ = nullptr;
    int log_sink_ = 0;
    std::function<void(const std::string&)> previous_on_scene_active_;
};

}  // namespace tamburo
