#include "app/runner/stop_signal.h"

#include <signal.h>

#include <initializer_list>

namespace tamburo {

namespace {

volatile sig_atomic_t g_stop = 0;

extern "C" void on_stop_signal(int signal) {
    // The first one counts: a HUP that follows a TERM does not change the exit status.
    if (g_stop == 0) g_stop = signal;
}

}  // namespace

void catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stops, signal);
    }
    // A parent that started us with them blocked (a signal sent while it was) must not make the run deaf to them.
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int stop_signal() { return g_stop; }

int stop_exit_code(int signal) { return 128 + signal; }

}  // namespace tamburo
