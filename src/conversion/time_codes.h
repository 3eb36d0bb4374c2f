// Time lines into numbers, times into frame numbers.
//
// All frame arithmetic is done in the extended format (64-bit significand),
// rounding after every single operation, in software so that every
// processor gives the same frames; the results depend on that precision
// (00:00:00,200 at 25 fps is frame 4, not 5).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "whole_time_frame.h"

// Start hours, minutes, seconds, milliseconds, then the same for the end.
using TimeFields = std::array<float, 8>;

// Scans `text` (NUL-terminated) like "%f:%f:%f,%f --> %f:%f:%f,%f\n".
// Fields from the first mismatch on keep their values. Returns the number of
// fields stored, or -1 when the text ended before the first number.
int ScanTimeLine(const char* text, TimeFields& fields);

// The usual time lines, "HH:MM:SS,mmm --> HH:MM:SS,mmm" and others of
// eight plain digit runs, read without a NUL-terminated copy. Stores the
// fields the scan above would store and gives true; false (nothing stored)
// for any other line, which is then for the scan above.
bool ScanUsualTimeLine(std::string_view line, TimeFields& fields);

std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate);
std::int32_t SecondsToFrame(std::int32_t seconds, float rate);
// TimeToFrame of the start fields and of the end fields, in integers
// where they give the same frame.
void TimeLineToFrames(const TimeFields& fields, const WholeTimeRate& rate,
                      std::int32_t& startFrame, std::int32_t& endFrame);

// ScanUsualTimeLine and then TimeLineToFrames in one, for the lines the
// former takes; false, nothing stored, for the others.
bool UsualTimeLineToFrames(std::string_view line, const WholeTimeRate& rate, TimeFields& fields,
                           std::int32_t& startFrame, std::int32_t& endFrame);
