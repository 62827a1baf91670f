/*
 * Registers a sink with the log for the object's lifetime and stores lines in arrival order, which
 * the queries then scan.
 */
#include "support/log_capture.h"

namespace tamburo::test {

LogCapture::LogCapture() {
    Log::set_echo(false);
    // The sink holds this, so the object must stay where it is and the destructor must remove the
    // sink.
    sink_ = Log::add_sink([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}

LogCapture::~LogCapture() { Log::remove_sink(sink_); }

std::vector<std::string> LogCapture::matching(const std::string& part) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.text.find(part) != std::string::npos) out.push_back(l.text);
    return out;
}

int LogCapture::errors() const {
    int n = 0;
    for (auto& l : lines_) n += l.level == LogLevel::error;
    return n;
}

std::string LogCapture::all() const {
    std::string out;
    for (auto& l : lines_) out += std::string("[") + to_string(l.level) + "] " + l.text + "\n";
    return out;
}

}  // namespace tamburo::test
