#include "output_plan.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <map>
#include <tuple>

#include "convert_file.h"
#include "file_name_start.h"
#include "file_system.h"
#include "files/raw_file.h"
#include "quote_name.h"

namespace {

// What a path names: the identity of an existing file; for one still to be
// made, its folder's identity and its name in that folder (for a dangling
// link, those of the target it would make); the path itself when not even
// the folder exists.
struct Place {
    enum class Kind { ExistingFile, NameInFolder, PathAlone };
    Kind kind = Kind::ExistingFile;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::string name;
    // Spelt out: not every C++ library compares strings with <=> yet.
    bool operator<(const Place& other) const {
        return std::tie(kind, volume, index, name) < std::tie(other.kind, other.volume, other.index, other.name);
    }
};

// The folders' identities by path, each asked once in a check: a batch
// writes its outputs into one or a few folders.
using FolderIdentities = std::map<std::string, FileIdentity>;

Place PlaceOf(const std::string& named, const char* folderSeparators, FolderIdentities& folders) {
    std::string path = named;
    if (FileIdentity file = IdentityOrDanglingTarget(path); file.known)
        return {Place::Kind::ExistingFile, file.volume, file.index, ""};
    const std::size_t nameStart = FileNameStart(path, folderSeparators);
    std::string folder = ".";
    if (nameStart != 0) {
        const std::size_t last = nameStart - 1;
        folder = path.substr(0, last);
        // The root ("/", "C:\") and a drive's current folder ("C:") keep their separator.
        if (folder.empty() || folder.back() == ':' || path[last] == ':') folder = path.substr(0, last + 1);
    }
    auto [known, isNew] = folders.try_emplace(folder);
    if (isNew) known->second = IdentityOfFolder(folder);
    if (const FileIdentity& in = known->second; in.known)
        return {Place::Kind::NameInFolder, in.volume, in.index, NameAsCompared(path.substr(nameStart))};
    // A folder still to be made (--output-dir) compares its names as the system will.
    return {Place::Kind::PathAlone, 0, 0, path.substr(0, nameStart) + NameAsCompared(path.substr(nameStart))};
}

enum class Role { Input, Output, SecondPart };

struct Named {
    Role role;
    std::size_t run;
    std::string path;
};

std::string Describe(const Named& n, const std::vector<PlannedRun>& runs) {
    std::string name = QuoteName(n.path);
    // The input as the command line gave it.
    const RunFile& from = runs[n.run].input;
    const std::string input = from.IsStandardStream() ? kStandardStream : QuoteName(from.Name());
    switch (n.role) {
        case Role::Input: return "the input " + name;
        case Role::Output: return name + " (output of " + input + ")";
        case Role::SecondPart: return name + " (second part of " + input + ")";
    }
    return name;
}

// The file `path` names, under its own name, in `folder`.
std::string InFolder(const std::string& folder, const std::string& path, const char* folderSeparators) {
    const std::string name = path.substr(FileNameStart(path, folderSeparators));
    const bool endsInSeparator = !folder.empty() && std::strchr(folderSeparators, folder.back());
    return folder + (endsInSeparator ? "" : std::string(1, folderSeparators[0])) + name;
}

}  // namespace

RunFile InputNamed(const std::string& argument) {
    return argument == kStandardStream ? RunFile::StandardInput() : RunFile(argument);
}

RunFile OutputNamed(const std::string& argument) {
    return argument == kStandardStream ? RunFile::StandardOutput() : RunFile(argument);
}

std::vector<PlannedRun> PlanRuns(const CliOptions& options, std::optional<std::int32_t> splitSeconds,
                                 const char* folderSeparators) {
    const bool readsStandardInput = std::find(options.inputs.begin(), options.inputs.end(),
                                              std::string(kStandardStream)) != options.inputs.end();
    if (readsStandardInput && options.inputs.size() > 1) throw UsageError("standard input (-) needs a single INPUT");
    if (options.outputDir) {
        if (readsStandardInput) throw UsageError("--output-dir needs INPUT files: standard input (-) has no name to give");
        const std::string& folder = *options.outputDir;
        // A folder still missing is made once the plan holds (MakeOutputFolder).
        if (folder.empty()) throw UsageError("--output-dir: '' is no folder");
        if (!IdentityOfFolder(folder).known && IdentityOfPath(folder).known)
            throw UsageError("--output-dir: " + QuoteName(folder) + " is a file, not a folder");
    }

    std::vector<PlannedRun> runs;
    for (const std::string& input : options.inputs) {
        PlannedRun run{InputNamed(input), RunFile::StandardOutput(), std::nullopt};
        if (options.output)
            run.output = OutputNamed(*options.output);
        else if (options.outputDir)
            run.output = RunFile(InFolder(*options.outputDir, DefaultOutputName(input, folderSeparators), folderSeparators));
        else if (!run.input.IsStandardStream())
            run.output = RunFile(DefaultOutputName(input, folderSeparators));
        if (splitSeconds && run.output.IsStandardStream())
            throw UsageError("--split needs an output file: standard output has no second part");
        if (splitSeconds) {
            const std::string& output = run.output.Name();
            // A device or a FIFO has no name beside it: refused before its
            // first part is written.
            if (NamesOtherThanARegularFile(output))
                throw UsageError("--split needs an output file: " + QuoteName(output) +
                                 " is no regular file and has no second part");
            run.secondPart = SecondPartName(output, folderSeparators);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void CheckCollisions(const std::vector<PlannedRun>& runs, const char* folderSeparators) {
    std::map<Place, Named> seen;
    FolderIdentities folders;
    auto add = [&](const Named& n, bool mayBeOwnInput) {
        auto [at, added] = seen.emplace(PlaceOf(n.path, folderSeparators, folders), n);
        if (added) return;
        const Named& earlier = at->second;
        if (n.role == Role::Input) throw OutputCollision(QuoteName(earlier.path) + " is named twice");
        if (mayBeOwnInput && earlier.role == Role::Input && earlier.run == n.run) return;
        throw OutputCollision(Describe(n, runs) + " would overwrite " + Describe(earlier, runs));
    };
    // The standard streams are no files of their own to collide.
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (!runs[i].input.IsStandardStream()) add({Role::Input, i, runs[i].input.Name()}, false);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].output.IsStandardStream()) add({Role::Output, i, runs[i].output.Name()}, true);
        if (!runs[i].secondPart) continue;
        const Named second{Role::SecondPart, i, *runs[i].secondPart};
        // Else found only at the split, after the first part is written.
        if (IdentityOfFolder(second.path).known) throw OutputCollision(Describe(second, runs) + " is a folder");
        add(second, false);
    }
}

bool MakeOutputFolder(const CliOptions& options) {
    if (!options.outputDir || IdentityOfFolder(*options.outputDir).known) return false;
    const std::string& folder = *options.outputDir;
    const std::string reason = MakeFolder(folder);
    if (reason.empty()) return true;
    // Made meanwhile by another run of the batch: as good.
    if (IdentityOfFolder(folder).known) return false;
    throw OutputFolderUnusable("--output-dir: cannot make the folder " + QuoteName(folder) + " (" + reason + ")");
}
