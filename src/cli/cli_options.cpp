/*
 * Turns the program's argument list into a CliOptions record with getopt_long(), driven by two
 * tables: options that take a value, each with a function that stores it, and flags, each with a
 * pointer to the bool member it sets. MakeOptionTable builds getopt_long()'s long and short tables
 * once from them. ValueCode and FlagCode give every entry the code getopt_long() returns for it,
 * and StoreOption and RefuseOption map that code back to the entry. Refusals become UsageError
 * messages in the program's own wording. After parsing, CheckCombinations rejects conflicting
 * options unless help, version or the list of encodings was asked for.
 */
#include "cli_options.h"

#include <getopt.h>

#include <cstring>
#include <iterator>

#include "file_name_start.h"
#include "program_name.h"

// Where the systems differ, --help tells each what its build does: the
// Windows build reads no videos, and stops on Ctrl-C or Ctrl-Break.
const char* const kUsageText =
    "Usage: lumetta-convert [OPTION]... INPUT...\n"
    "Convert .srt subtitle files into MicroDVD .sub files.\n"
    "\n"
    "  -r, --rate RATE        frame rate of the video, a positive number of frames\n"
    "                         per second up to 1000 (default 25)\n"
    "      --fps RATE         the same as --rate\n"
    "  -s, --split TIME       continue in a second file (name with \"1\" before its\n"
    "                         first \".\") at the first subtitle from TIME on: whole\n"
    "                         seconds (2700, also hexadecimal $10, 0x10), or 45m,\n"
    "                         1h30m, 90s, 45:00, 1:30:00; 0 splits nothing\n"
    "      --split-restart    count the second part's frames from the split (each\n"
    "                         frame less the split's own frame, so a subtitle at\n"
    "                         the split starts at 0), for a second disc whose video\n"
    "                         starts at 0; only with -s. Default: the film's frames\n"
    "  -o, --output OUTPUT    the output file; only with a single INPUT (default:\n"
    "                         INPUT with its extension replaced by .sub)\n"
    "  -d, --output-dir DIR   write each output (and second part) into the folder\n"
    "                         DIR, under its default name; DIR is made when it is\n"
    "                         missing (its parent must exist)\n"
    "  -n, --no-clobber       leave an INPUT whose output or second part exists\n"
    "                         as it is, quietly, as cp -n does (-v names it)\n"
#ifdef _WIN32
    "      --rate-from VIDEO  the frame rate of a video: not in this build, which\n"
    "                         reads no videos and refuses it; give the rate with -r\n"
#else
    "      --rate-from VIDEO  the frame rate of the first video stream of VIDEO,\n"
    "                         read with FFmpeg's libavformat, from 1 to 1000 fps;\n"
    "                         not with -r. Not in the Windows build, which\n"
    "                         refuses it\n"
#endif
    "      --fps-line         begin each output file with the line {1}{1}RATE\n"
    "      --markup           <i> <b> <u> <s> and <font color=\"#RRGGBB\"> into the\n"
    "                         MicroDVD codes {y:i} and {c:$BBGGRR}\n"
    "      --shift TIME       move every start and end by TIME before the frames:\n"
    "                         seconds (2.5, -2.5), with units (-1500ms, 1m, 1h30m)\n"
    "                         or a clock (+00:00:01,200); as if each time line were\n"
    "                         written that much later. A subtitle moved before zero\n"
    "                         is skipped if it ends before zero, else it starts at\n"
    "                         frame 0 (one warning counts them)\n"
    "      --retime FROM:TO   scale every time by FROM / TO, for a file timed for a\n"
    "                         video at FROM fps that plays at TO (25:23.976); rates\n"
    "                         as -r takes them, from 1 to 1000, the time rounded to\n"
    "                         the nearest millisecond, a half away from zero; after\n"
    "                         the move of --shift, which applies to the times as read\n"
    "      --encoding NAME    write the text in the code page NAME (cp1250, cp1251,\n"
    "                         ISO-8859-2, KOI8-R...; default UTF-8, as read); a\n"
    "                         character it lacks is written as '?' and counted.\n"
    "                         The input must then be Unicode (UTF-8, UTF-16, UTF-32)\n"
    "                         unless --input-encoding names its code page. The\n"
    "                         names: --encoding=help\n"
    "      --input-encoding NAME  the code page of an 8-bit INPUT, whose text is\n"
    "                         decoded from it (and written as --encoding says)\n"
    "      --strict           read each record by the place of its lines alone, as\n"
    "                         the window program does, byte for byte (default: by\n"
    "                         their content, which also decodes UTF-16 and UTF-32)\n"
    "      --check            write nothing; print FILE:LINE: for every place where\n"
    "                         an INPUT is not a well-formed .srt file (with --strict,\n"
    "                         also where the reading by position goes wrong)\n"
    "  -v, --verbose          print the rate used and the files written, per INPUT,\n"
    "                         a split that was not reached, what the reading\n"
    "                         repaired, what -n left and a folder -d made\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "INPUT - reads standard input, and OUTPUT - writes standard output, which is\n"
    "also where INPUT - goes without --output. Either serves a single INPUT only,\n"
    "and standard output cannot be split. No output may be an INPUT or another\n"
    "output of the same call.\n"
    "\n"
    "Short options bundle: -vr25 is -v -r 25. Long options may be shortened as\n"
    "long as they stay unambiguous: --verb is --verbose.\n"
    "\n"
    "Exit status: 0 if every INPUT was converted or, with --no-clobber, left as\n"
    "it was (with --check: is well formed), 1 if any failed (an output that is\n"
    "its own INPUT included) or held no subtitle, 2 for a bad command line, a\n"
    "number that does not read, a rate that is not positive or above 1000, a\n"
    "split beyond the last frame number, a collision of names, a folder of -d\n"
    "that is a file or cannot be made, an unusable VIDEO or, with --encoding,\n"
    "an INPUT that is not Unicode; then nothing is written.\n"
