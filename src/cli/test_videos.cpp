#include "test_videos.h"

#include <cstdlib>
#include <stdexcept>

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

bool HaveFfmpeg() {
    static const bool have = Shell("ffmpeg -version >/dev/null 2>&1");
    return have;
}

void MakeWithFfmpeg(const std::string& arguments, const std::string& path) {
    if (!Shell("ffmpeg -v error -nostdin -y " + arguments + " '" + path + "'"))
        throw std::runtime_error("ffmpeg could not make " + path);
}

void MakeVideo(const std::string& path, const std::string& rate) {
    MakeWithFfmpeg("-f lavfi -i testsrc=size=32x32:rate=" + rate + ":duration=0.3 -c:v mpeg4", path);
}

void MakeAudio(const std::string& path) { MakeWithFfmpeg("-f lavfi -i sine=duration=0.3", path); }
