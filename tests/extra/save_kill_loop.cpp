// Kill loop: plays the purchase of content/scripts/menu_buy_life.txt (a life bought for 200
// burgers) again and again, kills each run with SIGKILL at a random moment, and
// checks what the progress file holds afterwards: it passes SQLite's integrity
// check, and the purchase is whole or absent, never half made (burgers taken
// without the life, or a life without its price).
//
//   save_kill_loop --rounds 200 --seed 7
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

}  // namespace

int main(int argc, char** argv) {
    int rounds = 100;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--rounds")
            rounds = std::atoi(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else {
            std::fprintf(stderr, "usage: save_kill_loop [--rounds N] [--seed S]\n");
            return 2;
        }
    }
    Log::set_echo(false);
    // The purchase of menu_buy_life.txt, as a returning player (no story) makes it.
    test::TempDir scripts("tamburo-kill-loop-script");
    const std::string script = scripts
                                   .write("buy_life.txt",
                                          "0.5 click Canvas/MainBoard/ShopButton\n"
                                          "2.5 click Canvas/ShopBoard/BuyButton\n"
                                          "3.0 quit\n")
                                   .string();
    auto args_for = [&](const fs::path& data) {
        return std::vector<std::string>{TAMBURO_TAMBURO_EXE, "--headless",  "--content", TAMBURO_CONTENT_DIR,
                                        "--data-dir",        data.string(), "--script",  script};
    };
    // The store is local, so it is closed before the child opens the same directory. Each round
    // starts from 3 lives and 1000 burgers; a purchase leaves 4 and 800.
    auto prepare = [](const fs::path& data) {
        ProgressStore store(data);
        store.set_int("PlayGame", 1);
        store.set_int("life", kLives);
        store.set_int("myBurger", kBurgers);
        store.set_float("videoReward", 0.0f);
        store.set_float("musicVolume", 1.0f);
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
        // Without this check a script that no longer reaches the shop would pass every round: 3
        // lives and 1000 burgers count as whole.
        if (store.get_int("life") != kLives + 1 || store.get_int("myBurger") != kBurgers - kLifePrice) {
            std::fprintf(stderr, "an unkilled run did not buy the life (life %d, burgers %d)\n", store.get_int("life"),
                         store.get_int("myBurger"));
            return 1;
        }
    }

    std::mt19937 random(seed);
    // The range runs a tenth past the measured run, so some kills come after the child has quit. A
    // run of 3,000,000 us gives moments from 0 to 3,300,000 us.
    std::uniform_real_distribution<double> moment(0, whole_us * 1.1);
    int bought = 0, not_bought = 0, failures = 0;
    for (int round = 0; round < rounds; ++round) {
        test::TempDir dir("tamburo-kill-loop");
        prepare(dir.path());
        // The seed fixes the sequence of draws, but each is scaled by whole_us, so the same seed
        // gives other microseconds when the measured run differs.
        const double kill_at = moment(random);
        pid_t pid = start(args_for(dir.path()));
        if (pid < 0) return std::fprintf(stderr, "cannot start %s\n", TAMBURO_TAMBURO_EXE), 1;
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(kill_at)));
        // A child that has already quit stays a zombie until wait_for reaps it, so the pid still
        // belongs to it and the signal changes nothing.
        kill(pid, SIGKILL);
        wait_for(pid);

        const fs::path file = dir / "progress.db";
        // Runs before ProgressStore opens the file, so nothing the store does on opening can
        // affect the result.
        std::string check = test::integrity_check(file);
        ProgressStore store(dir.path());
        const int life = store.get_int("life");
        const int burgers = store.get_int("myBurger");
        // Only the pairs 3 and 1000 or 4 and 800 pass. 3 and 800 is a price paid for nothing, 4
        // and 1000 a free life.
        const bool whole =
            (life == kLives && burgers == kBurgers) || (life == kLives + 1 && burgers == kBurgers - kLifePrice);
        if (check != "ok" || !whole) {
            ++failures;
            std::fprintf(stderr, "round %d (seed %u, killed after %.0f us): integrity '%s', life %d, burgers %d\n",
                         round, seed, kill_at, check.c_str(), life, burgers);
        }
        (life == kLives + 1 ? bought : not_bought) += 1;
    }
    // A broken round is also counted as before or after, by its life count alone, so those two add
    // up to the rounds.
    std::printf("save_kill_loop: %d rounds, a run takes %.0f us; killed before the purchase %d, after %d; %d broken\n",
                rounds, whole_us, not_bought, bought, failures);
    return failures ? 1 : 0;
}
