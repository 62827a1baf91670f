#pragma once
// Scene files: JSON under content/scenes/<Name>.json, prefabs under
// content/prefabs/<name>.json. See the README for the format.
#include <memory>
#include <string>

namespace tamburo {

class Engine;
class Scene;

// What is wrong with a content file, and where.
struct ContentError {
    std::string file;         // "scenes/Game_1.json"
    std::string object_path;  // "Canvas/Panel"; "" for file-level errors
    std::string field;        // "GameControl.lifeTxt"; "" when not about a field
    std::string message;
    std::string text() const;
    bool empty() const { return message.empty(); }
};

// Parses and builds a scene from JSON text into `scene` (not yet started).
// Returns false with `error` filled; the scene may then hold a partial build.
bool build_scene(Engine& engine, Scene& scene, const std::string& json_text, const std::string& file,
                 ContentError& error);

// Reads content/scenes/<name>.json and builds it. nullptr with `error` filled on failure.
std::unique_ptr<Scene> load_scene_file(Engine& engine, const std::string& name, ContentError& error);

// Instantiates content/prefabs/<name>.json into a started scene at run time; nullptr with a log line on failure.
class Object;
Object* instantiate_prefab(Scene& scene, const std::string& prefab, Object* parent = nullptr);

}  // namespace tamburo
