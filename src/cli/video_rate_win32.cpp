// The Windows build reads no videos: it carries no video library, and the
// system's own media framework was not taken on for one number.
#include "video_rate.h"

VideoRate ReadVideoRate(const std::string&) {
    throw VideoRateError("--rate-from", "not available in the Windows build; give the rate with -r");
}
