#pragma once
// Game time. Game code reads only these values, never the wall clock.

namespace tamburo {

struct Time {
    float delta_time = 0;              // scaled seconds of this frame (0 while time_scale is 0)
    float unscaled_delta_time = 0;     // seconds of this frame, whatever the time scale
    float fixed_delta_time = 0.02f;    // scaled seconds of one fixed step
    float time_scale = 1;              // global; 0 freezes waits, fixed steps and scaled clocks
    double time = 0;                   // scaled seconds since the game started
    double unscaled_time = 0;          // seconds since the game started
    double time_since_level_load = 0;  // scaled seconds since the active scene was loaded
    long frame_count = 0;
    bool in_fixed_step = false;  // true while fixed-step code runs (delta_time is then the step)
};

}  // namespace tamburo
