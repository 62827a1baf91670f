#pragma once
// Stop signals end a run at the next frame boundary, so the trace gets its
// last line and the saved progress is closed as after a quit: Ctrl-C
// (SIGINT), SIGTERM, SIGHUP (the terminal or remote shell that started the
// run went away) and SIGQUIT. SIGPIPE is ignored: a reader of the output that
// went away costs that output, not the run.
namespace tamburo {

// Installs the handlers (again on every call; harmless). Called before
// anything opens, so that a signal in the first milliseconds is not lost.
void catch_stop_signals();
// The signal that asked the run to stop, 0 if none has.
int stop_signal();
// The exit status of a run ended by that signal: 128 + its number (130, 143, 129, 131).
int stop_exit_code(int signal);

}  // namespace tamburo
