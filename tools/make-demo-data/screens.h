// screens.h - the pictures of the demo data set, each drawn on a fresh
// stand-in PC and read back from its screen.
//
// font is the ".tf8" the labels are written in ("" for none). The game
// screens put a visible control or display at every help region of the
// guide, so that the help popup explains what the user sees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

inline constexpr int SCROLL_WIDTH = 178;  // the parchment scroll
inline constexpr int SCROLL_HEIGHT = 124;

std::vector<uint8_t> title_picture(const std::string& font);    // "KURZ.TSC"
std::vector<uint8_t> scroll_sprite(const std::string& font);    // "ROLLE.TIM": a Sprite, 4 + 178 x 124 bytes
std::vector<uint8_t> main_screen(const std::string& font);      // "SCREEN.TSC"
std::vector<uint8_t> hero_page(const std::string& font);        // "SCREENHG.TSC"
std::vector<uint8_t> spell_screen(const std::string& font);     // "B5.TSC"
std::vector<uint8_t> hero_definition(const std::string& font);  // "HLDDEF.TSC"
std::vector<uint8_t> new_game_menu(const std::string& font);    // "NEWGAME.TSC"

}  // namespace demo
