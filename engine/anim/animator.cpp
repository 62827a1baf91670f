// Animator graphs live in content/animators/<name>.json, one JSON object:
//
//   {
//     "parameters": {                          // name -> kind, or {"type": kind, "default": value}
//       "speed": "float",                      // kinds: "bool", "float", "int", "trigger"
//       "walk": {"type": "bool", "default": true}
//     },
//     "states": [                              // at least one; names unique
//       {"name": "idle", "pose": "idle", "rootMotion": 0},   // pose defaults to the name,
//       {"name": "walk", "rootMotion": 1}                    // rootMotion (units/s forward) to 0
//     ],
//     "transitions": [                         // tried in file order, at most one fires per advance
//       {"from": "any" | "idle" | ["idle", "walk"],
//        "to": "run",
//        "conditions": [                       // all must hold; none = always
//          {"param": "speed", "op": "greater", "value": 0.7},  // float/int: "greater", "less"
//          {"param": "level", "op": "equals", "value": 2},     // int also: "equals", "notEqual"
//          {"param": "boolJump", "op": "true"},                // bool: "true", "false"
//          {"param": "jump", "op": "trigger"}                  // trigger: set (and consumed on firing)
//        ],
//        "exitTime": 0}                        // seconds in the current state before it may fire
//     ],
//     "default": "idle",                       // the state entered on enable; the first state if absent
//     "comment": "free text"
//   }
//
// A transition never leads from a state to itself unless it tests a trigger (then
// it restarts the state). A file with any error is rejected as a whole: one error
// line names the file and the field, and the animator keeps only its parameters.
#include "engine/anim/animator.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/services.h"

namespace tamburo {

using json = nlohmann::json;

// Declared outside the unnamed namespace because Animator::usable() takes it as a parameter.
enum class ParamKind { boolean, real, integer, trigger };

namespace {

const char* kind_name(ParamKind k) {
    switch (k) {
        case ParamKind::boolean:
            return "bool";
        case ParamKind::real:
            return "float";
        case ParamKind::integer:
            return "int";
        case ParamKind::trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum.
    return "bool";
}

// Which of these fits which parameter kind is decided once, in parse_condition(); advance() then
// evaluates them without checking again.
enum class Op { greater, less, equals, not_equal, is_true, is_false, trigger };

}  // namespace

// The parsed form of one graph file. After parse_graph() returns, it is handed out as const and
// shared between animators, so anything that varies per animator (current state, time, parameter
// values) has to live in Animator. States are referred to by their index in states, which
// therefore must not be reordered once transitions are parsed.
struct AnimatorController {
    struct Parameter {
        std::string name;
        ParamKind kind;
        // One float holds the default of any kind: 0 or 1 for bool and trigger, a whole number for
        // int. ensure_graph() converts it back.
        float default_value = 0;
    };
    struct State {
        std::string name, pose;
        float root_motion = 0;
    };
    // The kind is copied from the parameter so that advance() knows which value map to read
    // without looking the parameter up. The value matters for float and int only.
    struct Condition {
        std::string param;
        ParamKind kind;
        Op op;
        float value = 0;
    };
    struct Transition {
        bool from_any = false;
        // State indices. An empty list with from_any false matches no state, so such a transition
        // never fires.
        std::vector<int> from;
        int to = 0;
        std::vector<Condition> conditions;
        float exit_time = 0;
        // Set when at least one condition is a trigger; this is what allows a transition from a
        // state to itself.
        bool tests_trigger = false;
    };

    std::string file;  // "animators/<name>.json", for messages
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int default_state = 0;

