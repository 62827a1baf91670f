#pragma once
// Scene files: JSON under content/scenes/<Name>.json, prefabs under
// content/prefabs/<name>.json; content/samples/ holds one small example of
// each feature. In short:
//   scene   {"objects": [object...], "comment": "..."}
//   object  {"name", "tag", "active", "position": [x,y,z], "rotation": [x,y,z] (Euler degrees),
//            "scale": s or [x,y,z], "components": [component...], "children": [object...]}
//   component {"type": "RegisteredType", "enabled": bool, "<field>": value...}
//   instance  {"prefab": "name", name/tag/active/placement, "components", "children",
//              "overrides": {"path/in/prefab" or ".": {header keys, "components",
//                            "set": {"Type" or "Type#N": {"<field>": value}}}}}
//   reference "Absolute/Path", "./relative/to/the/prefab/root"; a component reference
//             takes the first component of the field's type, "path#N" the Nth (from 0)
//   binding   {"target": path, "call": "Type.Operation", "arg": value or {"object": path}}
// Unknown keys, types and fields are errors, and so are values that do not fit
// together (Component::fields_fit); every error names the file, the object path
// and the field. Nothing of a file that fails becomes a scene.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace tamburo {

class Services;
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
bool build_scene(Services& engine, Scene& scene, const std::string& json_text, const std::string& file,
                 ContentError& error);

// A scene name is a file name in content/scenes/: not empty, no path separator, no "..".
bool is_scene_name(const std::string& name);

// Reads content/scenes/<name>.json and builds it. nullptr with `error` filled on failure.
std::unique_ptr<Scene> load_scene_file(Services& engine, const std::string& name, ContentError& error);

// A scene file read and parsed, and the prefabs it names with it: the part of
// a load that touches only files, so a worker thread may do it.
struct SceneSource;
// Never null; a bad name, a missing file or one that is not JSON leaves its
// error in the source, for the build to report.
std::shared_ptr<SceneSource> read_scene_source(const std::filesystem::path& content_dir, const std::string& name);

// A scene built from its source a few objects at a time, for a load spread
// over frames: the same objects in the same order, and the same first error,
// as load_scene_file.
class SceneBuild {
public:
    SceneBuild(Services& engine, Scene& scene, std::shared_ptr<SceneSource> source);
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;

    enum class Step { more, done, failed };
    // Makes up to `objects` more objects; once all exist, the next step links
    // their references and checks the whole scene (done). Failed, with
    // `error` filled, from the first fault on.
    Step step(std::size_t objects, ContentError& error);
    // The share of the scene's objects made so far, 0..1.
    float fraction() const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

// What a scene may keep alive at once, summed over its components (each says
// its share through Reflector::uses), and the objects
// its file makes. A scene file over any of the loader's budgets is refused,
// naming the object and the field that take it over: content whose every
// value lies in its declared range can still ask for more than a frame can do
// (a million colliding particles, a storm of four thousand spheres).
struct SceneBudgets {
    double particles = 0;  // particles alive at once, all systems together
    double spheres = 0;    // loose spheres of sphere bursts alive at once
    double bodies = 0;     // physics bodies (the colliders' own share)
    double objects = 0;    // objects the file makes, prefabs included
};
// The loader's budgets: several times what the game's own scenes use.
const SceneBudgets& scene_budgets();
// What a built scene uses of them.
SceneBudgets budget_use(const Scene& scene);

// Instantiates content/prefabs/<name>.json into a started scene at run time; nullptr with a log line on failure.
class Object;
Object* instantiate_prefab(Scene& scene, const std::string& prefab, Object* parent = nullptr);

}  // namespace tamburo
