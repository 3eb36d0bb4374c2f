#include "testing/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>

#include "files/output_part.h"

#ifdef __linux__
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("lumetta-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

std::vector<std::string> HiddenPartsIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.front() == '.' && name.find(kHiddenPartMark) != std::string::npos) names.push_back(name);
    }
    return names;
}

std::size_t PartsBeingWritten(const std::string& folder, int pid) {
    std::size_t parts = HiddenPartsIn(folder).size();
#ifdef __linux__
    // Such a file is one descriptor, or two, whose link reads
    // "FOLDER/#NUMBER (deleted)".
    const std::string prefix = fs::canonical(folder).string() + "/#", unnamed = " (deleted)";
    const fs::path descriptors = "/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/fd";
    std::set<std::pair<std::uintmax_t, std::uintmax_t>> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(descriptors, error)) {
        const std::string link = fs::read_symlink(entry.path(), error).string();
        if (error || link.rfind(prefix, 0) != 0 || link.size() < unnamed.size() ||
            link.compare(link.size() - unnamed.size(), unnamed.size(), unnamed) != 0)
            continue;
        struct stat status;
        if (::stat(entry.path().c_str(), &status) == 0) files.emplace(status.st_dev, status.st_ino);
    }
    parts += files.size();
#else
    (void)pid;
#endif
    return parts;
}
