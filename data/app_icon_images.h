// The program's icon as PNG images of several sizes, built into the program
// from data/icons.
#pragma once

#include <span>
#include <string_view>

std::span<const std::string_view> AppIconImages();
