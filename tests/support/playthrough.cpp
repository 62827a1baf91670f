/*
 * Plays the real program to its end and turns its trace, one JSON object per line, into events a
 * test can query. play_headless may seed the saved progress first, then builds the command line,
 * waits for the process and hands the trace to read_trace. Most queries filter through of, so
 * their results keep the trace's order. bundled_scripts stands apart and pairs script files with
 * scenes.
 */
#include "support/playthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "engine/store/store.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The default in value makes an event without the field a non-match instead of an exception.
std::vector<json> Playthrough::of(const std::string& event) const {
    std::vector<json> out;
    for (auto& e : events)
        if (e.value("event", "") == event) out.push_back(e);
    return out;
}

std::vector<json> Playthrough::writes(const std::string& key) const {
    std::vector<json> out;
    for (auto& e : of("store"))
        if (e.value("key", "") == key) out.push_back(e);
    return out;
}

std::vector<std::string> Playthrough::scenes() const {
    std::vector<std::string> out;
    for (auto& e : of("scene")) out.push_back(e.value("name", ""));
    return out;
}

std::vector<std::string> Playthrough::errors() const {
    std::vector<std::string> out;
    for (auto& e : of("log"))
        if (e.value("level", "") == "error") out.push_back(e.value("text", ""));
    return out;
}

std::vector<std::string> Playthrough::problems() const {
    std::vector<std::string> out;
    for (auto& e : of("log"))
        if (e.value("level", "") != "info") out.push_back(e.value("text", ""));
    return out;
}

// Writes keep trace order, so the back one is the latest. A value that is not a number makes get
// throw.
std::optional<int> Playthrough::last_int(const std::string& key) const {
    auto w = writes(key);
    if (w.empty()) return std::nullopt;
    return w.back()["value"].get<int>();
}

// A run that ended without its closing event gives an empty object.
json Playthrough::store() const {
    auto end = of("end");
    return end.empty() ? json::object() : end.back().value("store", json::object());
}

long Playthrough::first_frame(const std::string& event, const std::string& field, const json& value) const {
    // contains comes first because indexing a const JSON object with a missing key is undefined. A
    // match without a frame number also gives -1.
    for (auto& e : events)
        if (e.value("event", "") == event && e.contains(field) && e[field] == value) return e.value("frame", -1L);
    return -1;
}

std::string Playthrough::describe() const {
    std::ostringstream s;
    s << "exit " << exit_code << "\n--- output ---\n" << output << "\n--- trace ---\n";
    for (auto& e : events) s << e.dump() << "\n";
    return s.str();
}

Playthrough play_headless(const std::vector<std::string>& extra, const PlaySetup& setup) {
    TempDir dir("tamburo-play");
    const fs::path data_dir = setup.data_dir.empty() ? dir / "data" : setup.data_dir;
    if (setup.prepare) {
        // The inner scope destroys this store before the program starts, so the test does not hold
        // it open while the program uses the folder.
        ProgressStore store(data_dir);
        setup.prepare(store);
    }
    fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> args = {TAMBURO_TAMBURO_EXE, "--headless",      "--content", setup.content.string(),
                                     "--data-dir",        data_dir.string(), "--trace",   trace.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ProcessResult r = run_process(args);

    // The trace must be read before returning, because dir then deletes it along with a data
    // folder made inside it.
    return read_trace(trace, r);
}

Playthrough read_trace(const std::filesystem::path& trace, const ProcessResult& process) {
    Playthrough run;
    run.exit_code = process.exit_code;
    run.output = process.output;
    std::istringstream lines(read_file(trace));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        // With exceptions turned off, a bad line comes back as a discarded value. It fails the
        // test but the loop goes on, so describe can still show the events around it. A missing
        // trace file reads as empty text and gives no events.
        json e = json::parse(line, nullptr, false);
        if (e.is_discarded()) {
            ADD_FAILURE() << "a trace line is not JSON: " << line;
            continue;
        }
        run.events.push_back(std::move(e));
    }
    return run;
}

std::string content_script(const std::string& name) {
    return (fs::path(TAMBURO_CONTENT_DIR) / "scripts" / name).string();
}

std::vector<BundledScript> bundled_scripts() {
    const fs::path content = TAMBURO_CONTENT_DIR;
    auto key_of = [](const std::string& name) {
        std::string key;
        // The unsigned type matters: isalnum and tolower are undefined for negative values.
        for (unsigned char c : name)
            if (std::isalnum(c)) key += static_cast<char>(std::tolower(c));
        return key;
    };
    std::vector<BundledScript> out;
    for (const auto& e : fs::directory_iterator(content / "scripts")) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        const std::string name = e.path().filename().string();
        BundledScript script{e.path(), ""};
        // The name must start with the scene's key and an underscore. The underscore keeps similar
        // scenes apart: "game10_x.txt" starts with "game10_" but not with "game1_", so it goes to
        // Game_10 and not to Game_1.
        for (const auto& scene : fs::directory_iterator(content / "scenes"))
            if (scene.path().extension() == ".json" && name.rfind(key_of(scene.path().stem().string()) + "_", 0) == 0)
                script.scene = scene.path().stem().string();
        out.push_back(script);
    }
    // Directory order is unspecified, so sorting gives tests a stable order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return out;
}

}  // namespace tamburo::test
