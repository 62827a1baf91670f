#pragma once
// One headless run of the real tamburo program, and what its trace says.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tamburo {
class ProgressStore;
}

namespace tamburo::test {

struct Playthrough {
    int exit_code = -1;
    std::string output;                 // the program's console output
    std::vector<nlohmann::json> events; // every trace line, in order

    std::vector<nlohmann::json> of(const std::string& event) const;
    // Every store event of that key.
    std::vector<nlohmann::json> writes(const std::string& key) const;
    std::vector<std::string> scenes() const;
    std::vector<std::string> errors() const;
    // The saved progress in the closing event.
    nlohmann::json store() const;
    // The frame of the first event whose field equals value, or -1.
    long first_frame(const std::string& event, const std::string& field, const nlohmann::json& value) const;
    // Exit code, output and trace, for failure messages.
    std::string describe() const;
};

// Runs `tamburo --headless --content <content> --data-dir <fresh dir> --trace <file>` plus `args`,
// after `prepare` has written the saved progress the run should find.
Playthrough play_headless(const std::vector<std::string>& args,
                          const std::function<void(ProgressStore&)>& prepare = {});

// content/scripts/<name>
std::string content_script(const std::string& name);

}  // namespace tamburo::test
