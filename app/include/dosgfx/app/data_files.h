// data_files.h - the guide's twelve data files, read from the current
// directory in this order, and the one way the start-up reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dosgfx {

inline constexpr const char* FONT_FILE = "tt.tf8";                  // the bitmap font
inline constexpr const char* TITLE_PALETTE_FILE = "KURZ.TPA";       // the title's colours
inline constexpr const char* TITLE_PICTURE_FILE = "KURZ.TSC";       // the title picture
inline constexpr const char* STD_PALETTE_FILE = "STD.TPA";          // pictures 0..2
inline constexpr const char* HLDPAL_PALETTE_FILE = "HLDPAL.TPA";    // picture 3
inline constexpr const char* NEWGAME_PALETTE_FILE = "NEWGAME.TPA";  // picture 4
inline constexpr const char* SCROLL_FILE = "ROLLE.TIM";             // the parchment scroll
inline constexpr const char* PICTURE_FILES[] = {"SCREEN.TSC", "SCREENHG.TSC", "B5.TSC", "HLDDEF.TSC",
                                                "NEWGAME.TSC"};  // the five pictures in block order

inline constexpr int PICTURE_COUNT = 5;
// The palette each of the five pictures is shown with: the title's fade
// ends in STD.TPA, and paging fades to HLDPAL.TPA on picture 3, to
// NEWGAME.TPA on picture 4 and back to STD.TPA on picture 0 (guide.cpp).
inline constexpr const char* PICTURE_PALETTE_FILES[PICTURE_COUNT] = {
    STD_PALETTE_FILE, STD_PALETTE_FILE, STD_PALETTE_FILE, HLDPAL_PALETTE_FILE, NEWGAME_PALETTE_FILE};
inline constexpr int DATA_FILE_COUNT = 12;
// All twelve in the order the start-up reads them.
inline constexpr const char* DATA_FILES[DATA_FILE_COUNT] = {
    FONT_FILE,   TITLE_PALETTE_FILE, TITLE_PICTURE_FILE, STD_PALETTE_FILE, HLDPAL_PALETTE_FILE, NEWGAME_PALETTE_FILE,
    SCROLL_FILE, PICTURE_FILES[0],   PICTURE_FILES[1],   PICTURE_FILES[2], PICTURE_FILES[3],    PICTURE_FILES[4]};

// Opens name in the current directory with mode "rb" and reads at most
// count bytes into dest with one read; the caller's dest holds count bytes.
// A shorter file fills only what it has; the rest of dest keeps its bytes.
// Returns false, touching nothing, when the file cannot be opened.
bool read_start_file(const char* name, uint8_t* dest, size_t count);

}  // namespace dosgfx
