#pragma once
// What the stage benchmarks share: the scenes of content/scenes/ and their
// bundled input scripts, a scratch data folder, the progress a stage finds,
// and the report of one line per measurement:
//     <benchmark> <scene> <figure>=<value> ...
// for example "stage_frame Game_1 median_us=41.2 p95_us=58.0".
//
// Bundled scripts: every content/scripts/*.txt names the scene it plays in a
// comment line of its own, "# scene: Game_1", before its first command; a
// script that names none (or a scene that does not exist) is reported as an
// error line, never left out. A measurement with a script is labelled
// "<scene>:<script stem>".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/store/store.h"

namespace tamburo::bench {

namespace fs = std::filesystem;

inline const fs::path kContent = TAMBURO_CONTENT_DIR;

// Every scene file, by name, sorted.
inline std::vector<std::string> scene_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kContent / "scenes", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The scene a script names in its "# scene: NAME" line, "" if none.
inline std::string scene_of_script(const fs::path& script) {
    std::ifstream in(script);
    std::string line;
    const std::string key = "# scene:";
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        if (line.compare(start, key.size(), key) == 0) {
            std::string name = line.substr(start + key.size());
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t\r") + 1);
            return name;
        }
        if (line[start] != '#') break;  // the first command: the header is over
    }
    return "";
}

// Every content/scripts/*.txt, sorted.
inline std::vector<fs::path> all_scripts() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(kContent / "scripts", ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// One measured run: a scene with the hero idle (no script) or with one bundled script.
struct StageRun {
    std::string scene;
    fs::path script;    // empty: idle
    std::string label;  // "Game_1" or "Game_1:game1_fall"
};

// Every scene idle, then every script in the scene it names. A script whose
// scene is missing comes out with an empty scene: the benchmark reports it.
inline std::vector<StageRun> stage_runs() {
    std::vector<StageRun> runs;
    const std::vector<std::string> scenes = scene_names();
    for (const auto& scene : scenes) runs.push_back({scene, {}, scene});
    for (const auto& script : all_scripts()) {
        std::string scene = scene_of_script(script);
        const std::string label = (scene.empty() ? "?" : scene) + ":" + script.stem().string();
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scene.clear();
        runs.push_back({scene, script, label});
    }
    std::stable_sort(runs.begin(), runs.end(), [](const StageRun& a, const StageRun& b) { return a.label < b.label; });
    return runs;
}

// What a stage finds when a player comes to it from the menu: three lives,
// the first stage chosen, full music volume.
inline void seed_progress(ProgressStore& store) {
    store.set_int("PlayGame", 1);
    store.set_int("life", 3);
    store.set_int("myBurger", 0);
    store.set_float("musicVolume", 1.0f);
    store.set_string("NameScene", "Game_1");
}

// A fresh folder under the system's temporary directory, removed afterwards.
// The store writes to a real file, as it does for a player.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& what) {
        std::random_device rd;
        path_ = fs::temp_directory_path() /
                ("tamburo-bench-" + what + "-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The value at fraction q (0..1) of sorted samples, by the nearest rank.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(rank, v.size() - 1)];
}

// Prints every benchmark run as one line: its registered name "bench/label"
// becomes "bench label", followed by the run's counters (sorted by name).
class LineReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (auto slash = name.find('/'); slash != std::string::npos) name[slash] = ' ';
            if (run.error_occurred) {
                std::printf("%s error=\"%s\"\n", name.c_str(), run.error_message.c_str());
                ++errors_;
                continue;
            }
            std::printf("%s", name.c_str());
            for (const auto& [figure, counter] : run.counters)
                std::printf(counter.value < 10 ? " %s=%.2f" : " %s=%.1f", figure.c_str(),
                            static_cast<double>(counter.value));
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    int errors() const { return errors_; }

private:
    int errors_ = 0;
};

// Runs the registered benchmarks, one line each; 0 when none failed, 2 on a bad flag.
inline int run_benchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    LineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.errors() == 0 ? 0 : 1;
}

}  // namespace tamburo::bench
