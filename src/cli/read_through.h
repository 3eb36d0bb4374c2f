// What a reading that writes nothing gives the record loop: --check's
// readings and the read-through of the inputs whose text must be UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "convert_host.h"
#include "convert_run.h"

// Takes every byte and keeps none.
class DiscardingSink : public ByteSink {
public:
    bool Write(const char*, std::size_t) override { return true; }
};

// A reading that writes nothing splits nothing.
class NoSecondPart : public SecondPartOpener {
public:
    ByteSink* OpenSecondPart() override { return nullptr; }
};

// Asked for no split, shown nothing.
class SilentHost : public ConvertHost {
public:
    bool IsSplitChecked() override { return false; }
    std::string SplitSecondsText() override { return ""; }
    void SetProgress(std::int32_t) override {}
    void SetStatusText(const std::string&) override {}
};
