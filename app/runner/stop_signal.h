#pragma once
// Ctrl-C (SIGINT) and SIGTERM end a run at the next frame boundary, so the
// trace gets its last line and the saved progress is closed as after a quit.
namespace tamburo {

// Installs the handlers (again on every call; harmless).
void catch_stop_signals();
// The signal that asked the run to stop, 0 if none has.
int stop_signal();
// The exit status of a run ended by that signal: 128 + its number (130, 143).
int stop_exit_code(int signal);

}  // namespace tamburo
