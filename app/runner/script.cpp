#include "app/runner/script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/current.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_script.h"

namespace tamburo {

namespace {

struct CommandShape {
    int min_args;
    int max_args;  // -1: any
};

const std::map<std::string, CommandShape>& shapes() {
    static const std::map<std::string, CommandShape> s = {
        {"stick", {2, 2}},   {"release", {0, 0}},  {"drag", {2, 2}},    {"click", {1, -1}},  {"call", {1, -1}},
        {"key", {2, 2}},     {"pointer", {4, -1}}, {"slider", {2, -1}}, {"toggle", {2, -1}}, {"pause", {1, 1}},
        {"network", {1, 1}}, {"ad", {1, 1}},       {"quit", {0, 0}},
    };
    return s;
}

// A finite decimal number ("0.5", "-2", "1e-3"); not "inf", "nan" or hex.
bool is_number(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

float to_float(const std::string& s) { return std::strtof(s.c_str(), nullptr); }

// The argument of a "call": true/false, a whole number, a number, else text.
// False when it looks like a whole number but does not fit one.
bool call_argument(const std::string& v, OpArg& out) {
    if (v == "true" || v == "false") {
        out = v == "true";
        return true;
    }
    if (is_number(v) && v.find_first_of(".eE") == std::string::npos) {
        errno = 0;
        long long i = std::strtoll(v.c_str(), nullptr, 10);
        if (errno == ERANGE || i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (is_number(v))
        out = to_float(v);
    else
        out = v;
    return true;
}

bool one_of(const std::string& v, std::initializer_list<const char*> options) {
    for (auto* o : options)
        if (v == o) return true;
    return false;
}

// Paths may hold spaces ("Canvas/Game Over/Retry"): the path is the rest of the line.
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) out += ' ';
        out += parts[i];
    }
    return out;
}

}  // namespace

bool parse_script(const std::string& text, Script& out, std::string& error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!is_number(parts[0])) return bad("a line starts with a time in seconds");
        ScriptCommand c;
        c.at = std::strtod(parts[0].c_str(), nullptr);
        if (!(c.at >= 0) || !std::isfinite(c.at)) return bad("times are zero or more");
        if (parts.size() < 2) return bad("a command follows the time");
        c.name = parts[1];
        c.line = number;
        c.args.assign(parts.begin() + 2, parts.end());
        auto shape = shapes().find(c.name);
        if (shape == shapes().end()) return bad("unknown command \"" + c.name + "\"");
        int n = static_cast<int>(c.args.size());
        if (n < shape->second.min_args || (shape->second.max_args >= 0 && n > shape->second.max_args))
            return bad("wrong number of arguments for \"" + c.name + "\"");
        const auto& a = c.args;
        if ((c.name == "stick" || c.name == "drag") && (!is_number(a[0]) || !is_number(a[1])))
            return bad(c.name + " takes two numbers");
        if (c.name == "key" && !one_of(a[1], {"down", "up"})) return bad("key NAME down|up");
        if (c.name == "pointer" &&
            (!one_of(a[0], {"click", "begin-drag", "end-drag"}) || !is_number(a[1]) || !is_number(a[2])))
            return bad("pointer click|begin-drag|end-drag X Y PATH");
        if (c.name == "slider" && !is_number(a.back())) return bad("slider PATH VALUE");
        if (c.name == "toggle" && !one_of(a.back(), {"on", "off"})) return bad("toggle PATH on|off");
        if (c.name == "pause" && !one_of(a[0], {"on", "off"})) return bad("pause on|off");
        if (c.name == "network" && !one_of(a[0], {"online", "offline"})) return bad("network online|offline");
        if (c.name == "ad" && !one_of(a[0], {"finished", "skipped", "failed", "unready"}))
            return bad("ad finished|skipped|failed|unready");
        if (c.name == "call") {
            auto dot = a[0].find('.');
            if (dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
                return bad("call Class.Operation [ARGS]");
        }
        out.commands.push_back(std::move(c));
    }
    std::stable_sort(out.commands.begin(), out.commands.end(),
                     [](const ScriptCommand& x, const ScriptCommand& y) { return x.at < y.at; });
    return true;
}

