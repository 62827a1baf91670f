// Kill loop: plays one act of the game again and again, kills each run with
// SIGKILL at a random moment, and checks what the progress file holds
// afterwards: it passes SQLite's integrity check, and the act is whole or
// absent, never half made.
//   purchase     the shop's life bought for 200 burgers (content/scripts/menu_buy_life.txt):
//                never the burgers taken without the life, or a life without its price
//   hidden-life  the hidden life of "Game_1" (content/scripts/game1_hidden_life.txt):
//                never the pickup recorded as taken without its life, or the life without the record
//
//   save_kill_loop --case purchase --rounds 200 --seed 7
//
// A failure prints the round, the seed and the moment of the kill.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

// POSIX leaves it to the program to declare environ; start() passes it on so that the child runs
// with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tamburo;

constexpr int kBurgers = 1000;
constexpr int kLives = 3;
constexpr int kLifePrice = 200;

// Spawns args[0] with its output thrown away and returns the pid, or -1 if it could not be
// started. The argv pointers borrow the strings of args, so args has to outlive the posix_spawn
// call; a temporary in the caller's expression does.
pid_t start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The order counts: stdout goes to /dev/null first, then stderr becomes a copy of it. The
    // other way round, stderr would stay on the parent's terminal.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns its error code, and pid has no defined value after a failure, so it is
    // set back to -1 for the callers' test.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Reaps the child, and waits again when a signal interrupts the call. The callers ignore the
// status, since a killed run has no useful exit code.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// One act of the game that the loop plays and cuts.
struct Act {
    const char* name;
    std::vector<std::string> args;                       // after the program's own
    std::function<void(ProgressStore&)> prepare;         // what the folder holds before the run
    std::function<bool(const ProgressStore&)> done;      // the act happened, whole
    std::function<bool(const ProgressStore&)> not_done;  // the act did not happen at all
    bool around_the_act = false;  // the kills gather round the moment the act happens, else anywhere in a run
};

}  // namespace

int main(int argc, char** argv) {
    int rounds = 100;
    unsigned seed = 1;
    std::string which = "purchase";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--case")
            which = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: save_kill_loop [--case purchase|hidden-life] [--rounds N] [--seed S]\n");
            return 2;
        }
    }
    Log::set_echo(false);
    // The purchase of menu_buy_life.txt, as a returning player (no story) makes it.
    test::TempDir scripts("tamburo-kill-loop-script");
    const std::string purchase_script = scripts
                                            .write("buy_life.txt",
                                                   "0.5 click Canvas/MainBoard/ShopButton\n"
                                                   "2.5 click Canvas/ShopBoard/BuyButton\n"
                                                   "3.0 quit\n")
                                            .string();
    const std::string hidden_life_script = std::string(TAMBURO_CONTENT_DIR) + "/scripts/game1_hidden_life.txt";
    const Act acts[] = {
        {"purchase",
         {"--script", purchase_script},
         [](ProgressStore& store) {
             store.set_int("PlayGame", 1);
             store.set_int("life", kLives);
             store.set_int("myBurger", kBurgers);
             store.set_float("videoReward", 0.0f);
             store.set_float("musicVolume", 1.0f);
         },
         [](const ProgressStore& s) {
             return s.get_int("life") == kLives + 1 && s.get_int("myBurger") == kBurgers - kLifePrice;
         },
         [](const ProgressStore& s) { return s.get_int("life") == kLives && s.get_int("myBurger") == kBurgers; },
         false},
        // The life is touched after a long walk: the kills gather round the touch and the half second after it.
        {"hidden-life",
         {"--scene", "Game_1", "--script", hidden_life_script},
         [](ProgressStore& store) {
             store.set_int("PlayGame", 1);
             store.set_int("life", kLives);
             store.set_float("musicVolume", 1.0f);
         },
         [](const ProgressStore& s) { return s.get_int("life") == kLives + 1 && s.get_int("Stage1_Life1") == 1; },
         [](const ProgressStore& s) { return s.get_int("life") == kLives && s.get_int("Stage1_Life1") != 1; },
         true},
    };
    const Act* act = nullptr;
    for (const Act& a : acts)
        if (which == a.name) act = &a;
    if (!act) return std::fprintf(stderr, "no case \"%s\" (purchase, hidden-life)\n", which.c_str()), 2;

    auto args_for = [&](const fs::path& data) {
        std::vector<std::string> args{TAMBURO_TAMBURO_EXE, "--headless", "--content",
                                      TAMBURO_CONTENT_DIR, "--data-dir", data.string()};
        args.insert(args.end(), act->args.begin(), act->args.end());
        return args;
    };
    auto prepare = [&](const fs::path& data) {
        ProgressStore store(data);
        act->prepare(store);
    };

    // How long a whole run takes here: the kills fall anywhere within it.
    double whole_us = 0;
    {
        test::TempDir dir("tamburo-kill-loop");
        prepare(dir.path());
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = start(args_for(dir.path()));
        if (pid < 0) return std::fprintf(stderr, "cannot start %s\n", TAMBURO_TAMBURO_EXE), 1;
        wait_for(pid);
        whole_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        ProgressStore store(dir.path());
        if (!act->done(store)) {
            std::fprintf(stderr, "an unkilled run did not do the act (%s)\n", act->name);
            return 1;
        }
    }

    // One run killed after `us` microseconds: what its folder holds afterwards.
    struct Cut {
        std::string check;
        bool done = false, not_done = false;
        std::map<std::string, ProgressStore::Value> values;
    };
    auto cut_after = [&](double us) {
        test::TempDir dir("tamburo-kill-loop");
        prepare(dir.path());
        Cut cut;
        pid_t pid = start(args_for(dir.path()));
        if (pid < 0) return cut;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(us)));
        kill(pid, SIGKILL);
        wait_for(pid);
        cut.check = test::integrity_check(dir / "progress.db");
        ProgressStore store(dir.path());
        cut.done = act->done(store);
        cut.not_done = act->not_done(store);
        cut.values = store.values();
        return cut;
    };
    // Where in a run the act happens, found by cutting runs (a rough moment:
    // runs differ a little), so that the kills can gather round it.
    double act_at = whole_us;
    if (act->around_the_act) {
        double lo = 0, hi = whole_us;
        for (int probe = 0; probe < 10; ++probe) {
            const double mid = (lo + hi) / 2;
            (cut_after(mid).done ? hi : lo) = mid;
        }
        act_at = hi;
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(act->around_the_act ? act_at * 0.85 : 0,
                                                  act->around_the_act ? act_at * 1.05 : whole_us * 1.1);
    int done = 0, not_done = 0, failures = 0;
    for (int round = 0; round < rounds; ++round) {
        const double kill_at = moment(random);
        const Cut cut = cut_after(kill_at);
        if (cut.check != "ok" || (!cut.done && !cut.not_done)) {
            ++failures;
            std::fprintf(stderr, "round %d (seed %u, killed after %.0f us): integrity '%s', half made:", round, seed,
                         kill_at, cut.check.c_str());
            for (const auto& [key, value] : cut.values)
                if (auto* i = std::get_if<std::int32_t>(&value)) std::fprintf(stderr, " %s=%d", key.c_str(), *i);
            std::fprintf(stderr, "\n");
        }
        (cut.done ? done : not_done) += 1;
    }
    std::printf("save_kill_loop %s: %d rounds, a run takes %.0f us; killed before the act %d, after %d; %d broken\n",
                act->name, rounds, whole_us, not_done, done, failures);
    return failures ? 1 : 0;
}
