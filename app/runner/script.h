#pragma once
// Input scripts: one command per line, "<seconds> <command> [args]", times in
// unscaled seconds since the run started, '#' starts a comment. The commands
// are one table (script.cpp): each has its argument check and its action.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/keys.h"
#include "engine/ui/ui_pointer.h"

namespace tamburo {

class Engine;

struct ScriptCommand {
    double at = 0;     // unscaled seconds since the run started
    std::string name;  // "stick", "click", ...
    std::vector<std::string> args;
    int line = 0;
};

struct Script {
    std::vector<ScriptCommand> commands;  // sorted by time, file order kept for equal times
    // The scene that a comment line "# scene: NAME" before the first command
    // names ("" without one): the runner's first scene when --scene is not given.
    std::string scene;
};

// Parses a script; false with `error` naming the line on the first bad one.
bool parse_script(const std::string& text, Script& out, std::string& error);
// Every command name, in the table's order (the README's command table lists the same).
std::vector<std::string> script_command_names();

// The reference screen that script pixels (`tap`, `touch`) are on.
constexpr float kScriptScreenWidth = 1280;
constexpr float kScriptScreenHeight = 720;

// Plays a script into an engine, one frame at a time (call from Engine::on_input).
class ScriptPlayer {
public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}
    // Before the first scene loads: the saved progress the script starts from (`progress` lines).
    void before_start(Engine& engine);
    // Runs every command that is due at the engine's current unscaled time,
    // then lets the held stick keys drive the joysticks.
    void feed(Engine& engine);
    // The run is over: every expectation not yet reached fails.
    void finish(Engine& engine);
    bool quit_requested() const { return quit_; }
    bool finished() const { return next_ >= script_.commands.size(); }
    // Expectations that did not hold (or were never reached, after finish).
    int failed_expectations() const { return failed_; }
    // Called for every expectation checked: its script line and whether it held.
    std::function<void(int line, bool ok)> on_expect;

    // What a command acts on: the engine and the player's own keys, pointer and pad.
    struct Context {
        Engine& engine;
        const ScriptCommand& command;
        bool& quit;
        KeyControls& keys;
        UiPointer& pointer;
        Vec2& pad;
        std::string why;  // set when the command cannot act, or what an expectation found
    };

private:
    void execute(Engine& engine, const ScriptCommand& c);
    Script script_;
    std::size_t next_ = 0;
    bool quit_ = false;
    int failed_ = 0;
    KeyControls keys_;
    UiPointer pointer_;
    Vec2 pad_;
};

}  // namespace tamburo
