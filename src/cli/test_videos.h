// Small files made with Debian's ffmpeg for the tests: videos at a given
// rate, an audio-only file. Tests skip themselves where ffmpeg is missing.
#pragma once

#include <string>

bool HaveFfmpeg();

// A third of a second of a 32x32 test picture at `rate` (as ffmpeg takes it:
// "24000/1001", "25"), in the container that `path`'s extension names.
void MakeVideo(const std::string& path, const std::string& rate);
void MakeAudio(const std::string& path);
// Any other file: ffmpeg with `arguments`, then `path` as its output.
void MakeWithFfmpeg(const std::string& arguments, const std::string& path);

// Runs a shell command; true when it exited with 0.
bool Shell(const std::string& command);
