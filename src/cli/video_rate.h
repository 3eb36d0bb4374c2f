// The frame rate of a video file: that of its first video stream, as the
// fraction the container gives and as the single-precision rate it makes.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

struct VideoRate {
    int numerator = 0;
    int denominator = 1;
    float rate = 0;  // what the conversion uses
};

// A video whose rate cannot be had. `subject()` names what is wrong (the
// video's path, or the library that reads videos), what() says what.
class VideoRateError : public std::runtime_error {
public:
    VideoRateError(std::string subject, const std::string& what)
        : std::runtime_error(what), subject_(std::move(subject)) {}
    const std::string& subject() const { return subject_; }

private:
    std::string subject_;
};

// Opens `path` as a video file and takes the average frame rate of its first
// video stream, or its base rate when the average is unknown. Raises
// VideoRateError when the file cannot be opened, holds no video stream or
// gives no usable rate, and where this build cannot read videos at all.
VideoRate ReadVideoRate(const std::string& path);

// The rate a fraction gives: the double quotient narrowed to single
// precision; none when that is not a positive finite number.
std::optional<float> RateOfFraction(int numerator, int denominator);

// The highest rate the command line takes, from -r as from a video: no
// video has more, a typing mistake (100000 for 100.000) may.
inline constexpr float kHighestRate = 1000;

// Raises VideoRateError, naming `path`, for a rate below 1 or above 1000
// frames per second: what a damaged file gives (30000/1, 23/100), no
// video's rate. The message shows the fraction and points to -r.
void CheckPlausibleRate(const VideoRate& rate, const std::string& path);
