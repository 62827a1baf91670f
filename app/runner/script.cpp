/*
 * Reads a text script into timed commands and plays them on an engine. One table gives each
 * command its argument limits, a check and an action; parse_script applies the limits and checks,
 * so the actions use their arguments without testing them again. ScriptPlayer then works in three
 * steps: before_start writes the saved progress, feed runs the commands that are due, and finish
 * fails the expectations that were never reached. Each action gets a Context with the engine, its
 * command and the player's input state, and leaves the reason for a failure in `why`.
 */
#include "app/runner/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>

#include "engine/core/current.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_script.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

using Args = std::vector<std::string>;
using Context = ScriptPlayer::Context;

// A finite decimal number ("0.5", "-2", "1e-3"); not "inf", "nan" or hex.
bool is_number(const std::string& s) {
    // "1e" passes the character test, but strtod stops before the "e" and the text is refused. The
    // last test keeps the value within a float, which is what to_float makes of it: 1e39 is a fine
    // double and is still refused.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Meant for text that is_number has accepted; strtof would turn other text into 0 without a word.
float to_float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// A whole number that fits an int; false otherwise.
bool whole_number(const std::string& v, int& out) {
    // Whole numbers are told by their spelling: "3" passes, "3.0" and "3e0" do not.
    if (!is_number(v) || v.find_first_of(".eE") != std::string::npos) return false;
    // strtoll leaves errno alone when it succeeds, so an old ERANGE would be taken for a new one.
    // A value such as 2147483648 fits a long long and is caught by the int limits instead. `out`
    // is written only on success.
    errno = 0;
    long long i = std::strtoll(v.c_str(), nullptr, 10);
    if (errno == ERANGE || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

// The argument of a "call": true/false, a whole number, a number, else text.
// False when it looks like a whole number but does not fit one.
bool call_argument(const std::string& v, OpArg& out) {
    // The order of the tests decides the type: "3" becomes an int, "3.0" a float, "inf" stays
    // text. "3000000000" is refused, so it does not quietly turn into a float.
    if (v == "true" || v == "false") {
        out = v == "true";
        return true;
    }
    if (is_number(v) && v.find_first_of(".eE") == std::string::npos) {
        int i = 0;
        if (!whole_number(v, i)) return false;
        out = i;
        return true;
    }
    if (is_number(v))
        out = to_float(v);
    else
        out = v;
    return true;
}

// The comparison is exact, capitals included: "Down" is not "down".
bool one_of(const std::string& v, std::initializer_list<const char*> options) {
    for (auto* o : options)
        if (v == o) return true;
    return false;
}

// Paths may hold spaces ("Canvas/Game Over/Retry"): the path is the rest of the line.
std::string join(const Args& parts, std::size_t from, std::size_t to) {
    // Takes the words from `from` up to, not including, `to`. The line was split at white space,
    // so several spaces in a row come back as one.
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += parts[i];
    }
    return out;
}
std::string rest(const Args& a, std::size_t from) { return join(a, from, a.size()); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// %g keeps six significant digits, enough for a message: 123456.7 is shown as 123457. Comparisons
// use the values, not this text.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The scene a command acts on, or false with the reason.
Scene* need_scene(Context& c) {
    Scene* s = c.engine.scene();
    if (!s) c.why = "no scene";
    return s;
}

// --- argument checks: "" when the arguments are good, else what they should be ---

std::string two_numbers(const Args& a) { return is_number(a[0]) && is_number(a[1]) ? "" : "takes two numbers"; }

// Key names may hold a space ("left ctrl"): the name is everything before down|up.
std::string key_args(const Args& a) {
    // For "left ctrl down" the last word is the action and the words before it join to "left
    // ctrl".
    if (!one_of(a.back(), {"down", "up"})) return "key NAME down|up";
    KeyAction action;
    const std::string name = join(a, 0, a.size() - 1);
    if (!key_action(name, action)) return "unknown key \"" + name + "\" (" + mapped_key_names() + ")";
    return "";
}

// The ID may be left out, and the pointer is then 0, the mouse. A given one must be a whole number
// that fits an int.
std::string touch_args(const Args& a) {
    if (a[0] == "cancel") return a.size() == 1 ? "" : "touch cancel takes nothing more";
    int id = 0;
    if (!one_of(a[0], {"down", "move", "up"}) || a.size() < 3 || a.size() > 4 || !is_number(a[1]) || !is_number(a[2]) ||
        (a.size() == 4 && !whole_number(a[3], id)))
        return "touch down|move|up X Y [ID], or touch cancel";
    return "";
}

// Looks at the form only. Whether the named scene, object or key exists is found out when the
// expectation runs.
std::string expect_args(const Args& a) {
    const std::string& what = a[0];
    if (what == "scene" || what == "active" || what == "inactive")
        return a.size() >= 2 ? "" : "expect " + what + " NAME";
    if (what == "near") {
        const std::size_t n = a.size();
        // The numbers are counted from the end, because the path may have several words. In "near
        // Canvas/Game Over 1 2 0 0.5" n is 7, the last four words are the numbers, and words 1 and
        // 2 are the path. Testing n first keeps n - 4 from wrapping below zero.
        if (n < 6 || !is_number(a[n - 4]) || !is_number(a[n - 3]) || !is_number(a[n - 2]) || !is_number(a[n - 1]) ||
            to_float(a[n - 1]) < 0)
            return "expect near PATH X Y Z RADIUS (RADIUS 0 or more)";
        return "";
    }
    if (what == "store") return a.size() >= 3 ? "" : "expect store KEY VALUE";
    return "expect scene|active|inactive|near|store ...";
}

// --- expectations: true when it holds, else `why` says what was expected and found ---

bool expect_scene(Context& c, const std::string& name) {
    const std::string found = c.engine.active_scene_name();
    if (found == name) return true;
    c.why = "expected scene " + quoted(name) + ", found " + quoted(found);
    return false;
}

// The object at a path that is active and not being destroyed, else nullptr with how it was found.
Object* active_object(Context& c, const std::string& path, std::string& found) {
    Scene* s = c.engine.scene();
    Object* o = s ? s->find_path(path) : nullptr;
    if (!o) {
        found = "no object there";
        return nullptr;
    }
    // Tested before activity, so an object on its way out is reported as destroyed whatever its
    // active state. `found` is filled on every way out, because the caller ends its message with
    // it.
    if (o->destroy_pending()) {
        found = "it destroyed";
        return nullptr;
    }
    if (!o->active_in_hierarchy()) {
        found = "it inactive";
        return nullptr;
    }
    found = "it active";
    return o;
}

// "inactive" also holds for an object that is missing or being destroyed, since active_object
// returns null for these as well.
bool expect_active(Context& c, const std::string& path, bool active) {
    std::string found;
    const bool is_active = active_object(c, path, found) != nullptr;
    if (is_active == active) return true;
    c.why = std::string("expected ") + quoted(path) + (active ? " active" : " inactive") + ", found " + found;
    return false;
}

// Measures the straight distance in all three axes. Unlike expect_active it accepts an inactive
// object, which still has a position.
bool expect_near(Context& c, const Args& a) {
    const std::size_t n = a.size();
    const std::string path = join(a, 1, n - 4);
    const Vec3 want{to_float(a[n - 4]), to_float(a[n - 3]), to_float(a[n - 2])};
    const float radius = to_float(a[n - 1]);
    const std::string expected = "expected " + quoted(path) + " within " + number_text(radius) + " of (" +
                                 number_text(want.x) + ", " + number_text(want.y) + ", " + number_text(want.z) + ")";
    Scene* s = c.engine.scene();
    Object* o = s ? s->find_path(path) : nullptr;
    if (!o || o->destroy_pending()) {
        c.why = expected + ", found " + (o ? "it destroyed" : "no object there");
        return false;
    }
    const Vec3 p = o->position();
    const float d = (p - want).length();
    // The edge counts as near, so a radius of 0 asks for the exact position. A distance that is
    // not a number fails the comparison and so the expectation.
    if (d <= radius) return true;
    c.why = expected + ", found it at (" + number_text(p.x) + ", " + number_text(p.y) + ", " + number_text(p.z) +
            "), " + number_text(d) + " away";
    return false;
}

// The type of the stored value decides how the script's text is compared, so the script never
// names a type.
bool expect_store(Context& c, const std::string& key, const std::string& value) {
    const std::string expected = "expected store " + quoted(key) + " = " + value;
    const auto& values = c.engine.store().values();
    auto it = values.find(key);
    if (it == values.end()) {
        c.why = expected + ", found no such key";
        return false;
    }
    const auto& v = it->second;
    if (auto* i = std::get_if<std::int32_t>(&v)) {
        // A stored int 3 matches "3" but not "3.0", which whole_number refuses.
        int want = 0;
        if (whole_number(value, want) && want == *i) return true;
        c.why = expected + ", found the int " + std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&v)) {
        // The stored float is compared with a double, and 0.1 is not quite the same number in
        // both; the allowance of 0.0001 covers that. It is absolute, not scaled to the size of the
        // value.
        if (is_number(value) && std::fabs(std::strtod(value.c_str(), nullptr) - *f) <= 1e-4) return true;
        c.why = expected + ", found the float " + number_text(*f);
    } else {
        const auto& s = std::get<std::string>(v);
        // The words after the key were joined with single spaces, and the text must match exactly.
        if (s == value) return true;
        c.why = expected + ", found the string " + quoted(s);
    }
    return false;
}

// expect_args let only five words through, so what reaches the last line is "store".
bool expect(Context& c) {
    const Args& a = c.command.args;
    if (a[0] == "scene") return expect_scene(c, rest(a, 1));
    if (a[0] == "active" || a[0] == "inactive") return expect_active(c, rest(a, 1), a[0] == "active");
    if (a[0] == "near") return expect_near(c, a);
    return expect_store(c, a[1], rest(a, 2));
}

// --- actions ---

bool call(Context& c) {
    const Args& a = c.command.args;
    auto dot = a[0].find('.');
    // Splits at the first dot: "A.B.C" is type "A" and operation "B.C". The command's check has
    // made sure that there is a dot with text on both sides.
    std::string type = a[0].substr(0, dot), op_name = a[0].substr(dot + 1);
    Scene* scene = c.engine.scene();
    // The registry is asked first. Otherwise the first live component with that type name is
    // taken; the loops run on, but `!target` keeps the first.
    Component* target = CurrentRegistry::get(type);
    if (!target && scene)
        for (auto* o : scene->walk_live())
            for (auto& comp : o->components())
                if (!target && type == comp->type_name()) target = comp.get();
    if (!target) {
        c.why = "no live " + type;
        return false;
    }
    auto ops = operations_of(*target);
    const Operation* op = find_operation(ops, op_name);
    if (!op) {
        c.why = type + " has no operation \"" + op_name + "\"";
        return false;
    }
    // Without an argument in the script the operation gets a default OpArg.
    OpArg arg;
    if (a.size() > 1 && !call_argument(rest(a, 1), arg)) {
        c.why = quoted(rest(a, 1)) + " is too large for a whole number";
        return false;
    }
    auto run = [&] { op->call(*target, arg); };
    // A Behaviour runs the operation through its own `guarded`, under the operation's name; other
    // components run it directly.
    if (auto* b = dynamic_cast<Behaviour*>(target))
        b->guarded(op->name, run);
    else
        run();
    return true;
}

// Works only when the engine's advertising service is the scripted one. With another service the
// cast gives null and the command fails with a reason.
bool advert_answer(Context& c) {
    auto* s = dynamic_cast<ScriptedAdverts*>(&c.engine.adverts());
    if (!s) {
        c.why = "the advertising service is not scripted";
        return false;
    }
    using A = ScriptedAdverts::Answer;
    const std::string& v = c.command.args[0];
    if (v == "card") {
        // The desktop's test card, timed by the run's own clock so that a replay ends alike.
        s->show_cards([&engine = c.engine] { return engine.time.unscaled_time; });
        return true;
    }
    // The check allows five words and "card" has returned above, so the last case can only be
    // "unready".
    s->set_answer(v == "finished" ? A::finished : v == "skipped" ? A::skipped : v == "failed" ? A::failed : A::unready);
    return true;
}

// Two numbers from argument `at` on: a vector, or a pixel of the 1280 x 720 reference screen.
Vec2 two_floats(const Args& a, std::size_t at) { return {to_float(a[at]), to_float(a[at + 1])}; }

// Down and up happen within one command, so no frame passes between them. The pointer's id is the
// lowest long there is, which leaves a finger held under an id such as 0 or 1 undisturbed.
bool tap(Context& c) {
    Scene* s = need_scene(c);
    if (!s) return false;
    // A pointer of its own, pressed and lifted at once: whatever it went down on gets the whole tap.
    constexpr long kTapPointer = std::numeric_limits<long>::min();
    const Vec2 p = two_floats(c.command.args, 0);
    c.pointer.down(kTapPointer, p, *s, kScriptScreenWidth, kScriptScreenHeight);
    c.pointer.up(kTapPointer, p, *s, kScriptScreenWidth, kScriptScreenHeight);
    return true;
}

bool touch(Context& c) {
    const Args& a = c.command.args;
    // Cancelling needs no scene, so it works even while none is loaded; the other three fail
    // there.
    if (a[0] == "cancel") {
        c.pointer.cancel_all();
        return true;
    }
    Scene* s = need_scene(c);
    if (!s) return false;
    int id = 0;
    // The result can be ignored because touch_args has tested the text. Without a fourth argument
    // `id` stays 0.
    if (a.size() == 4) whole_number(a[3], id);
    const Vec2 p = two_floats(a, 1);
    if (a[0] == "down")
        c.pointer.down(id, p, *s, kScriptScreenWidth, kScriptScreenHeight);
    else if (a[0] == "move")
        c.pointer.move(id, p, *s, kScriptScreenWidth, kScriptScreenHeight);
    else
        c.pointer.up(id, p, *s, kScriptScreenWidth, kScriptScreenHeight);
    return true;
}

std::string progress_args(const Args& a) {
    int i = 0;
    if (a[0] == "int" && a.size() == 3 && whole_number(a[2], i)) return "";
    if (a[0] == "float" && a.size() == 3 && is_number(a[2])) return "";
    // The table asks for at least three arguments, so there is a value here. It may have more
    // words, which progress joins.
    if (a[0] == "string") return "";
    return "progress int|float|string KEY VALUE";
}

// The saved progress the run starts from, written before the first scene loads
// for a key the data folder does not hold yet: a player's own save keeps its values.
bool progress(Context& c) {
    const Args& a = c.command.args;
    ProgressStore& store = c.engine.store();
    // A key that is already there counts as success. This also means that of two progress lines
    // for one key the first wins: "life 3" followed by "life 5" leaves 3.
    if (store.has_key(a[1])) return true;
    if (a[0] == "int") {
        int i = 0;
        whole_number(a[2], i);
        store.set_int(a[1], i);
    } else if (a[0] == "float") {
        store.set_float(a[1], to_float(a[2]));
    } else {
        store.set_string(a[1], rest(a, 2));
    }
    return true;
}

// One row of the command table. `kind` decides who runs the command and what a failure means:
// before_start rows run ahead of the first scene, a failed expectation is counted, and a failed
// action is only logged.
struct CommandEntry {
    const char* name;
    int min_args;
    int max_args;                       // -1: any
    std::string (*check)(const Args&);  // nullptr: any arguments of the right count
    bool (*run)(Context&);
    enum Kind { action, expectation, before_start } kind = action;
};

// Every script command: its argument count and check, and what it does.
const std::vector<CommandEntry>& commands() {
    // Built once and never changed afterwards, so the pointers find_command returns into it stay
    // valid.
    static const std::vector<CommandEntry> table = {
        {"stick", 2, 2, two_numbers,
         [](Context& c) {
             Scene* s = need_scene(c);
             // Without a scene need_scene has already set the reason, and && keeps the driver from
             // being called on null.
             return s && UiDriver::stick(*s, two_floats(c.command.args, 0), c.why);
         }},
        {"release", 0, 0, nullptr,
         [](Context& c) {
             Scene* s = need_scene(c);
             return s && UiDriver::release(*s, c.why);
         }},
        {"drag", 2, 2, two_numbers,
         [](Context& c) {
             Scene* s = need_scene(c);
             return s && UiDriver::drag(*s, two_floats(c.command.args, 0), c.why);
         }},
        {"pad", 2, 2, two_numbers,
         [](Context& c) {
             // Only stores the tilt. feed hands it to the keys on every call, so it holds until
             // another pad line changes it; "pad 0 0" lets go.
             c.pad = two_floats(c.command.args, 0);
             return true;
         }},
        {"click", 1, -1, nullptr,
         [](Context& c) {
             Scene* s = need_scene(c);
             return s && UiDriver::click(*s, rest(c.command.args, 0), c.why);
         }},
        {"tap", 2, 2, two_numbers, tap},
        {"touch", 1, 4, touch_args, touch},
        {"call", 1, -1,
         [](const Args& a) -> std::string {
             // Refuses a missing dot, one at the start and one at the end: "Class", ".Op" and
             // "Class." all fail.
             auto dot = a[0].find('.');
             return dot == std::string::npos || dot == 0 || dot + 1 == a[0].size() ? "call Class.Operation [ARGS]" : "";
         },
         call},
        {"key", 2, -1, key_args,
         [](Context& c) {
             const Args& a = c.command.args;
             // The name is joined just as key_args joined it for its test, so the same key is
             // meant.
             c.keys.key(key_target(c.engine), join(a, 0, a.size() - 1), a.back() == "down");
             return true;
         }},
        {"pointer", 4, -1,
         [](const Args& a) -> std::string {
             return one_of(a[0], {"click", "begin-drag", "end-drag"}) && is_number(a[1]) && is_number(a[2])
                        ? ""
                        : "pointer click|begin-drag|end-drag X Y PATH";
         },
         [](Context& c) {
             const Args& a = c.command.args;
             Scene* s = need_scene(c);
             return s && UiDriver::pointer(*s, a[0], two_floats(a, 1), rest(a, 3), c.why);
         }},
        {"slider", 2, -1, [](const Args& a) -> std::string { return is_number(a.back()) ? "" : "slider PATH VALUE"; },
         [](Context& c) {
             // The value is the last word and the path everything before it, so a path with spaces
             // needs no quotes.
             const Args& a = c.command.args;
             Scene* s = need_scene(c);
             return s && UiDriver::slider(*s, join(a, 0, a.size() - 1), to_float(a.back()), c.why);
         }},
        {"toggle", 2, -1,
         [](const Args& a) -> std::string {
             return one_of(a.back(), {"on", "off"}) ? "" : "toggle PATH on|off";
         },
         [](Context& c) {
             const Args& a = c.command.args;
             Scene* s = need_scene(c);
             return s && UiDriver::toggle(*s, join(a, 0, a.size() - 1), a.back() == "on", c.why);
         }},
        {"pause", 1, 1,
         [](const Args& a) -> std::string {
             return one_of(a[0], {"on", "off"}) ? "" : "pause on|off";
         },
         [](Context& c) {
             c.engine.app().set_paused(c.command.args[0] == "on");
             return true;
         }},
        {"network", 1, 1,
         [](const Args& a) -> std::string {
             return one_of(a[0], {"online", "offline"}) ? "" : "network online|offline";
         },
         [](Context& c) {
             c.engine.network().force(c.command.args[0] == "online");
             return true;
         }},
        {"ad", 1, 1,
         [](const Args& a) -> std::string {
             return one_of(a[0], {"finished", "skipped", "failed", "unready", "card"})
                        ? ""
                        : "ad finished|skipped|failed|unready|card";
         },
         advert_answer},
        {"expect", 2, -1, expect_args, expect, CommandEntry::expectation},
        {"progress", 3, -1, progress_args, progress, CommandEntry::before_start},
        {"quit", 0, 0, nullptr,
         [](Context& c) {
             // Only raises a flag. Commands due in the same frame still run, whether they stand
             // before or after it, and the run ends after that frame's tick.
             c.quit = true;
             return true;
         }},
    };
    return table;
}

// Null for an unknown name; parse_script turns that into an error, so the player finds an entry
// for every parsed command.
const CommandEntry* find_command(const std::string& name) {
    for (const auto& e : commands())
        if (name == e.name) return &e;
    return nullptr;
}

}  // namespace

std::vector<std::string> script_command_names() {
    std::vector<std::string> out;
    for (const auto& e : commands()) out.emplace_back(e.name);
    return out;
}

// Stops at the first bad line with its number in `error`; `out` then holds the commands read
// before it. What `out` held earlier is dropped at once, so one Script can be used again.
bool parse_script(const std::string& text, Script& out, std::string& error) {
    out.commands.clear();
    out.scene.clear();
    // A byte-order mark that some editors put at the start of a UTF-8 file is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // rfind from position 0 looks only at the very start of the text. Left in place, the mark
    // would stick to the first word and make its time unreadable.
    std::istringstream in(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) {
            // "# scene: Game_1" before the first command names the scene the script plays in.
            const std::string comment = line.substr(hash + 1);
            const auto colon = comment.find(':');
            // Without a colon this is an empty text, no word can be read from it, and the comment
            // is just a comment.
            std::istringstream head(comment.substr(0, colon == std::string::npos ? 0 : colon));
            std::string word, more;
            if (out.commands.empty() && out.scene.empty() && head >> word && word == "scene" && !(head >> more)) {
                std::istringstream value(comment.substr(colon + 1));
                std::string name, rest_of_it;
                // The name must be a single word: "# scene: Game 1" is passed over without an
                // error. The first header that fits is kept.
                if (value >> name && !(value >> rest_of_it)) out.scene = name;
            }
            // A # starts a comment anywhere in the line, even inside a path or a value, so neither
            // can contain one.
            line.erase(hash);
        }
        std::istringstream words(line);
        std::vector<std::string> parts;
        // Splitting at white space also drops the carriage return of a file with Windows line
        // ends.
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!is_number(parts[0])) return bad("a line starts with a time in seconds");
        ScriptCommand c;
        c.at = std::strtod(parts[0].c_str(), nullptr);
        // "-2" is a good number for is_number, so negative times are caught here.
        if (!(c.at >= 0) || !std::isfinite(c.at)) return bad("times are zero or more");
        if (parts.size() < 2) return bad("a command follows the time");
        c.name = parts[1];
        c.line = number;
        c.args.assign(parts.begin() + 2, parts.end());
        const CommandEntry* entry = find_command(c.name);
        if (!entry) return bad("unknown command \"" + c.name + "\"");
        if (entry->kind == CommandEntry::before_start && c.at != 0)
            return bad(c.name + " lines are at time 0: they hold before the first scene loads");
        int n = static_cast<int>(c.args.size());
        // The count must be tested before the check runs: the checks read a[0] and a.back()
        // straight away, which an empty list does not have.
        if (n < entry->min_args || (entry->max_args >= 0 && n > entry->max_args))
            return bad("wrong number of arguments for \"" + c.name + "\"");
        // A reason that begins with "takes" gets the command's name in front, as in "stick takes
        // two numbers"; the others already spell out the whole form.
        if (entry->check)
            if (std::string why = entry->check(c.args); !why.empty())
                return bad(why.rfind("takes", 0) == 0 ? c.name + " " + why : why);
        out.commands.push_back(std::move(c));
    }
    // feed walks the list once from front to back, so it has to be in time order. The stable sort
    // keeps lines of equal time as written: a key's down and up at 1.0 stay in that order.
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& x, const ScriptCommand& y) { return x.at < y.at; });
    return true;
}

