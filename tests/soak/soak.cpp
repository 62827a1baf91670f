// Soak: plays a scene for many frames from a seeded random stream of player
// input (stick, jump, attack, drags, clicks on whatever buttons are active,
// sliders, toggles, touch areas, keys, pause and resume, the network going
// away and coming back, advert answers) and checks that the game stays sound:
//  - no crash and no exception out of a frame (sanitizer builds also stop on
//    any memory or undefined-behaviour report);
//  - every position, rotation, scale, body velocity and particle stays finite;
//  - a death costs one life: consecutive writes of the saved "life" never drop
//    by more than 1;
//  - afterwards the progress file passes SQLite's integrity check and was
//    never found damaged.
// A failure prints the seed and the command line that replays it.
//
//   soak --scene Game_1 --frames 20000 --seed 7     one scene
//   soak --frames 20000 --seed 7                    every scene, each in its own process
//
// The player follows the scene changes its clicks cause (retry, next stage,
// the menu): a run that starts in "Game_1" may end anywhere.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_script.h"
#include "engine/ui/widgets.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

// Sanitizer builds: a report still says how to replay the run.
#if defined(__SANITIZE_ADDRESS__)
#define TAMBURO_SANITIZER_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBURO_SANITIZER_CALLBACK 1
#endif
#endif
#ifdef TAMBURO_SANITIZER_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

extern char** environ;

