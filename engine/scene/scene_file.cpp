#include "engine/scene/scene_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "engine/core/binding.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"
#include "engine/scene/content_json_internal.h"

namespace tamburo {

using json = nlohmann::json;

std::string ContentError::text() const {
    std::string out = file;
    if (!object_path.empty()) out += ": object \"" + object_path + "\"";
    if (!field.empty()) out += ": field \"" + field + "\"";
    return out + ": " + message;
}

namespace {

struct LoadFailure {
    ContentError error;
};

// The object path an error names: a text, or an object whose path is made
// only when an error needs it (making it for every field loaded was a
// twentieth of a stage's start).
class PathRef {
public:
    PathRef(const std::string& text) : text_(text) {}
    PathRef(const char* text) : text_(text) {}
    PathRef(const Object& object) : object_(&object) {}
    std::string str() const { return object_ ? object_->path() : std::string(text_); }

private:
    const Object* object_ = nullptr;
    std::string_view text_;
};

// The N of "path#N" or "Type#N": digits only.
bool parse_index(const std::string& text, std::size_t& out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoul(text);
    return true;
}

bool read_file(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// A reference waiting for the whole tree to exist.
struct PendingRef {
    std::string slot;  // the component field it fills: a later assignment of the field drops it
    std::string file, object_path, field;
    Object* base;  // the root that "./" paths are relative to (prefab root), or nullptr
    std::string path;
    std::function<bool(Object*, std::string&)> assign;  // false with a reason
};

// A component's or a record's fields, with the ranges some of them declare.
struct FieldCollector : Reflector {
    std::vector<std::pair<const char*, FieldRef>> fields;
    std::vector<std::pair<const char*, Range>> ranges;
    std::set<std::string> state;  // runtime state: no file may set it
    void visit(const char* name, FieldRef ref) override { fields.emplace_back(name, ref); }
    void range(const char* name, Range r) override { ranges.emplace_back(name, r); }
    void state_next(const char* name) override { state.insert(name); }
    bool is_state(const std::string& name) const { return state.count(name) != 0; }
    const FieldRef* find(const std::string& name) const {
        for (auto& [n, r] : fields)
            if (name == n) return &r;
        return nullptr;
    }
    const Range* range_of(const std::string& name) const {
        for (auto& [n, r] : ranges)
            if (name == n) return &r;
        return nullptr;
    }
};

std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string count_text(double v) {
    return v >= 9.2e18 ? "more than 9e18" : std::to_string(static_cast<long long>(std::ceil(v)));
}

// A prefab name is a file name under content/prefabs/ (sub-folders allowed, no way out).
bool is_prefab_name(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

// The prefabs an object entry names itself and through its children (not
// those its prefabs name in turn).
void prefabs_of_entry(const json& entry, std::vector<std::string>& out, int depth = 0) {
    if (depth > 1000 || !entry.is_object()) return;
    if (auto p = entry.find("prefab"); p != entry.end() && p->is_string()) out.push_back(p->get<std::string>());
    if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
        for (auto& c : *ch) prefabs_of_entry(c, out, depth + 1);
}

// A chain of prefabs that comes back to where it started ("loop > loop",
// "a > b > a"), or "" when none does. Such a prefab could only ever be built
// to the nesting limit, doubling its work at every level, so it is refused
// at once.
std::string prefab_cycle(const std::map<std::string, json>& prefabs) {
    enum class Mark { open, done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> chain;
    std::string found;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        auto it = prefabs.find(name);
        if (it == prefabs.end() || !found.empty()) return;  // a missing prefab is the build's error
        if (auto m = marks.find(name); m != marks.end()) {
            if (m->second == Mark::open) {
                auto from = std::find(chain.begin(), chain.end(), name);
                for (auto c = from; c != chain.end(); ++c) found += *c + " > ";
                found += name;
            }
            return;
        }
        marks[name] = Mark::open;
        chain.push_back(name);
        std::vector<std::string> named;
        prefabs_of_entry(it->second, named);
        for (const auto& n : named) visit(n);
        chain.pop_back();
        marks[name] = Mark::done;
    };
    for (const auto& [name, doc] : prefabs) visit(name);
    return found;
}

std::size_t add_saturated(std::size_t a, std::size_t b) { return a > SIZE_MAX - b ? SIZE_MAX : a + b; }

// The objects an entry becomes: its own (or its prefab's, as far as `prefabs`
// holds them) and its children's. Each prefab is counted once (`counted`), so
// prefabs that name each other many times over cost no more than their files.
// For the progress of a load and the scene's budget of objects.
std::size_t count_objects(const json& entry, const std::map<std::string, json>& prefabs,
                          std::map<std::string, std::size_t>& counted, int depth) {
    if (depth > 1000 || !entry.is_object()) return 1;
    std::size_t n = 1;
    if (auto p = entry.find("prefab"); p != entry.end() && p->is_string()) {
        const std::string name = p->get<std::string>();
        if (auto c = counted.find(name); c != counted.end()) {
            n = c->second;
        } else if (auto it = prefabs.find(name); it != prefabs.end()) {
            counted[name] = 1;  // a prefab that reaches itself is refused before counting; this only ends the walk
            n = counted[name] = count_objects(it->second, prefabs, counted, depth + 1);
        }
    }
    if (auto ch = entry.find("children"); ch != entry.end() && ch->is_array())
        for (auto& c : *ch) n = add_saturated(n, count_objects(c, prefabs, counted, depth + 1));
    return n;
}

// Every share of a budget that an object's components take: `add(part,
// amount, what, object, field)`.
template <class Add>
void for_each_budget_share(const Object& o, Add&& add) {
    struct Shares : Reflector {
        std::vector<std::tuple<Budget, double, const char*>> found;
        void visit(const char*, FieldRef) override {}
        void uses(Budget kind, double amount, const char* field) override { found.emplace_back(kind, amount, field); }
    };
    for (auto& c : o.components()) {
        const std::string type = c->type_name();
        Shares shares;
        c->reflect(shares);
        for (const auto& [kind, amount, field] : shares.found) {
            const std::string name = type + "." + field;
            if (kind == Budget::particles) add(&SceneBudgets::particles, amount, "particles", o, name);
            if (kind == Budget::spheres) add(&SceneBudgets::spheres, amount, "spheres", o, name);
            if (kind == Budget::bodies) add(&SceneBudgets::bodies, amount, "bodies", o, name);
        }
    }
}

}  // namespace

const SceneBudgets& scene_budgets() {
    // The game's own scenes use at most 806 particles (the story), 648 spheres
    // ("Game_8") and 696 objects ("Game_3"), and hold 86 colliders ("Game_3");
    // the content check prints them and holds each scene to half of every budget.
    static const SceneBudgets budgets{.particles = 10000, .spheres = 2000, .bodies = 2000, .objects = 20000};
    return budgets;
}

SceneBudgets budget_use(const Scene& scene) {
    SceneBudgets sum;
    for (const Object* o : scene.walk_all()) {
        ++sum.objects;
        for_each_budget_share(*o, [&](double SceneBudgets::*part, double amount, const char*, const Object&,
                                      const std::string&) { sum.*part += amount; });
    }
    return sum;
}

// A scene file read and parsed, with the prefabs it names read ahead.
struct SceneSource {
    std::string file;    // "scenes/Game_1.json"
    ContentError error;  // the name, the file or its JSON is bad: nothing to build
    json doc;
    std::map<std::string, json> prefabs;  // parsed objects; one missing here is read when the build meets it
    std::size_t objects = 1;              // the objects the build will make, as far as the prefabs read tell
};

namespace {

// Parses a scene file's text into `source` (its error set when it is not JSON).
void parse_scene_text(const std::string& text, SceneSource& source) {
    source.doc = parse_content_json(text);
    if (!source.doc.is_discarded()) return;
    // Parse again with exceptions on, only to get the position of the fault.
    try {
        json again = json::parse(text);
        (void)again;
    } catch (const json::exception& e) {  // a parse_error, or out_of_range for a number like 1e400
        source.error = {source.file, "", "", std::string("not valid JSON: ") + e.what()};
        return;
    }
    source.error = {source.file, "", "", "not valid JSON"};
}

// Every prefab that `v` names, and those that they name, read and parsed into
// `prefabs` (a missing or broken one is left out: the build reports it where it meets it).
void read_prefabs_named(const json& v, const std::filesystem::path& content_dir, std::map<std::string, json>& prefabs,
                        std::set<std::string>& tried, int depth) {
    if (depth > 256) return;
    if (v.is_array()) {
        for (auto& e : v) read_prefabs_named(e, content_dir, prefabs, tried, depth + 1);
        return;
    }
    if (!v.is_object()) return;
    if (auto p = v.find("prefab"); p != v.end() && p->is_string()) {
        const std::string name = p->get<std::string>();
        if (is_prefab_name(name) && tried.insert(name).second) {
            std::string text;
            if (read_file(content_dir / "prefabs" / (name + ".json"), text)) {
                json doc = parse_content_json(text);
                if (doc.is_object()) {
                    read_prefabs_named(doc, content_dir, prefabs, tried, depth + 1);
                    prefabs.emplace(name, std::move(doc));
                }
            }
        }
    }
    for (auto& [key, e] : v.items())
        if (e.is_structured()) read_prefabs_named(e, content_dir, prefabs, tried, depth + 1);
}

class Builder {
public:
    Builder(Services& services, Scene& scene, std::map<std::string, json> prefabs = {})
        : engine_(services), scene_(scene), prefabs_(std::move(prefabs)) {}

    // The scene file's own checks; its objects wait as tasks for build().
    void start_root(const json& doc, const std::string& file) {
        if (!doc.is_object()) fail(file, "", "", "a scene file holds one JSON object");
        for (auto& [key, v] : doc.items())
            if (key != "objects" && key != "comment")
                fail(file, "", "", "unknown key \"" + key + "\" (expected \"objects\")");
        auto it = doc.find("objects");
        if (it == doc.end() || !it->is_array()) fail(file, "", "", "\"objects\" must be a list of objects");
        for (auto e = it->rbegin(); e != it->rend(); ++e) tasks_.push_back({&*e, file, nullptr, nullptr, 0, 0});
    }

    // Builds waiting objects until `objects` more exist or none waits; true while some still wait.
    bool build(std::size_t objects) {
        const std::size_t until = objects > SIZE_MAX - built_ ? SIZE_MAX : built_ + objects;
        while (!tasks_.empty() && built_ < until) {
            Task t = std::move(tasks_.back());
            tasks_.pop_back();
            if (t.finish)
                finish_instance(t);
            else
                build_entry(t);
        }
        return !tasks_.empty();
    }
    std::size_t built() const { return built_; }
    bool waiting() const { return !tasks_.empty(); }
    // Links up to `limit` of the references the objects made wait with; true while some still wait.
    bool link(std::size_t limit) { return resolve(limit); }
    // The references being linked: all of them, and how many are done.
    std::size_t references() const { return linking_.size(); }
    std::size_t linked() const { return linked_; }

    // Once every object exists and every reference is linked: the fit of every component.
    void check_fit_all(const std::string& file) {
        for (Object* o : scene_.walk_all()) check_fit(*o, file);
    }

    // What the scene may keep alive at once, held to the budgets; the error
    // names the component whose share takes the scene over.
    void check_budgets(const std::string& file) {
        const SceneBudgets& most = scene_budgets();
        SceneBudgets sum;
        auto add = [&](double SceneBudgets::*part, double amount, const char* what, const Object& o,
                       const std::string& field) {
            sum.*part += amount;
            if (sum.*part > most.*part)
                fail(file, o.path(), field,
                     std::string("the scene's ") + what + " alive at once would reach " + count_text(sum.*part) +
                         ", over the budget of " + count_text(most.*part));
        };
        for (Object* o : scene_.walk_all()) for_each_budget_share(*o, add);
    }

    // Builds under a dormant holder so that no hook runs before every field is set.
    Object* build_prefab_instance(const std::string& prefab, Object* parent) {
        Object* holder = scene_.create("<loading>", nullptr);
        holder->set_active(false);
        try {
            json entry = {{"prefab", prefab}};
            const std::string file = "prefabs/" + prefab + ".json";
            const std::size_t root = roots_.size();
            roots_.push_back(nullptr);
            tasks_.push_back({&entry, file, holder, nullptr, 0, 0, false, root});
            build(SIZE_MAX);
            Object* o = roots_[root];
            resolve();
            check_fit_tree(*o, file);
            o->set_parent(parent, false);
            holder->destroy();
            return o;
        } catch (...) {
            holder->destroy();
            throw;
        }
    }

    [[noreturn]] static void fail(const std::string& file, PathRef path, const std::string& field,
                                  const std::string& message) {
        throw LoadFailure{ContentError{file, path.str(), field, message}};
    }

private:
    static constexpr std::size_t kNoSlot = SIZE_MAX;

    // An object entry waiting to be built (objects are built one at a time, in
    // the order of the file, depth first), or the instance part of a prefab
    // entry (its header, overrides, components and children), due once the
    // prefab's own tree stands.
    struct Task {
        const json* entry;
        std::string file;
        Object* parent;
        Object* base;    // the root that "./" references start from; nullptr: the object itself
        int depth;       // prefabs nested
        int tree_depth;  // objects nested
        bool finish = false;
        std::size_t out = kNoSlot;  // where the object the entry becomes goes (a prefab root for its instance)
        std::size_t in = kNoSlot;   // finish: the prefab root it completes
        int within = -1;            // the prefab being built (an index of prefab_chain_), -1 for the scene file
    };

    // Fields that are fine one by one but not together: the component says so.
    static void check_fit(const Object& o, const std::string& file) {
        for (auto& c : o.components()) {
            std::string field, why;
            if (!c->fields_fit(field, why)) fail(file, o.path(), std::string(c->type_name()) + "." + field, why);
        }
    }
    static void check_fit_tree(const Object& o, const std::string& file) {
        check_fit(o, file);
        for (const Object* child : o.children()) check_fit_tree(*child, file);
    }

    const json& prefab_doc(const std::string& name, const std::string& from_file, const std::string& path) {
        auto it = prefabs_.find(name);
        if (it != prefabs_.end()) return it->second;
        if (!is_prefab_name(name)) fail(from_file, path, "prefab", "bad prefab name \"" + name + "\"");
        std::string text;
        auto p = engine_.content_dir() / "prefabs" / (name + ".json");
        if (!read_file(p, text))
            fail(from_file, path, "prefab", "no prefab \"" + name + "\" (prefabs/" + name + ".json)");
        json doc = parse_content_json(text);
        if (doc.is_discarded()) fail("prefabs/" + name + ".json", "", "", "not valid JSON");
        if (!doc.is_object()) fail("prefabs/" + name + ".json", "", "", "a prefab holds one object");
        return prefabs_[name] = std::move(doc);
    }

    void build_entry(const Task& t) {
        const json& entry = *t.entry;
        // Where an error points before the object exists: its parent's path and its own name.
        std::string own = "?";
        if (entry.is_object())
            if (auto n = entry.find("name"); n != entry.end() && n->is_string()) own = n->get<std::string>();
        std::string where = t.parent ? t.parent->path() + "/" + own : own;
        if (!entry.is_object()) fail(t.file, where, "", "an object entry must be a JSON object");
        if (auto n = entry.find("name"); n != entry.end() && !n->is_string())
            fail(t.file, where, "name", "must be a string");
        if (t.depth > kMaxPrefabDepth)
            fail(t.file, where, "prefab", "prefabs nest too deep (a prefab that contains itself?)");
        if (t.tree_depth > kMaxTreeDepth) fail(t.file, where, "children", "objects nest too deep");

        if (auto p = entry.find("prefab"); p != entry.end()) {
            if (!p->is_string()) fail(t.file, where, "prefab", "must be a prefab name");
            std::string name = p->get<std::string>();
            refuse_nesting_in_itself(name, t, where);
            const json& doc = prefab_doc(name, t.file, where);
            prefab_chain_.push_back({name, t.within});
            const int within = static_cast<int>(prefab_chain_.size()) - 1;
            // The prefab's own tree first (relative references resolved against
            // its root), then what the instance changes and adds.
            roots_.push_back(nullptr);
            const std::size_t root = roots_.size() - 1;
            tasks_.push_back({&entry, t.file, t.parent, t.base, t.depth, t.tree_depth, true, t.out, root, t.within});
            tasks_.push_back({&doc, "prefabs/" + name + ".json", t.parent, nullptr, t.depth + 1, t.tree_depth, false,
                              root, kNoSlot, within});
            return;
        }
        Object* o = scene_.create(own == "?" ? "Object" : own, t.parent);
        // A file built without the read-ahead (from text, or a prefab at run time) meets its budget here.
        if (++built_ > scene_budgets().objects)
            fail(t.file, where, "objects",
                 "the scene would make more than " + count_text(scene_budgets().objects) + " objects");
        o->set_active(false);  // dormant until the header says otherwise; the scene is not started
        apply_header(o, entry, t.file, false);
        if (t.out != kNoSlot) roots_[t.out] = o;
        add_parts(o, t, t.base ? t.base : o);
    }

    // A prefab met again inside itself (run-time instances, and prefabs the
    // read-ahead did not reach) is refused where it is met.
    void refuse_nesting_in_itself(const std::string& name, const Task& t, const std::string& where) const {
        std::string chain = name;
        for (int at = t.within; at >= 0; at = prefab_chain_[static_cast<std::size_t>(at)].second) {
            chain = prefab_chain_[static_cast<std::size_t>(at)].first + " > " + chain;
            if (prefab_chain_[static_cast<std::size_t>(at)].first == name)
                fail(t.file, where, "prefab", "prefab \"" + name + "\" includes itself (" + chain + ")");
        }
    }

    void finish_instance(const Task& t) {
        Object* o = roots_[t.in];
        apply_header(o, *t.entry, t.file, /*instance=*/true);
        if (auto ov = t.entry->find("overrides"); ov != t.entry->end()) apply_overrides(o, *ov, t.file);
        if (t.out != kNoSlot) roots_[t.out] = o;
        add_parts(o, t, t.base ? t.base : o);
    }

    // Components and children listed on an entry (on an instance: added to the prefab's).
    void add_parts(Object* o, const Task& t, Object* base) {
        const json& entry = *t.entry;
        if (auto cs = entry.find("components"); cs != entry.end()) {
            if (!cs->is_array()) fail(t.file, o->path(), "components", "must be a list");
            for (auto& c : *cs) add_component(o, c, t.file, base);
        }
        if (auto ch = entry.find("children"); ch != entry.end()) {
            if (!ch->is_array()) fail(t.file, o->path(), "children", "must be a list");
            for (auto c = ch->rbegin(); c != ch->rend(); ++c)
                tasks_.push_back({&*c, t.file, o, base, t.depth, t.tree_depth + 1, false, kNoSlot, kNoSlot, t.within});
        }
    }

    void apply_header(Object* o, const json& entry, const std::string& file, bool instance) {
        static const std::set<std::string> known = {"name",     "tag",       "active",     "position",
                                                    "rotation", "scale",     "components", "children",
                                                    "prefab",   "overrides", "comment"};
        for (auto& [key, v] : entry.items())
            if (!known.count(key)) fail(file, *o, key, "unknown object key");
        if (auto v = entry.find("name"); v != entry.end()) {
            if (!v->is_string()) fail(file, *o, "name", "must be a string");
            o->name = v->get<std::string>();
        }
        if (auto v = entry.find("tag"); v != entry.end()) {
            if (!v->is_string()) fail(file, *o, "tag", "must be a string");
            o->tag = v->get<std::string>();
        }
        if (auto v = entry.find("active"); v != entry.end()) {
            if (!v->is_boolean()) fail(file, *o, "active", "must be true or false");
            o->set_active(v->get<bool>());
        } else if (!instance) {
            o->set_active(true);
        }
        if (auto v = entry.find("position"); v != entry.end()) o->set_local_position(vec3(*v, file, *o, "position"));
        if (auto v = entry.find("rotation"); v != entry.end())
            o->set_local_rotation(Quat::euler(vec3(*v, file, *o, "rotation")));
        if (auto v = entry.find("scale"); v != entry.end()) {
            if (v->is_number()) {
                float s = number(*v, file, *o, "scale");
                o->set_local_scale({s, s, s});
            } else {
                o->set_local_scale(vec3(*v, file, *o, "scale"));
            }
        }
    }

    void apply_overrides(Object* root, const json& ov, const std::string& file) {
        if (!ov.is_object()) fail(file, root->path(), "overrides", "must map child paths to changes");
        for (auto& [path, change] : ov.items()) {
            Object* target = (path.empty() || path == ".") ? root : root->find(path);
            if (!target) fail(file, root->path(), "overrides", "no child \"" + path + "\" in the prefab");
            if (!change.is_object()) fail(file, target->path(), "overrides", "a change must be an object");
            static const std::set<std::string> changeable = {"name",  "tag",        "active", "position", "rotation",
                                                             "scale", "components", "set",    "comment"};
            json header = json::object();
            for (auto& [key, v] : change.items()) {
                if (!changeable.count(key))
                    fail(file, target->path(), key,
                         "unknown override key (an override may change name, tag, active, "
                         "position, rotation, scale, add components and set fields)");
                if (key == "set") continue;
                header[key] = v;
            }
            apply_header(target, header, file, true);
            if (auto cs = header.find("components"); cs != header.end()) {
                if (!cs->is_array()) fail(file, target->path(), "components", "must be a list");
                for (auto& c : *cs) add_component(target, c, file, root);
            }
            if (auto s = change.find("set"); s != change.end()) {
                // "set": {"Type": {fields}, "Type#1": {fields}}
                if (!s->is_object()) fail(file, target->path(), "set", "must map component types to fields");
                for (auto& [type_key, fields] : s->items()) {
                    std::string type = type_key;
                    std::size_t index = 0;
                    if (auto hash = type.find('#'); hash != std::string::npos) {
                        if (!parse_index(type.substr(hash + 1), index))
                            fail(file, target->path(), type_key,
                                 "the component index after '#' must be a whole number");
                        type = type.substr(0, hash);
                    }
                    Component* comp = nullptr;
                    std::size_t seen = 0;
                    for (auto& c : target->components())
                        if (type == c->type_name() && seen++ == index) comp = c.get();
                    if (!comp) fail(file, target->path(), type_key, "no such component to override");
                    assign_fields(*comp, fields, file, root, /*skip_type=*/false);
                }
            }
        }
    }

    void add_component(Object* o, const json& entry, const std::string& file, Object* base) {
        if (!entry.is_object()) fail(file, o->path(), "components", "a component must be an object");
        auto t = entry.find("type");
        if (t == entry.end() || !t->is_string()) fail(file, o->path(), "type", "a component needs a \"type\"");
        std::string type = t->get<std::string>();
        auto c = ComponentRegistry::create(type);
        if (!c) fail(file, o->path(), "type", "unknown component type \"" + type + "\"");
        Component* raw = o->attach(std::move(c));
        assign_fields(*raw, entry, file, base, true);
    }

    // Assigns every field named in entry; unknown names are errors.
    void assign_fields(Component& comp, const json& entry, const std::string& file, Object* base, bool skip_type) {
        const PathRef path(comp.object());
        if (!entry.is_object()) fail(file, path, comp.type_name(), "fields must be an object");
        FieldCollector col;
        comp.reflect(col);
        for (auto& [key, value] : entry.items()) {
            if (skip_type && key == "type") continue;
            if (key == "comment") continue;
            if (key == "enabled") {
                if (!value.is_boolean())
                    fail(file, path, std::string(comp.type_name()) + ".enabled", "must be true or false");
                comp.set_enabled(value.get<bool>());
                continue;
            }
            const FieldRef* ref = col.find(key);
            std::string fname = std::string(comp.type_name()) + "." + key;
            if (!ref) fail(file, path, fname, "no such field");
            if (col.is_state(key))
                fail(file, path, fname,
                     "is runtime state that the behaviour keeps itself; a scene or prefab may not set it");
            // A field set twice (a prefab's value, then an instance's override) keeps
            // only the last value: references queued for the first one are dropped,
            // as they point into storage that the second assignment replaces.
            slot_ = std::to_string(reinterpret_cast<std::uintptr_t>(&comp)) + "/" + key;
            if (queued_slots_.count(slot_))
                std::erase_if(pending_, [&](const PendingRef& p) { return p.slot == slot_; });
            assign(*ref, value, file, path, fname, base);
            check_range(col, key, *ref, file, path, fname);
        }
    }

    Vec3 vec3(const json& v, const std::string& file, PathRef path, const std::string& field) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            fail(file, path, field, "must be [x, y, z]");
        // 1e39 is a JSON number but no float: it would arrive as infinity.
        return {number(v[0], file, path, field), number(v[1], file, path, field), number(v[2], file, path, field)};
    }

    float number(const json& v, const std::string& file, PathRef path, const std::string& field) {
        if (!v.is_number()) fail(file, path, field, "must be a number");
        // Checked as a double: a number beyond the float range (1e39) has no float to become.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            fail(file, path, field, "must be a finite number");
        return static_cast<float>(d);
    }

    int integer(const json& v, const std::string& file, PathRef path, const std::string& field) {
        if (!v.is_number_integer()) fail(file, path, field, "must be a whole number");
        if (v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX) fail(file, path, field, "out of range");
        auto i = v.get<long long>();
        if (i < INT32_MIN || i > INT32_MAX) fail(file, path, field, "out of range");
        return static_cast<int>(i);
    }

    OpArg op_arg(const json& v, const std::string& file, PathRef path, const std::string& field, Object* base,
                 Binding* binding) {
        if (v.is_null()) return {};
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number_integer()) return integer(v, file, path, field);
        if (v.is_number()) return number(v, file, path, field);
        if (v.is_string()) return v.get<std::string>();
        if (v.is_object() && v.contains("object") && v["object"].is_string() && binding) {
            // An object argument: resolved with the other references.
            std::string target = v["object"].get<std::string>();
            queue({slot_, file, path.str(), field, base, target, [binding](Object* o, std::string&) {
                       binding->arg = o;
                       return true;
                   }});
            return {};
        }
        fail(file, path, field, "an argument must be a number, a string, true/false or {\"object\": path}");
    }

    // A field with a declared range: every number in it must lie within.
    static void check_range(const FieldCollector& col, const std::string& key, const FieldRef& ref,
                            const std::string& file, PathRef path, const std::string& field) {
        const Range* r = col.range_of(key);
        if (!r) return;
        auto check = [&](double v) {
            if (v < r->min || v > r->max)
                fail(file, path, field,
                     "must be between " + number_text(r->min) + " and " + number_text(r->max) + " (it is " +
                         number_text(v) + ")");
        };
        if (auto* f = std::get_if<float*>(&ref)) check(**f);
        if (auto* i = std::get_if<int*>(&ref)) check(**i);
        if (auto* v2 = std::get_if<Vec2*>(&ref)) {
            check((*v2)->x);
            check((*v2)->y);
        }
        if (auto* v3 = std::get_if<Vec3*>(&ref)) {
            check((*v3)->x);
            check((*v3)->y);
            check((*v3)->z);
        }
        if (auto* list = std::get_if<std::vector<float>*>(&ref))
            for (float v : **list) check(v);
        if (auto* list = std::get_if<std::vector<int>*>(&ref))
            for (int v : **list) check(v);
    }

    // Where a value goes: the file, object path and field that an error names,
    // and the root that "./" references start from.
    struct Where {
        const std::string& file;
        PathRef path;
        const std::string& field;
        Object* base;
        [[noreturn]] void fail(const std::string& message) const { Builder::fail(file, path, field, message); }
    };

    // One field's value, by the kind of the field: one phase per kind below.
    void assign(const FieldRef& ref, const json& v, const std::string& file, PathRef path, const std::string& field,
                Object* base) {
        const Where at{file, path, field, base};
        std::visit([&](auto& slot) { assign_kind(slot, v, at); }, ref);
    }

    // --- plain values ---
    void assign_kind(bool* slot, const json& v, const Where& at) {
        if (!v.is_boolean()) at.fail("must be true or false");
        *slot = v.get<bool>();
    }
    void assign_kind(int* slot, const json& v, const Where& at) { *slot = integer(v, at.file, at.path, at.field); }
    void assign_kind(float* slot, const json& v, const Where& at) { *slot = number(v, at.file, at.path, at.field); }
    void assign_kind(std::string* slot, const json& v, const Where& at) {
        if (!v.is_string()) at.fail("must be a string");
        *slot = v.get<std::string>();
    }
    void assign_kind(Vec2* slot, const json& v, const Where& at) {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) at.fail("must be [x, y]");
        *slot = Vec2{number(v[0], at.file, at.path, at.field), number(v[1], at.file, at.path, at.field)};
    }
    void assign_kind(Vec3* slot, const json& v, const Where& at) { *slot = vec3(v, at.file, at.path, at.field); }
    void assign_kind(Quat* slot, const json& v, const Where& at) {
        *slot = Quat::euler(vec3(v, at.file, at.path, at.field));
    }
    void assign_kind(Color* slot, const json& v, const Where& at) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) at.fail("must be [r, g, b] or [r, g, b, a]");
        for (auto& e : v)
            if (!e.is_number()) at.fail("colour parts must be numbers");
        auto part = [&](std::size_t i) { return number(v[i], at.file, at.path, at.field); };
        *slot = Color{part(0), part(1), part(2), v.size() == 4 ? part(3) : 1.0f};
    }

    // --- lists of plain values ---
    void assign_kind(std::vector<int>* slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of whole numbers");
        slot->clear();
        for (auto& e : v) slot->push_back(integer(e, at.file, at.path, at.field));
    }
    void assign_kind(std::vector<float>* slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of numbers");
        slot->clear();
        for (auto& e : v) slot->push_back(number(e, at.file, at.path, at.field));
    }
    void assign_kind(std::vector<std::string>* slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of strings");
        slot->clear();
        for (auto& e : v) {
            if (!e.is_string()) at.fail("must be a list of strings");
            slot->push_back(e.get<std::string>());
        }
    }
    void assign_kind(std::vector<Vec3>* slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of [x, y, z]");
        slot->clear();
        for (auto& e : v) slot->push_back(vec3(e, at.file, at.path, at.field));
    }

    // --- bindings: each target and operation is checked once the tree exists ---
    void assign_kind(std::vector<Binding>* slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of bindings");
        slot->clear();
        slot->reserve(v.size());  // the pending object arguments point into it
        for (auto& e : v) {
            if (!e.is_object() || !e.contains("target") || !e.contains("call") || !e["target"].is_string() ||
                !e["call"].is_string())
                at.fail("a binding is {\"target\": path, \"call\": \"Type.Operation\", \"arg\": value}");
            for (auto& [key, unused] : e.items())
                if (key != "target" && key != "call" && key != "arg" && key != "comment")
                    at.fail("unknown binding key \"" + key + "\" (a binding has target, call and arg)");
            std::string call = e["call"].get<std::string>();
            auto dot = call.find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
                at.fail("\"call\" must be \"Type.Operation\"");
            slot->push_back(Binding{});
            Binding* b = &slot->back();
            b->component = call.substr(0, dot);
            b->operation = call.substr(dot + 1);
            if (auto a = e.find("arg"); a != e.end()) b->arg = op_arg(*a, at.file, at.path, at.field, at.base, b);
            queue({slot_, at.file, at.path.str(), at.field, at.base, e["target"].get<std::string>(),
                   [b](Object* o, std::string& why) { return bind_target(*b, o, why); }});
        }
    }

    // The binding's target must hold its component with its operation, and the
    // fixed argument must suit the operation: a wrong one would reach it as 0 or "".
    static bool bind_target(Binding& b, Object* o, std::string& why) {
        for (auto& c : o->components()) {
            if (!c->answers_to(b.component)) continue;
            auto ops = operations_of(*c);
            const Operation* found = find_operation(ops, b.operation);
            if (!found) {
                why = b.component + " has no operation \"" + b.operation + "\"";
                return false;
            }
            std::string wrong;
            if (!arg_fits(found->arg, b.arg, wrong)) {
                why = b.component + "." + b.operation + " " + wrong;
                return false;
            }
            b.target = o;
            return true;
        }
        why = "the target has no " + b.component;
        return false;
    }

    // --- references to objects and components, resolved once the tree exists ---
    void assign_kind(const RefSlot& slot, const json& v, const Where& at) {
        if (v.is_null()) {
            slot.handle->reset();
            return;
        }
        if (!v.is_string()) at.fail("a reference must be an object path");
        queue_ref(at.file, at.path, at.field, at.base, v.get<std::string>(), slot.to_object, slot.accepts,
                  [h = slot.handle](Trackable* t) { h->set_raw(t); });
    }
    void assign_kind(const RefListSlot& slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of object paths");
        slot.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].is_null()) continue;
            if (!v[i].is_string()) at.fail("must be a list of object paths");
            HandleBase* h = &slot.at(i);
            queue_ref(at.file, at.path, at.field + "[" + std::to_string(i) + "]", at.base, v[i].get<std::string>(),
                      slot.to_object, slot.accepts, [h](Trackable* t) { h->set_raw(t); });
        }
    }

    // --- records: a list of objects of the record's own fields ---
    // [{"name": "burger", "item": "./Templates/Burger", "DropRarity": 70}, ...]
    void assign_kind(const RecordListSlot& slot, const json& v, const Where& at) {
        if (!v.is_array()) at.fail("must be a list of records ({\"field\": value, ...})");
        // Sized once, before any reference into it is queued.
        slot.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string where = at.field + "[" + std::to_string(i) + "]";
            if (!v[i].is_object()) fail(at.file, at.path, where, "a record must be an object of fields");
            FieldCollector col;
            slot.reflect_at(i, col);
            for (auto& [key, value] : v[i].items()) {
                if (key == "comment") continue;
                const FieldRef* sub = col.find(key);
                if (!sub) fail(at.file, at.path, where + "." + key, "no such field in the record");
                if (col.is_state(key)) fail(at.file, at.path, where + "." + key, "is runtime state; no file sets it");
                assign(*sub, value, at.file, at.path, where + "." + key, at.base);
                check_range(col, key, *sub, at.file, at.path, where + "." + key);
            }
        }
    }

    // --- assets: sounds and sprites under content/ ---
    void assign_kind(const AssetSlot& slot, const json& v, const Where& at) {
        if (v.is_null()) {
            slot.set(nullptr);
            return;
        }
        if (!v.is_string()) at.fail("must be a content path");
        std::string p = v.get<std::string>();
        if (p.find("..") != std::string::npos || (!p.empty() && p.front() == '/'))
            at.fail("content paths stay inside content/");
        auto asset = engine_.assets().load(slot.kind, p);
        if (!asset) at.fail(std::string("cannot load ") + slot.kind + " \"" + p + "\"");
        if (!slot.set(asset)) at.fail("\"" + p + "\" is not a " + slot.kind);
    }

    void queue_ref(const std::string& file, PathRef path, const std::string& field, Object* base, std::string target,
                   bool to_object, bool (*accepts)(Trackable*), std::function<void(Trackable*)> set) {
        queue({slot_, file, path.str(), field, base, std::move(target), [set](Object* o, std::string&) {
                   set(o);
                   return true;
               }});
        if (!to_object) {
            // "path" picks the first component of the field's type; "path#N" the Nth.
            auto& p = pending_.back();
            std::size_t index = 0;
            if (auto hash = p.path.rfind('#'); hash != std::string::npos) {
                if (!parse_index(p.path.substr(hash + 1), index))
                    fail(file, path, field, "\"" + p.path + "\": the component index after '#' must be a whole number");
                p.path = p.path.substr(0, hash);
            }
            p.assign = [accepts, set, index](Object* o, std::string& why) {
                std::size_t seen = 0;
                for (auto& c : o->components())
                    if (accepts(c.get()) && seen++ == index) {
                        set(c.get());
                        return true;
                    }
                why = "the object has no component of the field's type" +
                      (index ? " at index " + std::to_string(index) : std::string());
                return false;
            };
        }
    }

    void queue(PendingRef ref) {
        queued_slots_.insert(ref.slot);
        pending_.push_back(std::move(ref));
    }

    // Links up to `limit` waiting references, in the order they were met; true while some still wait.
    bool resolve(std::size_t limit = SIZE_MAX) {
        if (!linking_now_) {
            linking_ = std::move(pending_);
            pending_.clear();
            queued_slots_.clear();
            linked_ = 0;
            linking_now_ = true;
        }
        for (std::size_t n = 0; linked_ < linking_.size() && n < limit; ++linked_, ++n) {
            PendingRef& r = linking_[linked_];
            Object* target = nullptr;
            if (r.path == "." || r.path.rfind("./", 0) == 0) {
                target = r.base ? (r.path == "." ? r.base : r.base->find(r.path.substr(2))) : nullptr;
            } else {
                target = scene_.find_path(r.path);
            }
            if (!target) fail(r.file, r.object_path, r.field, "no object at \"" + r.path + "\"");
            std::string why;
            if (!r.assign(target, why)) fail(r.file, r.object_path, r.field, "\"" + r.path + "\": " + why);
        }
        if (linked_ < linking_.size()) return true;
        linking_now_ = false;
        return false;
    }

    Services& engine_;
    Scene& scene_;
    std::map<std::string, json> prefabs_;
    std::vector<PendingRef> pending_;
    std::vector<PendingRef> linking_;  // the references being linked, linked_ of them so far
    std::size_t linked_ = 0;
    bool linking_now_ = false;
    // Limits that keep a broken file from exhausting the stack.
    static constexpr int kMaxPrefabDepth = 32;
    static constexpr int kMaxTreeDepth = 1000;
    std::vector<Task> tasks_;                                // a stack: the next object to build is at the back
    std::vector<Object*> roots_;                             // prefab roots, for the instance parts waiting on them
    std::vector<std::pair<std::string, int>> prefab_chain_;  // prefabs met: name, and the prefab it is in (-1: none)
    std::size_t built_ = 0;                                  // objects made so far
    std::string slot_;                                       // the field being assigned, for the references it queues
    std::unordered_set<std::string> queued_slots_;           // fields with queued references
};

}  // namespace

