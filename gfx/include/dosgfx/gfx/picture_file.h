// picture_file.h - the five picture file formats (TSC, TPA, TIM, TPI, TPS),
// the file shower, the loaders, the show operations for both screen
// layouts, and picture-sized blocks.
//
//   TSC  64000 bytes: a ScreenPicture, 200 rows of 320 palette indices
//   TPA  768 bytes: a Palette
//   TIM  a Sprite record: width - 1, height - 1 (16-bit LE), pixels
//   TPI  a Sprite record followed by a Palette (the last 768 bytes)
//   TPS  a ScreenPicture followed by a Palette: 64768 bytes
//
// Files are untrusted. Loaders return a new far-heap block (released with
// free_picture) or null; a block they return is always large enough for
// its show operation: TPS blocks hold at least 64768 bytes (zero past a
// short file's end), TIM and TPI blocks are the file's length and hold
// every pixel (and the palette) their Sprite header promises, or the loader
// returns null. Files over 65535 bytes are refused with null by the loaders
// that take a file's length as their read size. The show operations draw
// first and load the palette after; a null block (a loader's failure)
// shows nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/state.h>
#include <dosgfx/raster/linear.h>

namespace dosgfx {

inline constexpr size_t TSC_SIZE = size_t{SCREEN_WIDTH} * SCREEN_HEIGHT;  // bytes of a ScreenPicture: 64000
inline constexpr size_t TPA_SIZE = PALETTE_SIZE;                          // bytes of a Palette: 768
inline constexpr size_t TPS_SIZE = TSC_SIZE + TPA_SIZE;                   // ScreenPicture + Palette: 64768
inline constexpr size_t PICTURE_PADDED_SIZE = 64010;                      // alloc_picture_padded's block
inline constexpr size_t PICTURE_FILE_MAX = 65535;  // the longest file a length-sized read may take
inline constexpr size_t PICTURE_NAME_BUFFER = 82;  // base name + ".XXX" + NUL
inline constexpr size_t PICTURE_BASE_NAME_MAX = PICTURE_NAME_BUFFER - 5;  // 77 characters

// The format show_picture_file takes a path for: its last three characters,
// upper-cased, must be TSC, TPA, TIM, TPI or TPS (the dot is not examined);
// NONE for any other path and for null.
enum class PictureFileFormat { NONE, TSC, TPA, TIM, TPI, TPS };
PictureFileFormat picture_file_format(const char* path);

// Gives show_picture_file a block of size bytes for TIM and TPI Sprites (null: none).
void set_sprite_load_buffer(uint8_t* block, size_t size);

// Puts the file at path on the screen and/or into the DAC, chosen by
// picture_file_format: TSC and TPS pixels to picture_target, TIM and TPI
// Sprites read into sprite_load_buffer and drawn at (0, 0) with DRAW_COPY,
// palettes straight into the DAC (a short one up to its last whole entry).
// A file that cannot be measured ends the program with exit status 255; an
// unknown format, a failed open, no sprite_load_buffer or a Sprite that does
// not fit it return with nothing changed.
void show_picture_file(const char* path);

uint8_t* load_tps(const char* name);  // name + ".TPS": null if missing, empty, over 65535 bytes or name > 77 chars
uint8_t* load_tpi(const char* name);  // name + ".TPI": null also below a 1x1 Sprite and a palette, or its header lies
uint8_t* load_tim(
    const char* name);  // name + ".TIM": null if it cannot be opened, is empty, too long, or its header lies
uint8_t* load_tsc(const char* name);  // name + ".TSC": a 64000-byte block, unfilled (zero) if the file is missing
uint8_t* load_tpa(const char* name);  // name + ".TPA": a 768-byte block, unfilled (zero) if the file is missing

void show_tps(uint8_t* block);  // picture, then palette at byte 64000
void show_tps_unchained(uint8_t* block);
void show_tpi(int16_t x, int16_t y, uint8_t* block, uint16_t mode);  // draw_sprite, then palette after the pixels
void show_tpi_unchained(int16_t x, int16_t y, uint8_t* block, uint16_t mode);
void show_tim(int16_t x, int16_t y, uint8_t* block, uint16_t mode);  // draw_sprite
void show_tim_unchained(int16_t x, int16_t y, uint8_t* block, uint16_t mode);
void show_tsc(uint8_t* block);  // the picture at (0, 0)
void show_tsc_unchained(uint8_t* block);
void show_tpa(uint8_t* block);  // set_palette
void show_tpa_unchained(uint8_t* block);

uint8_t* alloc_picture();           // a new 64000-byte block, or null
uint8_t* alloc_picture_padded();    // a new 64010-byte block, or null
void free_picture(uint8_t* block);  // releases any block of this module (null: nothing)
void free_picture_padded(uint8_t* block);

}  // namespace dosgfx
