/*
 * Sends each line to stderr, if echo is on, and then to the registered sinks, all from one shared
 * state without locking.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace tamburo {

namespace {
struct LogState {
    std::map<int, LogSink> sinks;
    int next_id = 1;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

const char* to_string(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line(text);
    auto& s = state();
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", to_string(level), line.c_str());
    // Copy: a sink may add or remove sinks while being called.
    auto sinks = s.sinks;
    // A sink removed by an earlier one still gets this line, and one added here starts with the
    // next write.
    for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::add_sink(LogSink sink) {
    auto& s = state();
    // Ids count up and are not reused, so a stale id cannot remove a later sink.
    int id = s.next_id++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::remove_sink(int id) { state().sinks.erase(id); }

void Log::set_echo(bool to_stderr) { state().echo = to_stderr; }

}  // namespace tamburo