#ifdef _WIN32
    "Stopped by Ctrl-C or Ctrl-Break, the files being written are removed and\n"
    "the exit status is 130 (Ctrl-C) or 149 (Ctrl-Break), 128 + the signal's\n"
    "number.\n";
#else
    "Stopped by a signal N (Ctrl-C, say), the files being written are removed\n"
    "and the exit status is 128+N.\n";
#endif

namespace {

// An option that takes a value; shortName '\0' means it has a long name only, and store copies the
// value text into its CliOptions field.
struct ValueOption {
    char shortName;
    const char* longName;
    void (*store)(CliOptions&, const std::string&);
};

// Shared by --rate and --fps. It sets rateGiven because rateText already holds "25" by default, so
// CheckCombinations could not otherwise tell a given rate from the default.
void StoreRate(CliOptions& o, const std::string& v) {
    o.rateText = v;
    o.rateGiven = true;
}

// An entry's index is part of its code when it has no short name, so an entry's place in this
// table decides the number getopt_long() returns for it.
const ValueOption kValueOptions[] = {
    {'r', "rate", StoreRate},
    // As ffmpeg and pysubs2 name the rate; an exact name, so --fps-line
    // keeps its own.
    {'\0', "fps", StoreRate},
    {'\0', "rate-from", [](CliOptions& o, const std::string& v) { o.rateFrom = v; }},
    {'s', "split", [](CliOptions& o, const std::string& v) { o.splitSeconds = v; }},
    {'o', "output", [](CliOptions& o, const std::string& v) { o.output = v; }},
    {'d', "output-dir", [](CliOptions& o, const std::string& v) { o.outputDir = v; }},
    {'\0', "shift", [](CliOptions& o, const std::string& v) { o.shift = v; }},
    {'\0', "retime", [](CliOptions& o, const std::string& v) { o.retime = v; }},
    {'\0', "encoding",
     [](CliOptions& o, const std::string& v) {
         // A later --encoding replaces the name, but listEncodings stays true once any value was
         // "help", so ParseCommandLine still skips CheckCombinations.
         o.encoding = v;
         o.listEncodings = o.listEncodings || v == "help";
     }},
    {'\0', "input-encoding",
     [](CliOptions& o, const std::string& v) {
         // Same rule as --encoding: either option given "help" asks for the list.
         o.inputEncoding = v;
         o.listEncodings = o.listEncodings || v == "help";
     }},
};

// Options that take no value.
struct FlagOption {
    char shortName;  // '\0': none
    const char* longName;
    // StoreOption only ever sets this member to true; no option turns a flag off, and repeating
    // one changes nothing.
    bool CliOptions::*flag;
};

const FlagOption kFlagOptions[] = {
    {'v', "verbose", &CliOptions::verbose},
    {'\0', "fps-line", &CliOptions::fpsLine},
    {'\0', "split-restart", &CliOptions::splitRestart},
    {'\0', "markup", &CliOptions::markup},
    {'\0', "strict", &CliOptions::strict},
    {'\0', "check", &CliOptions::check},
    {'n', "no-clobber", &CliOptions::noClobber},
    {'\0', "help", &CliOptions::help},
    {'\0', "version", &CliOptions::version},
};

// The abbreviations that named --split alone before --split-restart began
// with its name: as exact names of their own they still name it, as an
// exact name wins over the names it begins.
const char* const kSplitAbbreviations[] = {"sp", "spl", "spli"};

// The two tables as getopt_long() takes them: an option with a short name
// returns that letter, one without returns a number above any letter.
constexpr int kLongOnly = 256;

// Built once by MakeOptionTable; longOptions ends in the all-null entry getopt_long() requires.
struct OptionTable {
    std::vector<option> longOptions;
    std::string shortOptions;
};

// A short name is its own code; otherwise the code is 256 plus the index, so "fps" at index 1
// returns 257, above any char value.
int ValueCode(std::size_t i) {
    return kValueOptions[i].shortName ? kValueOptions[i].shortName : kLongOnly + static_cast<int>(i);
}
// Flag codes continue after the value options: with 10 value options, "fps-line" at index 1
// returns 256 + 10 + 1 = 267, so no two entries share a code.
int FlagCode(std::size_t i) {
    return kFlagOptions[i].shortName ? kFlagOptions[i].shortName
                                     : kLongOnly + static_cast<int>(std::size(kValueOptions) + i);
}

OptionTable MakeOptionTable() {
    OptionTable table;
    // As GNU programs do, options may follow INPUTs: getopt_long() moves
    // the INPUTs behind the options, in their order.
    for (std::size_t i = 0; i < std::size(kValueOptions); ++i) {
        // A null flag pointer makes getopt_long() return the code itself, which StoreOption
        // matches.
        table.longOptions.push_back({kValueOptions[i].longName, required_argument, nullptr, ValueCode(i)});
        // A letter followed by ':' tells getopt_long() that the short option takes a value, giving
        // "r:s:o:d:" here and then "vn" from the flags.
        if (kValueOptions[i].shortName) table.shortOptions += std::string{kValueOptions[i].shortName, ':'};
        // These entries share --split's code, so --sp matches one of them exactly instead of being
        // an ambiguous prefix of both --split and --split-restart.
        if (kValueOptions[i].shortName == 's')
            for (const char* abbreviation : kSplitAbbreviations)
                table.longOptions.push_back({abbreviation, required_argument, nullptr, ValueCode(i)});
    }
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i) {
        table.longOptions.push_back({kFlagOptions[i].longName, no_argument, nullptr, FlagCode(i)});
        if (kFlagOptions[i].shortName) table.shortOptions += kFlagOptions[i].shortName;
    }
    table.longOptions.push_back({nullptr, 0, nullptr, 0});
    return table;
}

