#pragma once
// The runners that draw: the desktop window, and offscreen screenshots for
// machines without a display. Both play the game through the headless
// runner's loop (app/runner/runner.h) with hooks of their own.
#include <filesystem>
#include <string>
#include <vector>

#include "app/runner/runner.h"

namespace tamburo {

// No window or GL context could be made (4 is a script expectation that failed).
constexpr int kExitNoGraphics = 5;

// Offscreen pictures are this size unless --size says otherwise.
constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

// A resizable window (1280 x 720, or --size) with sound, keyboard, mouse, touch and game
// controllers (app/desktop/controls.h); runs until the window closes (or the
// script quits, or --frames). --screenshot and --screenshot-every also work here.
int run_desktop(const RunOptions& options);

// --headless with --screenshot FILE (frame N of --frames N, else the last
// frame) and/or --screenshot-every K DIR (DIR/frame_000060.png, ...), drawn
// offscreen without any display.
int run_offscreen(const RunOptions& options);

// The files that the options ask for once frame `frame` (1 for the first) is
// drawn. The --screenshot file is due at frame N of --frames N; without
// --frames (or with --frames 0) the runner takes it after the last frame.
std::vector<std::string> screenshots_due(const RunOptions& options, long frame);

// Where F12 puts screenshots without --screenshot-every: the user's pictures
// folder, $XDG_PICTURES_DIR, else the one xdg-user-dirs names
// ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Pictures; never the working folder.
std::filesystem::path pictures_folder();

}  // namespace tamburo
