/*
 * Claims a folder by creating it, and reads and writes files in binary so that bytes stay
 * unchanged.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tamburo::test {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    // The process id keeps parallel test programs apart; the counter keeps
    // folders of one program apart.
    static unsigned counter = 0;
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        // create_directory returns false for a folder that exists, so a leftover
        // "tamburo-test-42-0" is passed over and "tamburo-test-42-1" is tried next, up to 100
        // names.
        if (fs::create_directory(p, ec)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code form reports a failed removal without throwing, which matters in a
    // destructor.
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const fs::path& rel, const std::string& text) const {
    fs::path file = path_ / rel;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return file;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tamburo::test