std::shared_ptr<SceneSource> read_scene_source(const std::filesystem::path& content_dir, const std::string& name) {
    auto source = std::make_shared<SceneSource>();
    source->file = "scenes/" + name + ".json";
    if (!is_scene_name(name)) {
        source->error = {source->file, "", "", "bad scene name"};
        return source;
    }
    std::string text;
    if (!read_file(content_dir / source->file, text)) {
        source->error = {source->file, "", "", "no such scene file"};
        return source;
    }
    parse_scene_text(text, *source);
    if (!source->error.empty()) return source;
    std::set<std::string> tried;
    read_prefabs_named(source->doc, content_dir, source->prefabs, tried, 0);
    if (std::string cycle = prefab_cycle(source->prefabs); !cycle.empty()) {
        const std::string first = cycle.substr(0, cycle.find(" > "));
        source->error = {"prefabs/" + first + ".json", "", "prefab",
                         "prefab \"" + first + "\" includes itself (" + cycle + ")"};
        return source;
    }
    std::size_t objects = 0;
    std::map<std::string, std::size_t> counted;
    if (auto it = source->doc.find("objects"); it != source->doc.end() && it->is_array())
        for (auto& e : *it) objects = add_saturated(objects, count_objects(e, source->prefabs, counted, 0));
    source->objects = std::max<std::size_t>(objects, 1);
    if (static_cast<double>(objects) > scene_budgets().objects)
        source->error = {source->file, "", "objects",
                         "the scene would make " + count_text(static_cast<double>(objects)) +
                             " objects, over the budget of " + count_text(scene_budgets().objects)};
    return source;
}

