// png_files.h - PNG files of any size made without holding their pixels:
// what the readers' size limits are tested with.
#pragma once

#include <cstdint>
#include <string>

// Writes a PNG of width x height pixels whose samples are all 0 (rows
// deflated one by one at the best compression, so a file of 16384x16384
// 1-bit pixels is about 32 KB): a valid file, its IDAT as small as deflate
// makes it. A palette PNG gets a palette of black and white. False when the
// file cannot be written.
bool write_blank_png(const std::string& path, uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type);
