/*
 * Runs test code in a forked child that first separates its mounts, and passes the outcome back as
 * an exit code. run_process_with_own_mounts builds on that: it prepares the mounts, sends output
 * to a file and replaces the child with the program. The mount helpers belong inside those
 * callbacks, since called elsewhere they would act on the caller's own mounts.
 */
#include "support/own_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace tamburo::test {

namespace fs = std::filesystem;

int run_with_own_mounts(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    // Unsharing alone is not enough where mounts are shared: the recursive private setting stops
    // later ones from spreading back to the parent.
    if (pid == 0) {
        // Mounts made from here on are the child's alone.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(99);
        // _exit skips exit handlers and buffered output inherited from the parent. Only the low
        // eight bits of the result survive, so 256 would read as 0.
        _exit(body());
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool own_mounts_available() {
    // Probed once per process, by really mounting a small tmpfs, then remembered.
    static const bool available = [] {
        TempDir dir("tamburo-mounts");
        return run_with_own_mounts([&] { return mount_tmpfs(dir.path(), 64 * 1024) ? 0 : 1; }) == 0;
    }();
    return available;
}

ProcessResult run_process_with_own_mounts(const std::function<bool()>& setup, const std::vector<std::string>& args) {
    ProcessResult result;
    TempDir dir("tamburo-process");
    std::string out_file = (dir / "output.txt").string();
    int code = run_with_own_mounts([&] {
        if (!setup()) return 98;
        // Opened after setup, so a failed setup leaves no file and empty output. Code 97 means
        // this open failed, 96 that execv did.
        int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) return 97;
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        return 96;
    });
    result.exit_code = code;
    result.output = read_file(out_file);
    return result;
}

bool mount_read_only(const fs::path& dir) {
    // Linux ignores the read-only flag on a first bind, so a remount has to set it.
    if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool mount_tmpfs(const fs::path& dir, std::size_t bytes) {
    std::string options = "size=" + std::to_string(bytes);
    return mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

bool fill_disk(const fs::path& file, std::size_t leave_free) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    static const char block[4096] = {};
    for (;;) {
        struct statvfs st {};
        if (fstatvfs(fd, &st) != 0) break;
        std::size_t free_bytes = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
        if (free_bytes <= leave_free) break;
        // With 5000 bytes free and 1000 to leave, this asks for 4000 rather than a whole block.
        std::size_t n = std::min(sizeof block, free_bytes - leave_free);
        if (write(fd, block, n) <= 0) break;  // full
    }
    fsync(fd);
    close(fd);
    return true;
}

}  // namespace tamburo::test
