#pragma once
// A fresh folder under the system's temporary directory, removed with
// everything in it when the TempDir goes away.
#include <filesystem>
#include <string>

namespace tamburo::test {

class TempDir {
public:
    // The folder's name starts with `prefix`, followed by something unique.
    explicit TempDir(const std::string& prefix = "tamburo-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

    // Writes `text` to path()/rel, creating the folders on the way; returns the full path.
    std::filesystem::path write(const std::filesystem::path& rel, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// Reads a whole file; "" when it cannot be read.
std::string read_file(const std::filesystem::path& file);

}  // namespace tamburo::test
