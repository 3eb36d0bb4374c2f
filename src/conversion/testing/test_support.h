// Helpers for the conversion tests: a host that records what the run told
// it, notes written down as the run gives them, and a temporary folder with
// small file utilities.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert_host.h"
#include "srt/reading_notes.h"

// Every note as "LINE: text" lines, in the order the run gave them; the
// remarks on the order of the times only when `remarks` is set.
class RecordingNotes : public ReadingNotes {
public:
    explicit RecordingNotes(bool remarks = true) : remarks_(remarks) {}
    void Note(ReadingNote note, std::int64_t line, std::string_view detail) override {
        told += std::to_string(line) + ": " + DescribeNote(note, detail) + "\n";
    }
    bool WantsRemarks() const override { return remarks_; }
    std::string told;

private:
    bool remarks_;
};

class RecordingHost : public ConvertHost {
public:
    bool splitChecked = false;
    std::string secondsText;
    std::vector<std::int32_t> progress;
    std::vector<std::string> statusTexts;
    int splitQuestions = 0;

    bool IsSplitChecked() override {
        ++splitQuestions;
        return splitChecked;
    }
    std::string SplitSecondsText() override { return secondsText; }
    void SetProgress(std::int32_t position) override { progress.push_back(position); }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
};

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// The names of the hidden files that runs write beside their outputs
// (output_part.h) in `folder`.
std::vector<std::string> HiddenPartsIn(const std::string& folder);

// How many files a run is writing in `folder` for its outputs: its hidden
// files there, and on Linux the files without a name that the process
// `pid` (0: this one) holds open in it.
std::size_t PartsBeingWritten(const std::string& folder, int pid = 0);
