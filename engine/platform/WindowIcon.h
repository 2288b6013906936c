#pragma once
// The icon every engine window gets: a 1024 x 1024 RGBA PNG kept in the program.
#include <cstddef>

extern const unsigned char windowIconPng[];
extern const std::size_t windowIconPngSize;