// Every refusal leaves as a UsageError whose what() is the text shown to the user.
[[noreturn]] void Refuse(const std::string& why) { throw UsageError(why); }

// The message for what getopt_long() refused: `code` is the option it
// names (0: an unknown or ambiguous long option, `typed`).
[[noreturn]] void RefuseOption(int code, const std::string& typed, const std::string& last) {
    // A value option refused by code can only be one whose value is missing, since getopt_long()
    // takes the next argument otherwise.
    for (std::size_t i = 0; i < std::size(kValueOptions); ++i)
        if (code == ValueCode(i)) {
            // Only the last argument can lack its value.
            const bool longForm = last.rfind("--", 0) == 0;
            Refuse("option '" + (longForm ? std::string("--") + kValueOptions[i].longName
                                          : std::string{'-', kValueOptions[i].shortName}) +
                   "' requires an argument");
        }
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        if (code == FlagCode(i)) Refuse(std::string("option '--") + kFlagOptions[i].longName + "' doesn't allow an argument");
    // Any other nonzero code is an unknown short letter, as in -x.
    if (code != 0) Refuse(std::string("invalid option -- '") + static_cast<char>(code) + "'");
    // The typed long name without "--" and without any "=VALUE"; with no '=', find() returns npos
    // and substr takes the rest.
    const std::string name = typed.substr(2, typed.find('=') - 2);
    std::string candidates;
    int count = 0;
    // Counts every long name that the typed text begins: "--ou" matches both "output" and
    // "output-dir".
    auto consider = [&](const char* longName) {
        if (std::strncmp(longName, name.c_str(), name.size()) != 0) return;
        candidates += std::string(" '--") + longName + "'";
        ++count;
    };
    for (const auto& o : kValueOptions) consider(o.longName);
    for (const auto& f : kFlagOptions) consider(f.longName);
    // Two or more matches name the ambiguity and list them; no match, or a single one, falls
    // through to the plain refusal.
    if (count > 1) Refuse("option '" + typed.substr(0, typed.find('=')) + "' is ambiguous; possibilities:" + candidates);
    Refuse("unrecognized option '" + typed + "'");
}

