#pragma once
// Real read-only and full disks for the tests of saved progress. Tests run as
// root, and permissions do not stop root, so a folder is made read-only by
// mounting it so (a read-only bind mount) and a disk is made full with a small
// tmpfs, each inside a child process with a mount namespace of its own: the
// machine's mounts never change.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/process.h"

namespace tamburo::test {

// Whether this machine lets a process make its own mounts (root in a
// container that allows mount namespaces). Tests skip themselves otherwise.
bool own_mounts_available();

// Forks; the child gets a private mount namespace, runs `body` and exits with
// what it returns (99 when the namespace cannot be made). Returns the child's
// exit code, -1 when it did not exit normally.
int run_with_own_mounts(const std::function<int()>& body);

// Runs a program as run_process does, after `setup` has prepared the mounts
// in the child; a failed setup ends the child with 98 before the program starts.
ProcessResult run_process_with_own_mounts(const std::function<bool()>& setup, const std::vector<std::string>& args);

// --- for use inside the child ---
// Binds the folder onto itself and makes that mount read-only.
bool mount_read_only(const std::filesystem::path& dir);
// A tmpfs of `bytes` on the folder.
bool mount_tmpfs(const std::filesystem::path& dir, std::size_t bytes);
// Writes `file` until the folder's disk has at most `leave_free` bytes left (0: full).
bool fill_disk(const std::filesystem::path& file, std::size_t leave_free);

}  // namespace tamburo::test