namespace tamburo::soak {
namespace {

namespace fs = std::filesystem;
using test::integrity_check;

constexpr float kDt = 1.0f / 60.0f;

struct Options {
    std::string scene;  // "" = every scene, each in a child process
    long frames = 20000;
    std::uint32_t seed = 1;
    fs::path content = TAMBURO_CONTENT_DIR;
    bool verbose = false;
    std::string program = "soak";  // how this program was started, for the replay line
};

// What a failure prints so that the run can be replayed.
std::string g_replay;

void print_replay() { std::fprintf(stderr, "soak: replay with: %s\n", g_replay.c_str()); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
std::string text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// The progress a run starts from, chosen by the seed: a fresh installation,
// a player on the first stages, or one far into the game.
void seed_progress(ProgressStore& store, std::uint32_t seed) {
    switch (seed % 3) {
        case 0:
            break;  // fresh installation
        case 1:
            store.set_int("PlayGame", 1);
            store.set_int("life", 3);
            store.set_float("musicVolume", 0.5f);
            store.set_string("NameScene", "Game_1");
            break;
        default:
            store.set_int("PlayGame", 1);
            store.set_int("life", 9);
            store.set_int("myBurger", 900);
            store.set_int("checkpoint", 1);
            store.set_float("musicVolume", 1.0f);
            store.set_float("healthBoss", 1.0f);
            store.set_string("NameScene", "Game_2");
            for (int stage = 2; stage <= 9; ++stage) store.set_int("Stage" + std::to_string(stage), 1);
            break;
    }
}

// The random player: a few commands a frame, fed at the input step of the frame
// through the same calls the input-script player makes.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : rng_(seed) {}

    void feed(Engine& engine) {
        Scene* scene = engine.scene();
        for (const std::string& k : keys_down_) engine.input().set_key(k, false);
        keys_down_.clear();
        if (!scene) return;
        Scene& s = *scene;
        std::string why;  // a command that finds nothing to act on is simply lost, as a tap on empty glass

        if (chance(1.0 / 45)) count("stick", UiDriver::stick(s, stick_vector(), why));
        if (chance(1.0 / 240)) count("release", UiDriver::release(s, why));
        if (chance(1.0 / 8)) count("drag", UiDriver::drag(s, {uniform(-40, 40), uniform(-25, 25)}, why));
        if (chance(1.0 / 40)) click_named(s, "jump");
        if (chance(1.0 / 40)) click_named(s, "attack");
        if (chance(1.0 / 90)) click_named(s, "");
        if (chance(1.0 / 400)) move_slider(s);
        if (chance(1.0 / 400)) flip_toggle(s);
        if (chance(1.0 / 300)) touch(s);
        if (chance(1.0 / 150)) {
            static const char* const keys[] = {"space", "escape", "a", "d", "w", "s", "j", "k", "return"};
            std::string k = keys[pick(std::size(keys))];
            engine.input().set_key(k, true);
            keys_down_.push_back(k);
            count("key", true);
        }
        Application& app = engine.app();
        if (!app.paused() ? chance(1.0 / 900) : chance(1.0 / 40)) {
            app.set_paused(!app.paused());
            count(app.paused() ? "pause" : "resume", true);
        }
        Network& net = engine.network();
        const bool online = net.forced().value_or(true);
        if (online ? chance(1.0 / 1500) : chance(1.0 / 90)) {
            net.force(!online);
            count(online ? "offline" : "online", true);
        }
        if (chance(1.0 / 250)) {
            if (auto* ads = dynamic_cast<ScriptedAdverts*>(&engine.adverts())) {
                using A = ScriptedAdverts::Answer;
                static const A answers[] = {A::finished, A::skipped, A::failed, A::unready};
                ads->set_answer(answers[pick(std::size(answers))]);
                count("advert answer", true);
            }
        }
    }

    // Commands given (and how many found something to act on), for the summary.
    std::string summary() const {
        std::string out;
        for (const auto& [name, n] : given_) {
            if (!out.empty()) out += ", ";
            out += name + " " + std::to_string(n.second) + "/" + std::to_string(n.first);
        }
        return out;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    void count(const std::string& name, bool acted) {
        auto& n = given_[name];
        ++n.first;
        if (acted) ++n.second;
    }

    // Mostly a push in some direction, sometimes full tilt, sometimes let go.
    Vec2 stick_vector() {
        switch (pick(6)) {
            case 0:
                return {0, 0};
            case 1:
                return {0, 1};
            default: {
                const float a = uniform(0, 6.2831853f), r = uniform(0.2f, 1.2f);  // beyond 1 is clamped
                return {std::cos(a) * r, std::sin(a) * r};
            }
        }
    }

    // A live, interactable button whose object name holds `part` ("" = any).
    void click_named(Scene& s, const std::string& part) {
        std::vector<Button*> buttons;
        for (Button* b : s.find_components<Button>())
            if (b->is_live() && b->interactable && lower(b->object().name).find(part) != std::string::npos)
                buttons.push_back(b);
        const std::string what = part.empty() ? "click" : part;
        if (buttons.empty()) return count(what, false);
        std::string why;
        count(what, UiDriver::click(s, buttons[pick(buttons.size())]->object().path(), why));
    }

    void move_slider(Scene& s) {
        std::vector<Slider*> sliders;
        for (Slider* sl : s.find_components<Slider>())
            if (sl->is_live()) sliders.push_back(sl);
        if (sliders.empty()) return count("slider", false);
        Slider* sl = sliders[pick(sliders.size())];
        // Now and then a value outside the range: it must be clamped.
        const float span = sl->max_value - sl->min_value;
        const float v = uniform(sl->min_value - 0.2f * span, sl->max_value + 0.2f * span);
        std::string why;
        count("slider", UiDriver::slider(s, sl->object().path(), v, why));
    }

    void flip_toggle(Scene& s) {
        std::vector<Toggle*> toggles;
        for (Toggle* t : s.find_components<Toggle>())
            if (t->is_live()) toggles.push_back(t);
        if (toggles.empty()) return count("toggle", false);
        Toggle* t = toggles[pick(toggles.size())];
        std::string why;
        count("toggle", UiDriver::toggle(s, t->object().path(), !t->is_on(), why));
    }

    void touch(Scene& s) {
        std::vector<TouchArea*> areas;
        for (TouchArea* a : s.find_components<TouchArea>())
            if (a->is_live()) areas.push_back(a);
        if (areas.empty()) return count("pointer", false);
        static const char* const kinds[] = {"click", "begin-drag", "end-drag"};
        std::string why;
        count("pointer", UiDriver::pointer(s, kinds[pick(std::size(kinds))], {uniform(0, 1280), uniform(0, 720)},
                                           areas[pick(areas.size())]->object().path(), why));
    }

    std::mt19937 rng_;
    std::vector<std::string> keys_down_;
    std::map<std::string, std::pair<long, long>> given_;  // name -> (given, acted)
};

// The first non-finite value anywhere in the scene, "" if none.
std::string non_finite(Scene& s) {
    for (Object* o : s.walk_all()) {
        auto bad = [&](const char* what, const std::string& value) {
            return "object \"" + o->path() + "\": " + what + " " + value;
        };
        if (!finite(o->local_position())) return bad("local position", text(o->local_position()));
        if (!finite(o->local_rotation())) return bad("local rotation", "is not finite");
        if (!finite(o->local_scale())) return bad("local scale", text(o->local_scale()));
        if (!finite(o->position())) return bad("position", text(o->position()));
        if (!finite(o->rotation())) return bad("rotation", "is not finite");
        for (const auto& c : o->components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) {
                if (!finite(rb->velocity())) return bad("velocity", text(rb->velocity()));
                if (!finite(rb->angular_velocity())) return bad("angular velocity", text(rb->angular_velocity()));
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c.get())) {
                for (const Particle& p : ps->particles())
                    if (!finite(p.position) || !finite(p.velocity))
                        return bad("particle", "at " + text(p.position) + " moving " + text(p.velocity));
            }
        }
    }
    return "";
}

// One scene, in this process. 0 when every check held.
int soak_scene(const Options& o) {
    g_replay = o.program + " --scene " + o.scene + " --frames " + std::to_string(o.frames) + " --seed " +
               std::to_string(o.seed);
    std::fprintf(stderr, "soak: scene %s, %ld frames, seed %u\n", o.scene.c_str(), o.frames, o.seed);
    Log::set_echo(o.verbose);

    std::optional<std::string> failure;
    auto fail = [&](const std::string& why) {
        if (!failure) failure = why;
    };
    long frame = 0;
    std::set<std::string> visited;
    std::map<std::string, int> errors;  // distinct error lines, counted
    const int sink = Log::add_sink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::error) ++errors[line];
    });
    int deaths = 0;
    RandomPlayer player(o.seed);

    test::TempDir data("tamburo-soak");
    {
        ProgressStore store(data.path());
        seed_progress(store, o.seed);
    }
    {
        Engine engine({o.content, data.path(), o.seed, true});
        std::optional<std::int32_t> life;
        if (engine.store().has_key("life")) life = engine.store().get_int("life");
        engine.store().on_write = [&](const std::string& key, const ProgressStore::Value& value) {
            if (key != "life") return;
            const auto* v = std::get_if<std::int32_t>(&value);
            if (!v) return fail("frame " + std::to_string(frame) + ": \"life\" was written as another kind");
            if (life && *v < *life - 1)
                fail("frame " + std::to_string(frame) + " in \"" + engine.active_scene_name() +
                     "\": \"life\" dropped from " + std::to_string(*life) + " to " + std::to_string(*v) +
                     " in one write");
            if (life && *v < *life) ++deaths;
            life = *v;
        };
        engine.on_scene_active = [&](const std::string& name) { visited.insert(name); };
        engine.on_input = [&] { player.feed(engine); };

        if (!engine.load_scene_now(o.scene)) {
            fail("the scene does not load: " + engine.last_content_error());
        } else {
            try {
                for (frame = 1; frame <= o.frames && !failure; ++frame) {
                    engine.tick(kDt);
                    if (Scene* s = engine.scene())
                        if (std::string bad = non_finite(*s); !bad.empty())
                            fail("frame " + std::to_string(frame) + " in \"" + s->name() + "\": " + bad);
                }
            } catch (const std::exception& e) {
                fail("frame " + std::to_string(frame) + ": an exception left the frame: " + e.what());
            }
        }
        if (!failure)
            std::printf("soak: %s seed %u: %ld frames, ended in \"%s\"\n", o.scene.c_str(), o.seed, frame - 1,
                        engine.active_scene_name().c_str());
    }
    // The engine is gone and the store closed: the file must be sound.
    if (!failure) {
        const fs::path file = data.path() / "progress.db";
        if (std::string check = integrity_check(file); check != "ok") fail("integrity check of progress.db: " + check);
        for (const auto& e : fs::directory_iterator(data.path()))
            if (e.path().filename().string().find(".damaged") != std::string::npos)
                fail("the store found its own file damaged: " + e.path().filename().string());
    }
    Log::remove_sink(sink);

    std::string scenes;
    for (const auto& name : visited) scenes += (scenes.empty() ? "" : ", ") + name;
    std::printf("  scenes: %s\n  deaths: %d\n  input: %s\n", scenes.c_str(), deaths, player.summary().c_str());
    int shown = 0;
    for (const auto& [line, n] : errors)
        if (shown++ < 8) std::printf("  error x%d: %s\n", n, line.c_str());
    if (errors.size() > 8) std::printf("  ... %zu distinct error lines in all\n", errors.size());
    std::fflush(stdout);
    if (failure) {
        std::fprintf(stderr, "soak: FAILED: scene %s, seed %u: %s\n", o.scene.c_str(), o.seed, failure->c_str());
        print_replay();
        return 1;
    }
    return 0;
}

