#include "test_videos.h"

#include <cstdlib>
#include <stdexcept>

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

bool HaveFfmpeg() {
    static const bool have = Shell("ffmpeg -version >/dev/null 2>&1");
    return have;
}

namespace {

void Ffmpeg(const std::string& arguments, const std::string& path) {
    if (!Shell("ffmpeg -v error -nostdin -y " + arguments + " '" + path + "'"))
        throw std::runtime_error("ffmpeg could not make " + path);
}

}  // namespace

void MakeVideo(const std::string& path, const std::string& rate) {
    Ffmpeg("-f lavfi -i testsrc=size=32x32:rate=" + rate + ":duration=0.3 -c:v mpeg4", path);
}

void MakeAudio(const std::string& path) { Ffmpeg("-f lavfi -i sine=duration=0.3", path); }
