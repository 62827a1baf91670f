#include "app/runner/trace.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"

namespace tamburo {

using json = nlohmann::json;

namespace {
// Log lines, keys and names may hold bytes that are not UTF-8 (a damaged
// script, a file name): they are replaced rather than ending the run.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

json store_value(const ProgressStore::Value& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}
const char* store_type(const ProgressStore::Value& v) {
    return std::holds_alternative<std::int32_t>(v) ? "int" : std::holds_alternative<float>(v) ? "float" : "string";
}
}  // namespace

Trace::Trace(const std::string& file) {
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        Log::error("cannot write the trace file \"" + file + "\"");
        return;
    }
    log_sink_ = Log::add_sink([this](LogLevel level, const std::string& text) {
        write(dump(json{{"event", "log"}, {"level", to_string(level)}, {"text", text}}));
    });
}

Trace::Trace(Engine& engine, const std::string& file) : Trace(file) { attach(engine); }

void Trace::attach(Engine& engine) {
    if (!out_ || engine_) return;
    engine_ = &engine;
    engine.store().on_write = [this](const std::string& key, const ProgressStore::Value& v) {
        write(dump(json{{"event", "store"}, {"key", key}, {"type", store_type(v)}, {"value", store_value(v)}}));
    };
    previous_on_scene_active_ = engine.on_scene_active;
    engine.on_scene_active = [this, previous = previous_on_scene_active_](const std::string& name) {
        if (previous) previous(name);
        write(dump(json{{"event", "scene"}, {"name", name}}));
        // The new scene's camera and panels are written once its first frame has run its start code.
        scene_frame_ = engine_->time.frame_count;
        camera_.clear();
        panels_.clear();
    };
    engine.adverts().on_shown = [this](const std::string& placement) {
        write(dump(json{{"event", "ad"}, {"placement", placement}}));
    };
}

Trace::~Trace() {
    if (!out_) return;
    Log::remove_sink(log_sink_);
    if (engine_) {
        engine_->store().on_write = nullptr;
        engine_->adverts().on_shown = nullptr;
        engine_->on_scene_active = previous_on_scene_active_;
    }
    std::fclose(out_);
}

void Trace::write(const std::string& event) {
    if (!out_) return;
    // "frame" and "t" first, then the event's own fields.
    // Before the engine exists: frame 0 at time 0, as the engine starts.
    json head = {{"frame", engine_ ? engine_->time.frame_count : 0L},
                 {"t", engine_ ? engine_->time.unscaled_time : 0.0}};
    std::string line = dump(head);
    line.pop_back();  // the closing brace
    line += "," + event.substr(1) + "\n";
    std::fputs(line.c_str(), out_);
    unflushed_ = true;
}

namespace {
// Every direct child of an object named "Canvas", in tree order, with whether it shows.
std::vector<std::pair<std::string, bool>> canvas_panels(Scene& scene) {
    std::vector<std::pair<std::string, bool>> out;
    for (auto* canvas : scene.walk_all()) {
        if (canvas->name != "Canvas" || canvas->destroy_pending()) continue;
        for (auto* panel : canvas->children())
            out.emplace_back(panel->path(), panel->active_in_hierarchy() && !panel->destroy_pending());
    }
    return out;
}
}  // namespace

void Trace::after_frame() {
    if (!out_ || !engine_) return;
    struct FlushAtTheEnd {
        Trace& trace;
        ~FlushAtTheEnd() {
            if (!trace.unflushed_) return;
            std::fflush(trace.out_);
            trace.unflushed_ = false;
        }
    } flush{*this};
    Engine& engine = *engine_;
    if (engine.time.time_scale != time_scale_) {
        time_scale_ = engine.time.time_scale;
        write(dump(json{{"event", "timescale"}, {"value", time_scale_}}));
    }
    Scene* scene = engine.scene();
    if (!scene || engine.time.frame_count <= scene_frame_) return;
    const Camera* camera = Camera::showing(*scene);
    const std::string camera_path = camera ? camera->object().path() : "";
    if (camera_path != camera_) {
        camera_ = camera_path;
        write(dump(json{{"event", "camera"}, {"path", camera_}}));
    }
    auto panels = canvas_panels(*scene);
    // Panels gone from the tree count as hidden; the rest are compared with what was written.
    // (Named pairs, not structured bindings: lambdas cannot capture those in every compiler we build with.)
    for (const auto& old : panels_) {
        const std::string& path = old.first;
        if (old.second && std::none_of(panels.begin(), panels.end(), [&](const auto& p) { return p.first == path; }))
            write(dump(json{{"event", "panel"}, {"path", path}, {"active", false}}));
    }
    for (const auto& now : panels) {
        const std::string& path = now.first;
        auto before = std::find_if(panels_.begin(), panels_.end(), [&](const auto& p) { return p.first == path; });
        // At scene start only the shown panels are written.
        const bool was_shown = before != panels_.end() && before->second;
        if (now.second != was_shown) write(dump(json{{"event", "panel"}, {"path", path}, {"active", now.second}}));
    }
    panels_ = std::move(panels);
}

void Trace::expect(int line, bool ok) { write(dump(json{{"event", "expect"}, {"line", line}, {"ok", ok}})); }

void Trace::end() {
    if (!out_) return;
    json store = json::object();
    if (engine_)
        for (auto& [k, v] : engine_->store().values()) store[k] = store_value(v);
    write(dump(json{{"event", "end"},
                    {"scene", engine_ ? engine_->active_scene_name() : std::string()},
                    {"frames", engine_ ? engine_->time.frame_count : 0L},
                    {"store", store}}));
    std::fflush(out_);
    unflushed_ = false;
}

}  // namespace tamburo