    // The pointer leads into the parameters vector and holds only while that vector does not grow.
    // parse_condition() may use it because parameters are complete by then.
    const Parameter* parameter(const std::string& name) const {
        for (auto& p : parameters)
            if (p.name == name) return &p;
        return nullptr;
    }
    // Returns -1 for an unknown name; state_ref() makes that an error, while parse_states() uses
    // it to detect duplicates.
    int state_index(const std::string& name) const {
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

namespace {

// Thrown by fail() from any depth of the parser and caught in load_graph(), which writes the one
// log line. It does not derive from std::exception, so a handler for that type would miss it.
struct GraphError {
    std::string field, message;
};

// The noreturn mark is what lets parse_kind() end without a return statement.
[[noreturn]] void fail(const std::string& field, const std::string& message) { throw GraphError{field, message}; }

// Turns a misspelled key into an error rather than a silently ignored setting. An unknown key
// "pos" in the second state is reported as "states[1].pos", one at the top level by its bare name.
// A "comment" key is accepted in each object checked here.
void only_keys(const json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto& [key, v] : object.items()) {
        bool known = key == "comment";
        for (const char* k : keys) known = known || key == k;
        if (!known) fail(where.empty() ? key : where + "." + key, "unknown key");
    }
}

ParamKind parse_kind(const json& v, const std::string& field) {
    if (v.is_string()) {
        auto s = v.get<std::string>();
        if (s == "bool") return ParamKind::boolean;
        if (s == "float") return ParamKind::real;
        if (s == "int") return ParamKind::integer;
        if (s == "trigger") return ParamKind::trigger;
    }
    fail(field, "a parameter kind is \"bool\", \"float\", \"int\" or \"trigger\"");
}

float number(const json& v, const std::string& field) {
    if (!v.is_number()) fail(field, "must be a number");
    return v.get<float>();
}

// Works only once the states are parsed, since it resolves the name to an index in g.states.
int state_ref(const AnimatorController& g, const json& v, const std::string& field) {
    if (!v.is_string()) fail(field, "must be a state name");
    int i = g.state_index(v.get<std::string>());
    if (i < 0) fail(field, "unknown state \"" + v.get<std::string>() + "\"");
    return i;
}

// The section is optional. Names need no duplicate check as states do, because a parsed JSON
// object holds each key once.
void parse_parameters(AnimatorController& g, const json& doc) {
    auto it = doc.find("parameters");
    if (it == doc.end()) return;
    if (!it->is_object()) fail("parameters", "must be an object of name: kind");
    for (auto& [name, v] : it->items()) {
        std::string field = "parameters." + name;
        AnimatorController::Parameter p{name, ParamKind::boolean, 0};
        if (v.is_object()) {
            only_keys(v, {"type", "default"}, field);
            // Must come before v["type"]: on a const json object, operator[] requires the key to
            // exist.
            if (!v.contains("type")) fail(field + ".type", "missing");
            p.kind = parse_kind(v["type"], field + ".type");
            if (auto d = v.find("default"); d != v.end()) {
                if (p.kind == ParamKind::boolean || p.kind == ParamKind::trigger) {
                    if (!d->is_boolean()) fail(field + ".default", "must be true or false");
                    p.default_value = d->get<bool>() ? 1.0f : 0.0f;
                } else if (p.kind == ParamKind::integer) {
                    // Tests how the number is written, not its value: 2 is accepted and 2.0 is
                    // rejected.
                    if (!d->is_number_integer()) fail(field + ".default", "must be a whole number");
                    p.default_value = static_cast<float>(d->get<int>());
                } else {
                    p.default_value = number(*d, field + ".default");
                }
            }
        } else {
            // The short form gives the kind alone and leaves the default at 0, which means false
            // for bool and unset for trigger.
            p.kind = parse_kind(v, field);
        }
        g.parameters.push_back(p);
    }
}

// Unlike the other sections this one is required and may not be empty, so index 0, the default
// state when none is named, is valid in a graph that loads.
void parse_states(AnimatorController& g, const json& doc) {
    auto it = doc.find("states");
    if (it == doc.end() || !it->is_array() || it->empty()) fail("states", "must be a list of at least one state");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& s = (*it)[i];
        std::string field = "states[" + std::to_string(i) + "]";
        if (!s.is_object()) fail(field, "a state is {\"name\": ..., \"pose\": ..., \"rootMotion\": ...}");
        only_keys(s, {"name", "pose", "rootMotion"}, field);
        if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            fail(field + ".name", "must be a non-empty string");
        AnimatorController::State st;
        st.name = s["name"].get<std::string>();
        // Lookups by name return the first match, so a second state of the same name could never
        // be reached.
        if (g.state_index(st.name) >= 0) fail(field + ".name", "state \"" + st.name + "\" is defined twice");
        st.pose = st.name;
        if (auto p = s.find("pose"); p != s.end()) {
            if (!p->is_string()) fail(field + ".pose", "must be a string");
            st.pose = p->get<std::string>();
        }
        // No range check here: a negative speed moves the object backwards.
        if (auto r = s.find("rootMotion"); r != s.end()) st.root_motion = number(*r, field + ".rootMotion");
        g.states.push_back(st);
    }
}

// Ties the operator to the parameter's declared kind, so that a mismatch fails at load time.
// "equals" on an int passes; on a float it is an error that names the operator, the kind and the
// parameter.
AnimatorController::Condition parse_condition(const AnimatorController& g, const json& c, const std::string& field) {
    if (!c.is_object()) fail(field, "a condition is {\"param\": ..., \"op\": ..., \"value\": ...}");
    only_keys(c, {"param", "op", "value"}, field);
    if (!c.contains("param") || !c["param"].is_string()) fail(field + ".param", "must be a parameter name");
    std::string name = c["param"].get<std::string>();
    const auto* p = g.parameter(name);
    if (!p) fail(field + ".param", "unknown parameter \"" + name + "\"");
    if (!c.contains("op") || !c["op"].is_string()) fail(field + ".op", "missing");
    std::string op = c["op"].get<std::string>();
    // Op::trigger is only a starting value: the chain below either assigns the operator or fails.
    AnimatorController::Condition out{name, p->kind, Op::trigger, 0};
    bool numeric = p->kind == ParamKind::real || p->kind == ParamKind::integer;
    if (numeric && op == "greater")
        out.op = Op::greater;
    else if (numeric && op == "less")
        out.op = Op::less;
    else if (p->kind == ParamKind::integer && op == "equals")
        out.op = Op::equals;
    else if (p->kind == ParamKind::integer && op == "notEqual")
        out.op = Op::not_equal;
    else if (p->kind == ParamKind::boolean && op == "true")
        out.op = Op::is_true;
    else if (p->kind == ParamKind::boolean && op == "false")
        out.op = Op::is_false;
    else if (p->kind == ParamKind::trigger && op == "trigger")
        out.op = Op::trigger;
    else
        fail(field + ".op",
             "\"" + op + "\" does not apply to the " + kind_name(p->kind) + " parameter \"" + name + "\"");
    // Float and int conditions need a number to compare with; a value given for a bool or trigger
    // condition is accepted but not stored.
    if (numeric) {
        if (!c.contains("value")) fail(field + ".value", "missing");
        out.value = number(c["value"], field + ".value");
    }
    return out;
}

// Expects parameters and states to be complete, because names are resolved here. The file order is
// kept, and with it the priority: advance() takes the first transition that qualifies.
void parse_transitions(AnimatorController& g, const json& doc) {
    auto it = doc.find("transitions");
    if (it == doc.end()) return;
    if (!it->is_array()) fail("transitions", "must be a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& t = (*it)[i];
        std::string field = "transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) fail(field, "a transition is {\"from\": ..., \"to\": ..., \"conditions\": [...]}");
        only_keys(t, {"from", "to", "conditions", "exitTime"}, field);
        AnimatorController::Transition tr;
        if (!t.contains("from")) fail(field + ".from", "missing");
        const json& from = t["from"];
        // "any" has this meaning only as a plain string. Inside a list it is looked up like any
        // other state name.
        if (from.is_string() && from.get<std::string>() == "any") {
            tr.from_any = true;
        } else if (from.is_array()) {
            for (std::size_t k = 0; k < from.size(); ++k)
                tr.from.push_back(state_ref(g, from[k], field + ".from[" + std::to_string(k) + "]"));
        } else {
            tr.from.push_back(state_ref(g, from, field + ".from"));
        }
        if (!t.contains("to")) fail(field + ".to", "missing");
        tr.to = state_ref(g, t["to"], field + ".to");
        if (auto c = t.find("conditions"); c != t.end()) {
            if (!c->is_array()) fail(field + ".conditions", "must be a list");
            for (std::size_t k = 0; k < c->size(); ++k) {
                tr.conditions.push_back(parse_condition(g, (*c)[k], field + ".conditions[" + std::to_string(k) + "]"));
                tr.tests_trigger = tr.tests_trigger || tr.conditions.back().op == Op::trigger;
            }
        }
        // Left out, the exit time is 0 and the transition may fire on the first advance in its
        // state.
        if (auto e = t.find("exitTime"); e != t.end()) {
            tr.exit_time = number(*e, field + ".exitTime");
            if (tr.exit_time < 0) fail(field + ".exitTime", "must not be negative");
        }
        g.transitions.push_back(std::move(tr));
    }
}

// The order of the calls matters: transitions refer to parameters and states, and the default
// refers to a state. The first error throws and the half-built graph is discarded, so a caller
// gets a complete graph or none.
std::shared_ptr<const AnimatorController> parse_graph(const std::string& text, const std::string& file) {
    auto g = std::make_shared<AnimatorController>();
    g->file = file;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // a parse_error, or out_of_range for a number like 1e400
        fail("", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) fail("", "an animator graph is one JSON object");
    only_keys(doc, {"parameters", "states", "transitions", "default"}, "");
    parse_parameters(*g, doc);
    parse_states(*g, doc);
    parse_transitions(*g, doc);
    if (auto d = doc.find("default"); d != doc.end()) g->default_state = state_ref(*g, *d, "default");
    return g;
}

// Graphs are shared by every animator that names them; a file that failed is
// remembered too, so its error is logged once.
std::shared_ptr<const AnimatorController> load_graph(const std::filesystem::path& content_dir,
                                                     const std::string& name) {
    // Lives as long as the program and has no eviction: a file edited after its first load is not
    // read again. It also keeps each loaded graph alive after the last animator lets go of it.
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::filesystem::path path = content_dir / "animators" / (name + ".json");
    // The key includes the content directory, so equal names under different directories stay
    // apart, while "content/./animators/x.json" and "content/animators/x.json" share one entry.
    auto key = path.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::string file = "animators/" + name + ".json";
    std::shared_ptr<const AnimatorController> graph;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error(file + ": cannot read the animator graph; the animator keeps parameters only");
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        try {
            graph = parse_graph(text.str(), file);
        } catch (const GraphError& e) {
            std::string where = e.field.empty() ? "" : ": field \"" + e.field + "\"";
            Log::error(file + where + ": " + e.message + "; the animator keeps parameters only");
        }
    }
    // Stores a null graph after a failure too; the lookup above tests for the entry, not for a
    // graph, so the file is not tried again.
    cache[key] = graph;
    return graph;
}

// state() and pose() return references, so they need a string that outlives the call when there is
// no state.
const std::string& empty_text() {
    static const std::string empty;
    return empty;
}

}  // namespace

// --- Animator ----------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

// Brings the graph in line with the controller name, and returns at once while the name is
// unchanged. The other methods call it first, so code may assign controller at any time and the
// change takes effect on the next use. A newly loaded graph starts in its default state.
void Animator::ensure_graph() {
    // The flag is needed besides the name comparison to tell a first call from a repeated one when
    // both names are empty.
    if (graph_checked_ && loaded_controller_ == controller) return;
    graph_checked_ = true;
    loaded_controller_ = controller;
    graph_ = controller.empty() ? nullptr : load_graph(services().content_dir(), controller);
    // The value maps stay untouched here, so parameters set by code survive without a graph.
    if (!graph_) {
        state_index_ = -1;
        return;
    }
    // The graph's parameters replace the loose ones; values already set to a
    // parameter of the same name and kind are kept.
    std::map<std::string, float> floats;
    // Fresh maps are filled from the graph and then swapped in, which drops any parameter the
    // graph does not define. If "speed" is 0.5 as a float and the new graph also declares it a
    // float, it stays 0.5; if the graph declares it an int, the float is lost and the int starts
    // at its default.
    std::map<std::string, int> ints;
    std::map<std::string, bool> bools, triggers;
    auto keep = [](const auto& old_values, auto& fresh, const std::string& name, auto fallback) {
        auto it = old_values.find(name);
        fresh[name] = it != old_values.end() ? it->second : fallback;
    };
    for (auto& p : graph_->parameters) {
        switch (p.kind) {
            case ParamKind::real:
                keep(floats_, floats, p.name, p.default_value);
                break;
            case ParamKind::integer:
                keep(ints_, ints, p.name, static_cast<int>(p.default_value));
                break;
            case ParamKind::boolean:
                keep(bools_, bools, p.name, p.default_value != 0);
                break;
            case ParamKind::trigger:
                keep(triggers_, triggers, p.name, p.default_value != 0);
                break;
        }
    }
    floats_ = std::move(floats);
    ints_ = std::move(ints);
    bools_ = std::move(bools);
    triggers_ = std::move(triggers);
    enter_default_state();
}

bool Animator::has_graph() const {
    ensure_graph();
    return graph_ != nullptr;
}

// An index of -1 means no state; the accessors and advance() check for it before indexing states.
void Animator::enter_default_state() {
    state_index_ = graph_ ? graph_->default_state : -1;
    state_time_ = 0;
}

// The gate in front of the setters and getters. Without a graph any name is accepted for any kind.
// With one, an undefined name or the wrong kind warns, after which a setter does nothing and a
// getter returns false or 0.
bool Animator::usable(const std::string& name, ParamKind wanted) const {
    ensure_graph();
    if (!graph_) return true;
    const auto* p = graph_->parameter(name);
    if (!p) {
        warn_once("parameter \"" + name + "\" is not defined in " + graph_->file);
        return false;
    }
    if (p->kind != wanted) {
        warn_once("parameter \"" + name + "\" is a " + kind_name(p->kind) + ", not a " + kind_name(wanted) + ", in " +
                  graph_->file);
        return false;
    }
    return true;
}

// Only stores the value. Transitions look at it in the next advance(), so setting a parameter
// twice before that leaves just the last value to be seen.
void Animator::set_bool(const std::string& name, bool v) {
    if (usable(name, ParamKind::boolean)) bools_[name] = v;
}

// Looks up with find() so that reading a parameter that was never set returns false without
// creating it, which would change the answer of has_parameter().
bool Animator::get_bool(const std::string& name) const {
    if (!usable(name, ParamKind::boolean)) return false;
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::set_float(const std::string& name, float v) {
    if (usable(name, ParamKind::real)) floats_[name] = v;
}

float Animator::get_float(const std::string& name) const {
    if (!usable(name, ParamKind::real)) return 0;
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

void Animator::set_integer(const std::string& name, int v) {
    if (usable(name, ParamKind::integer)) ints_[name] = v;
}

int Animator::get_integer(const std::string& name) const {
    if (!usable(name, ParamKind::integer)) return 0;
    auto it = ints_.find(name);
    return it != ints_.end() ? it->second : 0;
}

// Stays set until a transition that tests it fires, reset_trigger() clears it or the animator is
// enabled again. Setting it twice before it is consumed counts once.
void Animator::set_trigger(const std::string& name) {
    if (usable(name, ParamKind::trigger)) triggers_[name] = true;
}

void Animator::reset_trigger(const std::string& name) {
    if (usable(name, ParamKind::trigger)) triggers_[name] = false;
}

bool Animator::get_trigger(const std::string& name) const {
    if (!usable(name, ParamKind::trigger)) return false;
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

// With a graph its definitions decide, set or not. Without one, a parameter exists once a setter
// has stored it, whatever its kind.
bool Animator::has_parameter(const std::string& name) const {
    ensure_graph();
    if (graph_) return graph_->parameter(name) != nullptr;
    return floats_.count(name) || ints_.count(name) || bools_.count(name) || triggers_.count(name);
}

// The reference points into the shared graph, or to a static empty string when there is no state.
// Copy the name if it has to be compared across a change of state.
const std::string& Animator::state() const {
    ensure_graph();
    return graph_ && state_index_ >= 0 ? graph_->states[state_index_].name : empty_text();
}

const std::string& Animator::pose() const {
    ensure_graph();
    return graph_ && state_index_ >= 0 ? graph_->states[state_index_].pose : empty_text();
}

// The speed the current state asks for, in units per second; neither the playback speed nor
// apply_root_motion is taken into account here.
float Animator::root_motion_speed() const {
    ensure_graph();
    return graph_ && state_index_ >= 0 ? graph_->states[state_index_].root_motion : 0.0f;
}

// One step: age the current state, fire at most one transition, then move the object by root
// motion. The playback speed scales all of it: at speed 2 a dt of 0.1 s ages the state by 0.2 s,
// so an exitTime of 0.5 is met on the third advance.
void Animator::advance(float dt) {
    ensure_graph();
    if (!graph_ || state_index_ < 0) return;
    float step = dt * speed;
    // A frozen clock (or playback speed) freezes the graph: no transition fires.
    if (step <= 0) return;
    state_time_ += step;

    // Indexing the maps directly is fine because ensure_graph() has given each graph parameter an
    // entry in the map of its kind, and parse_condition() has matched operator and kind.
    auto holds = [this](const AnimatorController::Condition& c) {
        switch (c.op) {
            case Op::greater:
                return (c.kind == ParamKind::real ? floats_[c.param] : static_cast<float>(ints_[c.param])) > c.value;
            case Op::less:
                return (c.kind == ParamKind::real ? floats_[c.param] : static_cast<float>(ints_[c.param])) < c.value;
            case Op::equals:
                return ints_[c.param] == static_cast<int>(c.value);
            case Op::not_equal:
                return ints_[c.param] != static_cast<int>(c.value);
            case Op::is_true:
                return bools_[c.param];
            case Op::is_false:
                return !bools_[c.param];
            case Op::trigger:
                return triggers_[c.param];
        }
        return false;
    };
    for (auto& t : graph_->transitions) {
        if (!t.from_any && std::find(t.from.begin(), t.from.end(), state_index_) == t.from.end()) continue;
        // Without this a condition that stays true, such as an "any" transition on a held bool,
        // would re-enter its own state on each advance and keep its time at 0.
        if (t.to == state_index_ && !t.tests_trigger) continue;
        if (state_time_ < t.exit_time) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), holds)) continue;
        // Triggers are cleared only when the transition fires. One tested by a transition that
        // fails on another condition stays set, and can still fire a later transition or a later
        // advance.
        for (auto& c : t.conditions)
            if (c.op == Op::trigger) triggers_[c.param] = false;
        state_index_ = t.to;
        state_time_ = 0;
        // Going on would test the remaining transitions against the new state. A chain idle, walk,
        // run therefore takes two advances even if both conditions already hold.
        break;
    }

    // Read after the transitions, so the state just entered moves the object for the whole step.
    // With rootMotion 1 and a step of 0.02 s it goes 0.02 units along its forward direction.
    float forward = graph_->states[state_index_].root_motion;
    if (apply_root_motion && forward != 0) object().translate(object().forward() * (forward * step));
}

void Animator::awake() { ensure_graph(); }

// The explicit return to the default state is needed because ensure_graph() does so only when it
// loads a graph, not when the same animator is enabled again. Bool, float and int values are kept
// across a disable.
void Animator::on_enable() {
    ensure_graph();
    enter_default_state();
    // Triggers left over from before the object went away would fire at once
    // (a killed frog hit again while tumbling, brought back later).
    for (auto& [name, set] : triggers_) set = false;
    scene().system<AnimationWorld>().add(*this);
}

// Only takes the animator off the per-frame list; its graph and parameters remain, and the setters
// still work while it is disabled.
void Animator::on_disable() {
    if (auto* world = scene().find_system<AnimationWorld>()) world->remove(*this);
}

// Writing controller through here loads nothing by itself; ensure_graph() notices the new name on
// the next use.
void Animator::reflect(Reflector& r) {
    r.field("controller", controller);
    r.field("applyRootMotion", apply_root_motion);
    r.field("speed", speed);
    r.op("SetTrigger", &Animator::op_set_trigger);
    r.op("ResetTrigger", &Animator::op_reset_trigger);
}

}  // namespace tamburo
