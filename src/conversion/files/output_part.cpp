#include "files/output_part.h"

#include <chrono>
#include <random>
#include <string_view>

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTagLength = 6;
constexpr const char* kHiddenEnd = ".tmp";

}  // namespace

std::string HiddenPartStem(const std::string& name) {
    // 255 bytes less the 20 of ".", ".lumetta-XXXXXX.tmp" and a margin.
    constexpr std::size_t kLongestKept = 200;
    std::size_t kept = name.size();
    if (kept > kLongestKept) {
        kept = kLongestKept;
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
    }
    return name.substr(0, kept);
}

std::string HiddenPartName(const std::string& name, std::uint64_t random) {
    std::string tag(kTagLength, '0');
    for (char& c : tag) {
        c = kDigits[random % 36];
        random /= 36;
    }
    std::string hidden(1, '.');
    hidden.append(HiddenPartStem(name)).append(kHiddenPartMark).append(tag).append(kHiddenEnd);
    return hidden;
}

std::string StemOfHiddenPart(const std::string& hidden) {
    const std::string mark = kHiddenPartMark, end = kHiddenEnd;
    const std::size_t tail = mark.size() + kTagLength + end.size();
    if (hidden.size() <= 1 + tail || hidden[0] != '.') return "";
    const std::size_t stemEnd = hidden.size() - tail;
    if (hidden.compare(stemEnd, mark.size(), mark) != 0 || hidden.compare(hidden.size() - end.size(), end.size(), end) != 0)
        return "";
    for (std::size_t i = stemEnd + mark.size(); i < hidden.size() - end.size(); ++i)
        if (std::string_view(kDigits).find(hidden[i]) == std::string_view::npos) return "";
    return hidden.substr(1, stemEnd - 1);
}

std::uint64_t HiddenPartMark(const FileIdentity& file) {
    // The finaliser of splitmix64: every bit of both numbers reaches the
    // six letters.
    std::uint64_t mixed = file.index ^ (file.volume * 0x9E3779B97F4A7C15u);
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9u;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
    return mixed ^ (mixed >> 31);
}

bool IsMarkedHiddenPart(const std::string& hidden, const FileIdentity& file) {
    const std::string stem = StemOfHiddenPart(hidden);
    return file.known && !stem.empty() && hidden == HiddenPartName(stem, HiddenPartMark(file));
}

std::uint64_t HiddenPartRandom() {
    // Seeded once: the names only have to differ, the exclusive creation
    // makes them safe.
    static std::mt19937_64 generator([] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }());
    return generator();
}

void OutputPart::StartOver(const std::string& path) {
    Discard();
    direct_ = false;
    replaces_ = {};
    error_ = 0;
    target_ = path;
}

bool OutputPart::OpenDirectly(const std::string& path, const OutputOpener& openDirectly) {
    direct_ = true;
    bool opened = openDirectly ? openDirectly(path, file_) : file_.Open(path, RawFile::Mode::Write);
    if (opened) replaces_ = file_.Identity();
    return opened;
}

bool OutputPart::StartEmpty() {
    if (!direct_ || file_.TruncateToEmpty()) return true;
    error_ = 0;  // the file's own error tells why
    return false;
}

// The hidden file's identity is kept for Discard, which may come after a
// failed rename.
bool OutputPart::Close() {
    if (!hiddenName_.empty() && !hidden_.known) hidden_ = file_.Identity();
    return file_.Close();
}

std::string OutputPart::ErrorText() const {
    return error_ != 0 ? SystemErrorText(error_) : file_.ErrorText();
}
