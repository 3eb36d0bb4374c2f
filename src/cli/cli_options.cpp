#include "cli_options.h"

#include <cstring>

#include "file_name_start.h"

const char* const kUsageText =
    "Usage: lumetta-convert [OPTION]... INPUT...\n"
    "Convert .srt subtitle files into MicroDVD .sub files.\n"
    "\n"
    "  -r, --rate RATE        frame rate of the video, a positive number of frames\n"
    "                         per second (default 25)\n"
    "  -s, --split SECONDS    continue in a second file (name with \"1\" before its\n"
    "                         first \".\") at the first subtitle from SECONDS on: a\n"
    "                         whole number, also hexadecimal ($10, 0x10); 0 splits\n"
    "                         nothing\n"
    "  -o, --output OUTPUT    the output file; only with a single INPUT (default:\n"
    "                         INPUT with its extension replaced by .sub)\n"
    "      --rate-from VIDEO  the frame rate of the first video stream of VIDEO,\n"
    "                         read with FFmpeg's libavformat, from 1 to 1000 fps;\n"
    "                         not with -r. Not in the Windows build, which\n"
    "                         refuses it\n"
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
    "                         a split that was not reached and what the reading\n"
    "                         repaired\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "INPUT - reads standard input, and OUTPUT - writes standard output, which is\n"
    "also where INPUT - goes without --output. Either serves a single INPUT only,\n"
    "and standard output cannot be split. No output may be an INPUT or another\n"
    "output of the same call.\n"
    "\n"
    "Short options bundle: -vr25 is -v -r 25.\n"
    "\n"
    "Exit status: 0 if every INPUT was converted (with --check: is well formed),\n"
    "1 if any failed or held no subtitle, 2 for a bad command line, a number that\n"
    "does not read, a rate that is not positive, a split beyond the last frame\n"
    "number, an unusable VIDEO or, with --encoding, an INPUT that is not Unicode.\n"
    "Stopped by a signal N (Ctrl-C, say), the files being written are removed\n"
    "and the exit status is 128+N.\n";

namespace {

struct ValueOption {
    char shortName;
    const char* longName;
    void (*store)(CliOptions&, const std::string&);
};

const ValueOption kValueOptions[] = {
    {'r', "rate",
     [](CliOptions& o, const std::string& v) {
         o.rateText = v;
         o.rateGiven = true;
     }},
    {'\0', "rate-from", [](CliOptions& o, const std::string& v) { o.rateFrom = v; }},
    {'s', "split", [](CliOptions& o, const std::string& v) { o.splitSeconds = v; }},
    {'o', "output", [](CliOptions& o, const std::string& v) { o.output = v; }},
    {'\0', "shift", [](CliOptions& o, const std::string& v) { o.shift = v; }},
    {'\0', "retime", [](CliOptions& o, const std::string& v) { o.retime = v; }},
    {'\0', "encoding",
     [](CliOptions& o, const std::string& v) {
         o.encoding = v;
         o.listEncodings = o.listEncodings || v == "help";
     }},
    {'\0', "input-encoding",
     [](CliOptions& o, const std::string& v) {
         o.inputEncoding = v;
         o.listEncodings = o.listEncodings || v == "help";
     }},
};

// Options that take no value.
struct FlagOption {
    char shortName;  // '\0': none
    const char* longName;
    bool CliOptions::*flag;
};

const FlagOption kFlagOptions[] = {
    {'v', "verbose", &CliOptions::verbose},
    {'\0', "fps-line", &CliOptions::fpsLine},
    {'\0', "markup", &CliOptions::markup},
    {'\0', "strict", &CliOptions::strict},
    {'\0', "check", &CliOptions::check},
};

bool StoreLongFlag(CliOptions& options, const std::string& arg) {
    for (const auto& f : kFlagOptions) {
        if (arg == std::string("--") + f.longName) {
            options.*f.flag = true;
            return true;
        }
    }
    return false;
}

const FlagOption* ShortFlag(char name) {
    for (const auto& f : kFlagOptions)
        if (f.shortName && f.shortName == name) return &f;
    return nullptr;
}

const ValueOption* ShortValueOption(char name) {
    for (const auto& o : kValueOptions)
        if (o.shortName && o.shortName == name) return &o;
    return nullptr;
}

[[noreturn]] void Refuse(const std::string& why) { throw UsageError(why); }

}  // namespace

CliOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    CliOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (StoreLongFlag(options, arg)) continue;

        const ValueOption* option = nullptr;
        std::optional<std::string> attached;  // "--rate=25" or "-r25"
        std::string named = arg;              // the option as a message names it
        if (arg[1] == '-') {
            std::string name = arg.substr(2, arg.find('=') - 2);
            for (const auto& o : kValueOptions)
                if (name == o.longName) option = &o;
            if (!option) Refuse("unrecognized option '" + arg + "'");
            if (arg.find('=') != std::string::npos) attached = arg.substr(arg.find('=') + 1);
        } else {
            // Short options bundle: flags first, then at most one that takes
            // a value, from the rest of the argument or the next one ("-vr25").
            std::size_t at = 1;
            for (; at < arg.size() && !option; ++at) {
                if (const FlagOption* flag = ShortFlag(arg[at])) {
                    options.*flag->flag = true;
                } else {
                    option = ShortValueOption(arg[at]);
                    if (!option) Refuse(std::string("invalid option -- '") + arg[at] + "'");
                }
            }
            if (!option) continue;
            named = std::string{'-', option->shortName};
            if (at < arg.size()) attached = arg.substr(at);
        }
        if (!attached) {
            if (i + 1 == arguments.size()) Refuse("option '" + named + "' requires an argument");
            attached = arguments[++i];
        }
        option->store(options, *attached);
    }
    if (options.help || options.version || options.listEncodings) return options;
    if (options.inputs.empty()) Refuse("missing INPUT");
    if (options.output && options.inputs.size() > 1) Refuse("--output needs a single INPUT");
    if (options.rateGiven && options.rateFrom) Refuse("--rate and --rate-from exclude each other");
    return options;
}

std::string DefaultOutputName(const std::string& input, const char* folderSeparators) {
    const std::size_t nameStart = FileNameStart(input, folderSeparators);
    std::size_t dot = input.rfind('.');
    // A leading dot names a hidden file; it starts no extension.
    if (dot == std::string::npos || dot <= nameStart) return input + ".sub";
    return input.substr(0, dot) + ".sub";
}
