/*
 * Turns SIGINT and SIGTERM into a stored number that callers poll; the handler itself ends
 * nothing.
 */
#include "app/runner/stop_signal.h"

#include <signal.h>

namespace tamburo {

namespace {

volatile sig_atomic_t g_stop = 0;

extern "C" void on_stop_signal(int signal) { g_stop = signal; }

}  // namespace

// SA_RESTART lets restartable system calls resume after the handler instead of failing with EINTR.
void catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stop_signal() { return g_stop; }

int stop_exit_code(int signal) { return 128 + signal; }

}  // namespace tamburo
