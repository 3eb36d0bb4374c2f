// Writes a reproducible .srt file of about the given size: numbered records
// with CR LF line ends, one to three text lines each, from a fixed seed.
//   make_srt SIZE OUTPUT [cs]   SIZE in MiB, or in KiB with a "K" after it;
//                               cs: Czech words in UTF-8 instead of English
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "cs")) {
        std::fprintf(stderr, "usage: make_srt SIZE[K] OUTPUT [cs]\n");
        return 2;
    }
    char* unit = nullptr;
    const long long target = std::strtoll(argv[1], &unit, 10) * (*unit == 'K' ? 1024 : 1024 * 1024);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    static const char* const kEnglish[] = {"the", "night", "was", "cold", "and", "she", "said",
                                           "nothing", "until", "morning", "came", "over", "hills",
                                           "<i>whisper</i>", "Dorvik", "ship", "never", "again"};
    static const char* const kCzech[] = {"noc", "byla", "studen\u00e1", "a", "ona", "ne\u0159ekla",
                                         "nic", "a\u017e", "r\u00e1no", "p\u0159i\u0161lo", "p\u0159es",
                                         "kopce", "<i>\u0161ept\u00e1n\u00ed</i>", "Dorvik", "lo\u010f",
                                         "u\u017e", "nikdy", "\u201eznovu\u201c"};
    const bool czech = argc == 4;
    const char* const* kWords = czech ? kCzech : kEnglish;
    const std::size_t wordCount = czech ? std::size(kCzech) : std::size(kEnglish);
    std::mt19937 random(20261215);
    std::string record;
    long long written = 0;
    long long startMs = 1000;
    for (long long n = 1; written < target; ++n) {
        long long endMs = startMs + 800 + random() % 4000;
        char times[96];
        std::snprintf(times, sizeof times, "%02lld:%02lld:%02lld,%03lld --> %02lld:%02lld:%02lld,%03lld\r\n",
                      startMs / 3600000, startMs / 60000 % 60, startMs / 1000 % 60, startMs % 1000,
                      endMs / 3600000, endMs / 60000 % 60, endMs / 1000 % 60, endMs % 1000);
        record = std::to_string(n) + "\r\n" + times;
        int lines = 1 + random() % 3;
        for (int l = 0; l < lines; ++l) {
            int words = 2 + random() % 8;
            for (int w = 0; w < words; ++w) {
                if (w) record += ' ';
                record += kWords[random() % wordCount];
            }
            record += "\r\n";
        }
        record += "\r\n";
        std::fwrite(record.data(), 1, record.size(), out);
        written += static_cast<long long>(record.size());
        startMs = endMs + 100 + random() % 1500;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
