#pragma once
// A player's game as an input script: the window tells the recorder what the
// player did (keys, pointers, the game controller's stick, pauses), each at
// the unscaled time of the frame that handled it, and the recorder writes it
// in the script format. Played back headless with the seed and frame time of
// its header, the script gives the same trace.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tamburo {

class Engine;
class ProgressStore;

class ScriptRecorder {
public:
    explicit ScriptRecorder(Engine& engine) : engine_(engine) {}

    // The saved progress the player's game starts from, as `progress` lines at time 0.
    void progress(const ProgressStore& store);
    // Keys of the game's key table only (engine/ui/keys.h); the others do nothing in the game.
    void key(const std::string& name, bool down);
    // A pointer (0 the mouse, 1.. fingers) at a pixel of the 1280 x 720 reference screen.
    void touch_down(int id, Vec2 pixel);
    void touch_move(int id, Vec2 pixel);
    void touch_up(int id, Vec2 pixel);
    void touch_cancel();
    // The game controller's stick after its dead zone.
    void pad(Vec2 v);
    void pause(bool on);
    // The run ends in this frame.
    void quit();

    // The script so far, with its header comment.
    std::string text(std::uint32_t seed, double dt, const std::string& scene) const;
    std::size_t size() const { return lines_.size(); }

private:
    struct Line {
        double at;
        std::string command;
    };
    void add(std::string command);
    Engine& engine_;
    std::vector<Line> lines_;
    std::vector<int> down_;  // pointers held, so that moves of a lifted mouse are not written
    Vec2 pad_;
};

}  // namespace tamburo
