// help_texts_english.cpp - our English version of the help lines: the same
// five tables, the same regions in the same order over the same
// rectangles, and as many lines in each region as the German one has, so
// that a popup written in English covers what the German one covers. The
// limits are the German ones (21 glyphs a line, ten lines a region, code
// page 437) and are checked when this file is compiled.
#include <dosgfx/app/help_texts.h>

namespace {

// clang-format off

// Page 0: "SCREEN.TSC", the main play screen.
constexpr HelpRegion PAGE_0[] = {
    help_region(10, 11, 187, 134, {"This is the game's", "view window..."}),  // 1
    help_region(241, 42, 256, 60, {"move forward"}),  // 2
    help_region(241, 87, 256, 103, {"move backward"}),  // 3
    help_region(260, 50, 288, 64, {"turn 90° right"}),  // 4
    help_region(211, 50, 240, 64, {"turn 90° left"}),  // 5
    help_region(263, 66, 281, 81, {"step right", "(without turning!)"}),  // 6
    help_region(217, 66, 237, 81, {"step left", "(without turning!)"}),  // 7
    help_region(238, 62, 260, 83, {"This shows the way",  // 8
                                   "you are facing;",
                                   "a click on it makes",
                                   "a 180° turn",
                                   "on the spot."}),
    help_region(200, 109, 224, 124, {"Switch to the", "info page."}),  // 9
    help_region(282, 106, 304, 125, {"Access to the disk", "operations."}),  // 10
    help_region(265, 147, 308, 189, {"fight"}),  // 11
    help_region(225, 147, 245, 165, {"Switch from combat",  // 12
                                     "to spells and",
                                     "back again."}),
    help_region(246, 166, 264, 189, {"Compose spells"}),  // 13
    help_region(185, 147, 224, 189, {"Sleep to regain your",  // 14
                                     "strength. The hero",
                                     "wakes up when a key",
                                     "is pressed or after",
                                     "a while."}),
    help_region(127, 173, 182, 193, {"This shows the items",  // 15
                                     "carried. You can",
                                     "take them from here",
                                     "or add more. In",
                                     "spell mode the",
                                     "spells you have",
                                     "are shown here",
                                     "instead, and they",
                                     "are cast from here",
                                     "as well."}),
    help_region(86, 174, 124, 194, {"Arrows to scroll", "through the items."}),  // 16
    help_region(67, 146, 79, 186, {"In combat mode:",  // 17
                                   "view of the area",
                                   "In spell mode:",
                                   "info on the spell",
                                   "in the item window"}),
    help_region(10, 143, 65, 164, {"Left hand: if you",  // 18
                                   "have any, shields",
                                   "or the bow must be",
                                   "carried in this",
                                   "hand."}),
    help_region(10, 172, 65, 192, {"Right hand: if you",  // 19
                                   "have any, weapons",
                                   "to strike with or",
                                   "arrows must be",
                                   "carried here."}),
    help_region(81, 143, 182, 148, {"Hit points as a",  // 20
                                    "percentage of the",
                                    "maximum. When this",
                                    "bar is empty, it is",
                                    "all over."}),
    help_region(81, 149, 182, 154, {"Magic points as a",  // 21
                                    "percentage of the",
                                    "maximum. When this",
                                    "bar is empty, you",
                                    "can neither cast",
                                    "nor form spells",
                                    "any more."}),
    help_region(81, 155, 182, 160, {"Hunger bar: when",  // 22
                                    "the bar is full,",
                                    "we have starved",
                                    "to death."}),
    help_region(81, 161, 182, 166, {"Thirst bar: when",  // 23
                                    "the bar is full,",
                                    "we have died",
                                    "of thirst."}),
    help_region(81, 167, 182, 172, {"Tiredness bar:",  // 24
                                    "the more tired",
                                    "the hero is,",
                                    "the worse",
                                    "he fights."}),
};

// Page 1: "SCREENHG.TSC", the hero page.
constexpr HelpRegion PAGE_1[] = {
    help_region(10, 8, 48, 30, {"With an item as the",  // 1
                                "cursor, you get more",
                                "information about",
                                "it here."}),
    help_region(90, 8, 129, 31, {"The hero is given",  // 2
                                 "food and drink",
                                 "through the mouth."}),
    help_region(144, 5, 182, 49, {"Print the dungeon", "on the printer."}),  // 3
    help_region(195, 6, 311, 50, {"The runes are shown",  // 4
                                  "here as text. To",
                                  "form spells, the",
                                  "runes must be here",
                                  "in the book."}),
    help_region(143, 61, 182, 105, {"Only a symbol"}),  // 5
    help_region(195, 62, 311, 106, {"The items are shown",  // 6
                                    "here as text. Like",
                                    "the runes, they can",
                                    "be taken out and",
                                    "put in directly",
                                    "here."}),
    help_region(144, 117, 181, 191, {"A click here gives",  // 7
                                     "you further",
                                     "information about",
                                     "the hero."}),
    help_region(191, 117, 313, 194, {"The important", "information is here."}),  // 8
    help_region(43, 36, 96, 182, {"Click on pieces of",  // 9
                                  "armour to put them",
                                  "on, provided you",
                                  "have found any."}),
    help_region(17, 106, 35, 178, {"Here too you can",  // 10
                                   "give the hero items",
                                   "to hold, take them",
                                   "or swap them.",
                                   "The sword stands",
                                   "for the right",
                                   "hand."}),
    help_region(98, 124, 117, 144, {"Here too you can",  // 11
                                    "give the hero items",
                                    "to hold, take them",
                                    "or swap them.",
                                    "The book stands for",
                                    "the left hand."}),
};

// Page 2: "B5.TSC", the spell screen.
constexpr HelpRegion PAGE_2[] = {
    help_region(147, 59, 213, 72, {"Set the spirit power",  // 1
                                   "here; it rules the",
                                   "strength of the",
                                   "spell. The more",
                                   "spirit, the stronger",
                                   "the spell. Each",
                                   "point of spirit",
                                   "costs one magic",
                                   "point."}),
    help_region(215, 67, 234, 85, {"Back to the game."}),  // 2
    help_region(216, 90, 232, 103, {"Discard the spell."}),  // 3
    help_region(215, 105, 232, 123, {"Cast the spell."}),  // 4
    help_region(161, 74, 176, 85, {"Scroll runes up."}),  // 5
    help_region(161, 110, 176, 121, {"Scroll runes down."}),  // 6
    help_region(199, 91, 212, 105, {"Move a rune into the", "spell area."}),  // 7
    help_region(141, 87, 196, 108, {"Rune window: this",  // 8
                                    "shows the runes",
                                    "that can be used",
                                    "to cast",
                                    "spells."}),
    help_region(146, 126, 226, 137, {"Spirit power gauge"}),  // 9
    help_region(82, 64, 137, 131, {"Spell window: the 2",  // 10
                                   "or 3 runes of the",
                                   "spell you want to",
                                   "cast must be seen",
                                   "here; then click the",
                                   "book to cast it."}),
};

// Page 3: "HLDDEF.TSC", the hero definition screen.
constexpr HelpRegion PAGE_3[] = {
    help_region(11, 8, 220, 17, {"Here you can name", "your hero."}),  // 1
    help_region(47, 25, 188, 44, {"Hand out hit or",  // 2
                                  "magic points:",
                                  "left button plus,",
                                  "right button minus."}),
    help_region(216, 25, 282, 44, {"Maximum values; they",  // 3
                                   "rise with the points",
                                   "handed out."}),
    help_region(45, 56, 203, 122, {"Qualities of the",  // 4
                                   "hero that can be",
                                   "influenced."}),
    help_region(25, 136, 203, 155, {"These points can be",  // 5
                                    "spread over the",
                                    "qualities, the hit",
                                    "and the magic",
                                    "values."}),
    help_region(219, 50, 302, 135, {"End the hero", "definition."}),  // 6
};

// Page 4: "NEWGAME.TSC", the new-game menu.
constexpr HelpRegion PAGE_4[] = {
    help_region(102, 77, 217, 86, {"Reset game 1", "or game 2 here."}),  // 1
    help_region(102, 87, 217, 95, {"Switch to the hero", "definition screen."}),  // 2
    help_region(102, 96, 217, 113, {"Start game 1", "or game 2."}),  // 3
    help_region(102, 114, 217, 123, {"Back to DOS"}),  // 4
};

// clang-format on

}  // namespace

// The position in this list is the page number, so the tables must stay in picture order: entry 3
// has to be the hero definition screen. Each entry is a span that takes its length from its array,
// 4 regions for PAGE_4, so adding or removing a region needs no count changed here. The spans copy
// nothing; they stay valid because the tables have static storage. constinit makes the build fail
// if this ever needed run-time initialisation, so the tables are ready before any dynamic
// initialiser runs. Region order matters where inclusive rectangles meet: point (260, 63) lies in
// both regions 4 and 8 of page 0.
constinit const HelpPages help_pages_english = {PAGE_0, PAGE_1, PAGE_2, PAGE_3, PAGE_4};