namespace {
constexpr std::size_t kReferencesPerObject = 8;
}  // namespace

struct SceneBuild::Work {
    Work(Services& engine, Scene& scene, std::shared_ptr<SceneSource> from)
        : source(std::move(from)), builder(engine, scene, std::move(source->prefabs)) {}
    std::shared_ptr<SceneSource> source;
    Builder builder;
    bool started = false;
    bool done = false;
    bool failed = false;
    ContentError error;
};

SceneBuild::SceneBuild(Services& engine, Scene& scene, std::shared_ptr<SceneSource> source)
    : work_(std::make_unique<Work>(engine, scene, std::move(source))) {}

SceneBuild::~SceneBuild() = default;

SceneBuild::Step SceneBuild::step(std::size_t objects, ContentError& error) {
    Work& w = *work_;
    if (!w.failed && !w.source->error.empty()) {
        w.failed = true;
        w.error = w.source->error;
    }
    if (w.failed) {
        error = w.error;
        return Step::failed;
    }
    if (w.done) return Step::done;
    try {
        if (!w.started) {
            w.started = true;
            w.builder.start_root(w.source->doc, w.source->file);
        }
        if (w.builder.waiting()) {
            w.builder.build(objects);
            return Step::more;
        }
        // References cost a fraction of an object each.
        if (w.builder.link(objects > SIZE_MAX / kReferencesPerObject ? SIZE_MAX : objects * kReferencesPerObject))
            return Step::more;
        w.builder.check_fit_all(w.source->file);
        w.builder.check_budgets(w.source->file);
        w.done = true;
        return Step::done;
    } catch (const LoadFailure& f) {
        w.error = f.error;
    } catch (const std::exception& e) {
        w.error = {w.source->file, "", "", e.what()};
    }
    w.failed = true;
    error = w.error;
    return Step::failed;
}

