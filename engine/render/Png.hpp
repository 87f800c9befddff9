#pragma once

#include <string>

namespace eng {

struct ImageRGBA;

/// Writes an RGBA8 picture (top row first) as a PNG file; false when it cannot.
bool writePng(const std::string& path, const ImageRGBA& image);

} // namespace eng
