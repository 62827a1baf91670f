#pragma once
// Input scripts: one command per line, "<seconds> <command> [args]", times in
// unscaled seconds since the run started, '#' starts a comment.
#include <string>
#include <vector>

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
};

// Parses a script; false with `error` naming the line on the first bad one.
bool parse_script(const std::string& text, Script& out, std::string& error);

// Plays a script into an engine, one frame at a time (call from Engine::on_input).
class ScriptPlayer {
public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}
    // Runs every command that is due at the engine's current unscaled time.
    void feed(Engine& engine);
    bool quit_requested() const { return quit_; }
    bool finished() const { return next_ >= script_.commands.size(); }

private:
    void execute(Engine& engine, const ScriptCommand& c);
    Script script_;
    std::size_t next_ = 0;
    bool quit_ = false;
};

}  // namespace tamburo