float SceneBuild::fraction() const {
    // The objects are nine tenths of the work, the references the rest.
    if (work_->done) return 1.0f;
    const Builder& b = work_->builder;
    const double objects = std::min(1.0, static_cast<double>(b.built()) / static_cast<double>(work_->source->objects));
    const double references =
        b.references() ? static_cast<double>(b.linked()) / static_cast<double>(b.references()) : 0.0;
    return static_cast<float>(0.9 * objects + 0.1 * references);
}

namespace {
// The whole build at once.
bool build_all(SceneBuild& build, ContentError& error) {
    SceneBuild::Step step;
    while ((step = build.step(SIZE_MAX, error)) == SceneBuild::Step::more) {
    }
    return step == SceneBuild::Step::done;
}
}  // namespace

bool build_scene(Services& engine, Scene& scene, const std::string& text, const std::string& file,
                 ContentError& error) {
    auto source = std::make_shared<SceneSource>();
    source->file = file;
    parse_scene_text(text, *source);
    SceneBuild build(engine, scene, std::move(source));
    return build_all(build, error);
}

bool is_scene_name(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::unique_ptr<Scene> load_scene_file(Services& engine, const std::string& name, ContentError& error) {
    auto source = read_scene_source(engine.content_dir(), name);
    if (!source->error.empty()) {
        error = source->error;
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(engine, name);
    SceneBuild build(engine, *scene, std::move(source));
    if (!build_all(build, error)) return nullptr;
    return scene;
}

Object* instantiate_prefab(Scene& scene, const std::string& prefab, Object* parent) {
    try {
        Builder b(scene.services(), scene);
        return b.build_prefab_instance(prefab, parent);
    } catch (const LoadFailure& f) {
        Log::error(f.error.text());
    } catch (const std::exception& e) {
        Log::error(std::string("prefab \"") + prefab + "\": " + e.what());
    }
    return nullptr;
}

}  // namespace tamburo
