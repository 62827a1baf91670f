#pragma once
// Collects the engine's log lines while it lives (and keeps them off stderr).
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace tamburo::test {

class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Lines whose text holds `part`.
    std::vector<std::string> matching(const std::string& part) const;
    int count(const std::string& part) const { return static_cast<int>(matching(part).size()); }
    int errors() const;
    void clear() { lines_.clear(); }
    // Every line, one per row, for failure messages.
    std::string all() const;

private:
    std::vector<Line> lines_;
    int sink_ = 0;
};

}  // namespace tamburo::test