// Puts the value or the flag of the option getopt_long() returned as
// `code` into `options`.
void StoreOption(CliOptions& options, int code) {
    // optarg holds the value getopt_long() found for the option just returned; a code that matches
    // neither table stores nothing.
    for (std::size_t i = 0; i < std::size(kValueOptions); ++i)
        if (code == ValueCode(i)) {
            kValueOptions[i].store(options, optarg);
            return;
        }
    for (std::size_t i = 0; i < std::size(kFlagOptions); ++i)
        if (code == FlagCode(i)) {
            options.*kFlagOptions[i].flag = true;
            return;
        }
}

// The options that need an INPUT, or another option, or exclude each other.
void CheckCombinations(const CliOptions& options) {
    // Thrown as its own type, before the other checks, so the caller can tell a missing INPUT from
    // other usage errors.
    if (options.inputs.empty()) throw MissingInput("missing INPUT");
    if (options.output && options.inputs.size() > 1) Refuse("--output needs a single INPUT (for several, --output-dir DIR)");
    if (options.rateGiven && options.rateFrom) Refuse("--rate and --rate-from exclude each other");
    if (options.output && options.outputDir) Refuse("--output and --output-dir exclude each other");
    if (options.splitRestart && !options.splitSeconds) Refuse("--split-restart needs --split TIME");
}

}  // namespace

// arguments excludes the program name; kProgram is put in front as argv[0], as getopt_long()
// expects.
CliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    CliOptions options;
    // Built once, on the first call, and reused by later calls.
    static const OptionTable table = MakeOptionTable();
    // getopt_long() moves the arguments about: it gets copies.
    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    copies.push_back(kProgram);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the buffers of copies, so copies must not change while getopt_long() runs.
    for (std::string& copy : copies) argv.push_back(copy.data());
    argv.push_back(nullptr);
    // argc counts the program name but not the terminating null pointer.
    const int argc = static_cast<int>(copies.size());

    opterr = 0;  // the messages are ours, the same on every system
    // Resetting optind to 0 lets each call parse from the beginning, even when ParseCommandLine is
    // called more than once in a process.
    optind = 0;  // from the start, in glibc and in mingw-w64 alike
    for (;;) {
        const int code = getopt_long(argc, argv.data(), table.shortOptions.c_str(), table.longOptions.data(), nullptr);
        if (code == -1) break;
        // optopt names the refused option (0 for an unknown or ambiguous long one), and
        // argv[optind - 1] is the argument just read, which RefuseOption quotes.
        if (code == '?' || code == ':')
            RefuseOption(optopt, optind > 0 && optind <= argc ? argv[optind - 1] : "",
                         arguments.empty() ? "" : arguments.back());
        StoreOption(options, code);
    }
    // After parsing, the arguments from optind on are the non-options, moved behind the options in
    // their original order; a lone "-" stays among them as an INPUT.
    for (int i = optind; i < argc; ++i) options.inputs.push_back(argv[i]);

    // --help, --version and --encoding=help need no INPUT, so they return before the combinations
    // are checked.
    if (options.help || options.version || options.listEncodings) return options;
    CheckCombinations(options);
    return options;
}

// A dot counts only when it lies after nameStart, the start of the file name that FileNameStart
// returns. "film.srt" with nameStart 0 and its dot at 4 gives "film.sub". For ".hidden", the dot
// at 0 is not after nameStart, so the name gets ".sub" appended.
std::string DefaultOutputName(const std::string& input, const char* folderSeparators) {
    const std::size_t nameStart = FileNameStart(input, folderSeparators);
    std::size_t dot = input.rfind('.');
    // A leading dot names a hidden file; it starts no extension.
    if (dot == std::string::npos || dot <= nameStart) return input + ".sub";
    return input.substr(0, dot) + ".sub";
}
