// A build without a video library reads no videos: the Windows build (the
// system's own media framework was not taken on for one number) and the
// cross builds for other processors, which have no libavformat to build on.
#include "video_rate.h"

VideoRate ReadVideoRate(const std::string&) {
    throw VideoRateError("--rate-from", "not available in this build; give the rate with -r");
}
