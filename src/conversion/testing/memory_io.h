// Byte sources and sinks in memory for the tests and fuzz targets, with
// chosen piece sizes and failures, and a whole run over them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "text/byte_io.h"
#include "convert_run.h"

// Hands out its bytes in pieces of a chosen size, then ends or fails.
class MemorySource : public ByteSource {
public:
    MemorySource(std::string bytes, std::size_t piece, bool failAtEnd = false)
        : bytes_(std::move(bytes)), piece_(piece), failAtEnd_(failAtEnd) {}
    std::int64_t Read(char* buffer, std::size_t size) override {
        if (offset_ == bytes_.size()) return failAtEnd_ ? -1 : 0;
        std::size_t n = std::min({size, piece_, bytes_.size() - offset_});
        std::memcpy(buffer, bytes_.data() + offset_, n);
        offset_ += n;
        ++reads;
        return static_cast<std::int64_t>(n);
    }
    int reads = 0;

private:
    std::string bytes_;
    std::size_t piece_;
    bool failAtEnd_;
    std::size_t offset_ = 0;
};

// Takes whole writes while they fit, refuses the first that does not.
class MemorySink : public ByteSink {
public:
    explicit MemorySink(std::size_t capacity = SIZE_MAX) : capacity_(capacity) {}
    bool Write(const char* data, std::size_t size) override {
        ++writes;
        if (bytes.size() + size > capacity_) return false;
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
    int writes = 0;

private:
    std::size_t capacity_;
};

// A second part in memory, there once the run asks for it.
class MemorySecondPart : public SecondPartOpener {
public:
    ByteSink* OpenSecondPart() override { return &sink.emplace(); }
    std::optional<MemorySink> sink;
};

struct MemoryRun {
    RunEnd end;
    std::string first;
    std::optional<std::string> second;  // none: the run never switched
};

// `srt` converted as ConvertFile converts a file of these bytes, without
// the files: the seconds text first, the size known, handed out in pieces
// of `piece` bytes.
inline MemoryRun RunInMemory(const std::string& srt, float rate, ConvertHost& host,
                             const RunOptions& options = RunOptions(), std::size_t piece = SIZE_MAX) {
    const RecordRunSettings settings{
        .rate = rate, .splitThreshold = SplitThreshold(host, rate), .options = options};
    MemorySource input(srt, piece);
    MemorySink first;
    MemorySecondPart second;
    MemoryRun run{ConvertRecords(input, static_cast<std::int64_t>(srt.size()), first, second, host, settings),
                  first.bytes, std::nullopt};
    if (second.sink) run.second = second.sink->bytes;
    return run;
}
