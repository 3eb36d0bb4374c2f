// Times into frame numbers.
//
// All frame arithmetic is done in the x87 extended format (64-bit
// significand), rounding after every single operation; the results depend
// on that precision (00:00:00,200 at 25 fps is frame 4, not 5).
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "whole_time_frame.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "frame arithmetic needs long double to be the 80-bit extended format");

// Start hours, minutes, seconds, milliseconds, then the same for the end.
using TimeFields = std::array<float, 8>;

std::int32_t TimeToFrame(float hours, float minutes, float seconds, float milliseconds,
                         float rate);
std::int32_t SecondsToFrame(std::int32_t seconds, float rate);
// TimeToFrame of the start fields and of the end fields, in integers
// where they give the same frame.
void TimeLineToFrames(const TimeFields& fields, const WholeTimeRate& rate,
                      std::int32_t& startFrame, std::int32_t& endFrame);

// The frame number of an extended-precision product: truncated toward zero
// to 64 bits, low 32 bits kept; 0 for NaN or a magnitude of 2^63 or more.
std::int32_t TruncateToFrame(long double product);