// Runs every command that is due, so a long frame can play several at once, in order. `next_` only
// moves forward, which is why each is played once.
void ScriptPlayer::feed(Engine& engine) {
    // Small slack: "1.0" must fire at the frame whose accumulated time is 0.99999.
    while (next_ < script_.commands.size() && script_.commands[next_].at <= engine.time.unscaled_time + 1e-6) {
        execute(engine, script_.commands[next_]);
        ++next_;
    }
    // Runs on every call, even when no command was due, so held keys and the stick go on acting.
    // It comes after the commands so that a key pressed now counts in this frame. The lambda tells
    // the keys which widgets a pointer is holding.
    keys_.update(key_target(engine), pad_, [this](const Widget* w) { return pointer_.holds(w); });
}

void ScriptPlayer::execute(Engine& engine, const ScriptCommand& command) {
    const CommandEntry* entry = find_command(command.name);
    // parse_script let only known commands through; the ones before the start have been run.
    if (!entry || entry->kind == CommandEntry::before_start) return;
    // Each command gets a fresh Context, so `why` starts empty and no reason is left over from the
    // one before.
    Context c{engine, command, quit_, keys_, pointer_, pad_, {}};
    const bool ok = entry->run(c);
    // on_expect hears of both outcomes, but only failures are counted, and that count is what can
    // change the run's exit code. A failed action is logged and the script goes on.
    if (entry->kind == CommandEntry::expectation) {
        if (!ok) ++failed_;
        if (on_expect) on_expect(command.line, ok);
    }
    if (!ok) Log::error("script line " + std::to_string(command.line) + " (" + command.name + "): " + c.why);
}

// Goes through the whole list and leaves `next_` where it is; feed meets these commands again at
// time 0, and execute skips them.
void ScriptPlayer::before_start(Engine& engine) {
    for (const auto& command : script_.commands) {
        const CommandEntry* entry = find_command(command.name);
        if (!entry || entry->kind != CommandEntry::before_start) continue;
        Context c{engine, command, quit_, keys_, pointer_, pad_, {}};
        if (!entry->run(c))
            Log::error("script line " + std::to_string(command.line) + " (" + command.name + "): " + c.why);
    }
}

// Called once the last frame is done. Expectations still waiting count as failed, or a run cut
// short would look like a success; other commands left over are dropped. Moving `next_` to the end
// means that a second call finds nothing more to fail.
void ScriptPlayer::finish(Engine& engine) {
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", engine.time.unscaled_time);
    for (; next_ < script_.commands.size(); ++next_) {
        const ScriptCommand& c = script_.commands[next_];
        if (c.name != "expect") continue;
        ++failed_;
        if (on_expect) on_expect(c.line, false);
        Log::error("script line " + std::to_string(c.line) + " (expect): the run ended at " + when +
                   " s, before this expectation was due");
    }
}

}  // namespace tamburo