// Every scene, each in a child process, so that one crash does not hide the others.
int soak_every_scene(const Options& o) {
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(o.content / "scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    std::sort(scenes.begin(), scenes.end());
    int failed = 0;
    for (const std::string& scene : scenes) {
        std::vector<std::string> args = {o.program,
                                         "--scene",
                                         scene,
                                         "--frames",
                                         std::to_string(o.frames),
                                         "--seed",
                                         std::to_string(o.seed),
                                         "--content",
                                         o.content.string()};
        if (o.verbose) args.push_back("--verbose");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::fflush(stdout);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid) {
            std::fprintf(stderr, "soak: cannot start the run of %s\n", scene.c_str());
            ++failed;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "soak: %s seed %u FAILED (%s %d); replay with: %s --scene %s --frames %ld --seed %u\n",
                         scene.c_str(), o.seed, WIFEXITED(status) ? "exit status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status), o.program.c_str(), scene.c_str(),
                         o.frames, o.seed);
            ++failed;
        }
    }
    std::printf("soak: %zu scenes, %d failed\n", scenes.size(), failed);
    return failed == 0 ? 0 : 1;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        auto number = [&](unsigned long long max, unsigned long long& out) {
            const char* v = value();
            if (!v || !*v || std::strspn(v, "0123456789") != std::strlen(v) || std::strlen(v) > 12) return false;
            out = std::stoull(v);
            return out <= max;
        };
        unsigned long long n = 0;
        if (a == "--scene") {
            const char* v = value();
            if (!v) return false;
            o.scene = v;
        } else if (a == "--frames") {
            if (!number(100000000, n)) return false;
            o.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            if (!number(0xffffffffULL, n)) return false;
            o.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--content") {
            const char* v = value();
            if (!v) return false;
            o.content = v;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace tamburo::soak

int main(int argc, char** argv) {
    using namespace tamburo::soak;
    Options o;
    o.program = argv[0];
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: soak [--scene NAME] [--frames N] [--seed N] [--content DIR] [--verbose]\n"
                     "  without --scene every scene of the content folder is soaked, each in its own process\n");
        return 2;
    }
    if (o.scene.empty()) return soak_every_scene(o);
        // Whatever stops the run abnormally still says how to replay it.
#ifdef TAMBURO_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(print_replay);
#endif
    std::set_terminate([] {
        print_replay();
        std::abort();
    });
    return soak_scene(o);
}
