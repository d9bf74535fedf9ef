// art_png.h - writes pictures of the art as PNG files (contact sheets, the program's icons).
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes width x height pixels, row-major, 3 bytes a pixel (red, green, blue) or with
// `alpha` 4 (red, green, blue, opacity). False when the file cannot be written.
bool ArtWritePng(const std::string &path, int width, int height, std::span<const uint8_t> pixels,
                 bool alpha);
