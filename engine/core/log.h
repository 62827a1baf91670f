#pragma once
// Engine log: levelled lines that go to stderr and to any number of sinks
// (tests and the trace read them). Single-threaded, like the rest of the engine.
#include <functional>
#include <string>
#include <string_view>

namespace tamburo {

enum class LogLevel { info, warning, error };

const char* to_string(LogLevel level);

using LogSink = std::function<void(LogLevel, const std::string&)>;

class Log {
public:
    static void info(std::string_view text) { write(LogLevel::info, text); }
    static void warning(std::string_view text) { write(LogLevel::warning, text); }
    static void error(std::string_view text) { write(LogLevel::error, text); }
    static void write(LogLevel level, std::string_view text);

    // Adds a sink; returns an id for remove_sink. Sinks see every line.
    static int add_sink(LogSink sink);
    static void remove_sink(int id);
    // Off by default in tests; on in the runner.
    static void set_echo(bool to_stderr);
};

}  // namespace tamburo