void ScriptPlayer::feed(Engine& engine) {
    // Small slack: "1.0" must fire at the frame whose accumulated time is 0.99999.
    while (next_ < script_.commands.size() && script_.commands[next_].at <= engine.time.unscaled_time + 1e-6) {
        execute(engine, script_.commands[next_]);
        ++next_;
    }
}

void ScriptPlayer::execute(Engine& engine, const ScriptCommand& c) {
    const auto& a = c.args;
    std::string why;
    bool ok = true;
    Scene* scene = engine.scene();
    auto need_scene = [&]() {
        if (!scene) why = "no scene";
        return scene != nullptr;
    };
    if (c.name == "quit") {
        quit_ = true;
    } else if (c.name == "pause") {
        engine.app().set_paused(a[0] == "on");
    } else if (c.name == "network") {
        engine.network().force(a[0] == "online");
    } else if (c.name == "ad") {
        if (auto* s = dynamic_cast<ScriptedAdverts*>(&engine.adverts())) {
            using A = ScriptedAdverts::Answer;
            s->set_answer(a[0] == "finished"  ? A::finished
                          : a[0] == "skipped" ? A::skipped
                          : a[0] == "failed"  ? A::failed
                                              : A::unready);
        } else {
            ok = false;
            why = "the advertising service is not scripted";
        }
    } else if (c.name == "key") {
        engine.input().set_key(a[0], a[1] == "down");
    } else if (c.name == "stick") {
        ok = need_scene() && UiDriver::stick(*scene, {to_float(a[0]), to_float(a[1])}, why);
    } else if (c.name == "release") {
        ok = need_scene() && UiDriver::release(*scene, why);
    } else if (c.name == "drag") {
        ok = need_scene() && UiDriver::drag(*scene, {to_float(a[0]), to_float(a[1])}, why);
    } else if (c.name == "click") {
        ok = need_scene() && UiDriver::click(*scene, join(a, 0, a.size()), why);
    } else if (c.name == "pointer") {
        ok = need_scene() &&
             UiDriver::pointer(*scene, a[0], {to_float(a[1]), to_float(a[2])}, join(a, 3, a.size()), why);
    } else if (c.name == "slider") {
        ok = need_scene() && UiDriver::slider(*scene, join(a, 0, a.size() - 1), to_float(a.back()), why);
    } else if (c.name == "toggle") {
        ok = need_scene() && UiDriver::toggle(*scene, join(a, 0, a.size() - 1), a.back() == "on", why);
    } else if (c.name == "call") {
        auto dot = a[0].find('.');
        std::string type = a[0].substr(0, dot), op_name = a[0].substr(dot + 1);
        Component* target = CurrentRegistry::get(type);
        if (!target && scene)
            for (auto* o : scene->walk_live())
                for (auto& comp : o->components())
                    if (!target && type == comp->type_name()) target = comp.get();
        if (!target) {
            ok = false;
            why = "no live " + type;
        } else {
            auto ops = operations_of(*target);
            const Operation* op = find_operation(ops, op_name);
            if (!op) {
                ok = false;
                why = type + " has no operation \"" + op_name + "\"";
            } else {
                OpArg arg;
                if (a.size() > 1 && !call_argument(join(a, 1, a.size()), arg)) {
                    ok = false;
                    why = "\"" + join(a, 1, a.size()) + "\" is too large for a whole number";
                } else {
                    auto call = [&] { op->call(*target, arg); };
                    if (auto* b = dynamic_cast<Behaviour*>(target))
                        b->guarded(op->name, call);
                    else
                        call();
                }
            }
        }
    }
    if (!ok) Log::error("script line " + std::to_string(c.line) + " (" + c.name + "): " + why);
}

}  // namespace tamburo
