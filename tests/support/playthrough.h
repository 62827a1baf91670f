#pragma once
// One headless run of the real tamburo program, and what its trace says.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tamburo {
class ProgressStore;
}

namespace tamburo::test {

struct ProcessResult;

struct Playthrough {
    int exit_code = -1;
    std::string output;                  // the program's console output
    std::vector<nlohmann::json> events;  // every trace line, in order

    std::vector<nlohmann::json> of(const std::string& event) const;
    // Every store event of that key.
    std::vector<nlohmann::json> writes(const std::string& key) const;
    std::vector<std::string> scenes() const;
    std::vector<std::string> errors() const;
    // Warning and error lines: what a clean run never logs.
    std::vector<std::string> problems() const;
    // The last value written to an integer key, if any was.
    std::optional<int> last_int(const std::string& key) const;
    // The saved progress in the closing event.
    nlohmann::json store() const;
    // The frame of the first event whose field equals value, or -1.
    long first_frame(const std::string& event, const std::string& field, const nlohmann::json& value) const;
    // Exit code, output and trace, for failure messages.
    std::string describe() const;
};

// Where a run plays and what it finds there.
struct PlaySetup {
    std::filesystem::path content = TAMBURO_CONTENT_DIR;
    // The saved progress's folder; empty: a fresh one, removed after the run.
    // A folder given here is kept, so that a second run finds what the first saved.
    std::filesystem::path data_dir;
    // Writes the saved progress the run should find.
    std::function<void(ProgressStore&)> prepare;
};

// Runs `tamburo --headless --content <content> --data-dir <data dir> --trace <file>` plus `args`.
Playthrough play_headless(const std::vector<std::string>& args, const PlaySetup& setup);
inline Playthrough play_headless(const std::vector<std::string>& args,
                                 const std::function<void(ProgressStore&)>& prepare = {}) {
    PlaySetup setup;
    setup.prepare = prepare;
    return play_headless(args, setup);
}

// A run of the program that has ended, read back from its trace file.
Playthrough read_trace(const std::filesystem::path& trace, const ProcessResult& process);

// content/scripts/<name>
std::string content_script(const std::string& name);

// A bundled script and the scene it plays in: content/scripts/<key>_<what>.txt
// belongs to the scene whose name, in lower case with everything but letters
// and digits left out, is <key> ("game1_fall.txt" plays in "Game_1"); a script
// of no scene ("menu_start.txt") plays in the runner's first scene.
struct BundledScript {
    std::filesystem::path file;
    std::string scene;  // "" for the runner's first scene
};
// Every content/scripts/*.txt, sorted by name.
std::vector<BundledScript> bundled_scripts();

}  // namespace tamburo::test
