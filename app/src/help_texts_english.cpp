// help_texts_english.cpp - our English version of the help lines: the same
// five tables, the same regions in the same order over the same
// rectangles, and as many lines in each region as the German one has, so
// that a popup written in English covers what the German one covers. The
// limits are the German ones (21 glyphs a line, ten lines a region, code
// page 437) and are checked when this file is compiled.
#include <iterator>

#include <dosgfx/app/help_texts.h>

#include "help_texts_german.h"

namespace dosgfx {

namespace {

// The region german covers, with our lines for it: as many as it has.
consteval HelpRegion english(const HelpRegion& german, std::initializer_list<const char*> lines) {
  // A throw that is reached while a consteval function runs leaves the call without a constant
  // value, so the build stops here and nothing is tested at run time. Page 0's second region has
  // one German line, so one English line passes and two would not compile. Where rectangles
  // overlap the count shows on screen: with the tip at (239, 63), show_help writes the one line of
  // GERMAN_PAGE_0[4], then the five of GERMAN_PAGE_0[7] from the same origin, so the later region
  // takes over the first line.
  if (lines.size() != german.line_count) throw "an English region has as many lines as its German one";
  // Only the text is new. The four corners are read from the German region, so a rectangle moved
  // in help_texts_german.h moves here too at the next build and a click finds the same region in
  // both languages. For GERMAN_PAGE_0[0] the call comes out as help_region(10, 11, 187, 134, ...)
  // with the English lines. Both languages build their regions through help_region, so whatever it
  // demands of German lines it demands of these.
  return help_region(german.x1, german.y1, german.x2, german.y2, lines);
}

// clang-format off

// Page 0: "SCREEN.TSC", the main play screen.
constexpr HelpRegion PAGE_0[] = {
    english(GERMAN_PAGE_0[0], {"This is the game's", "view window..."}),  // 1
    english(GERMAN_PAGE_0[1], {"move forward"}),  // 2
    english(GERMAN_PAGE_0[2], {"move backward"}),  // 3
    english(GERMAN_PAGE_0[3], {"turn 90° right"}),  // 4
    english(GERMAN_PAGE_0[4], {"turn 90° left"}),  // 5
    english(GERMAN_PAGE_0[5], {"step right", "(without turning!)"}),  // 6
    english(GERMAN_PAGE_0[6], {"step left", "(without turning!)"}),  // 7
    english(GERMAN_PAGE_0[7], {"This shows the way",  // 8
                                   "you are facing;",
                                   "a click on it makes",
                                   "a 180° turn",
                                   "on the spot."}),
    english(GERMAN_PAGE_0[8], {"Switch to the", "info page."}),  // 9
    english(GERMAN_PAGE_0[9], {"Access to the disk", "operations."}),  // 10
    english(GERMAN_PAGE_0[10], {"fight"}),  // 11
    english(GERMAN_PAGE_0[11], {"Switch from combat",  // 12
                                     "to spells and",
                                     "back again."}),
    english(GERMAN_PAGE_0[12], {"Compose spells"}),  // 13
    english(GERMAN_PAGE_0[13], {"Sleep to regain your",  // 14
                                     "strength. The hero",
                                     "wakes up when a key",
                                     "is pressed or after",
                                     "a while."}),
    english(GERMAN_PAGE_0[14], {"This shows the items",  // 15
                                     "carried. You can",
                                     "take them from here",
                                     "or add more. In",
                                     "spell mode the",
                                     "spells you have",
                                     "are shown here",
                                     "instead, and they",
                                     "are cast from here",
                                     "as well."}),
    english(GERMAN_PAGE_0[15], {"Arrows to scroll", "through the items."}),  // 16
    english(GERMAN_PAGE_0[16], {"In combat mode:",  // 17
                                   "view of the area",
                                   "In spell mode:",
                                   "info on the spell",
                                   "in the item window"}),
    english(GERMAN_PAGE_0[17], {"Left hand: if you",  // 18
                                   "have any, shields",
                                   "or the bow must be",
                                   "carried in this",
                                   "hand."}),
    english(GERMAN_PAGE_0[18], {"Right hand: if you",  // 19
                                   "have any, weapons",
                                   "to strike with or",
                                   "arrows must be",
                                   "carried here."}),
    english(GERMAN_PAGE_0[19], {"Hit points as a",  // 20
                                    "percentage of the",
                                    "maximum. When this",
                                    "bar is empty, it is",
                                    "all over."}),
    english(GERMAN_PAGE_0[20], {"Magic points as a",  // 21
                                    "percentage of the",
                                    "maximum. When this",
                                    "bar is empty, you",
                                    "can neither cast",
                                    "nor form spells",
                                    "any more."}),
    english(GERMAN_PAGE_0[21], {"Hunger bar: when",  // 22
                                    "the bar is full,",
                                    "we have starved",
                                    "to death."}),
    english(GERMAN_PAGE_0[22], {"Thirst bar: when",  // 23
                                    "the bar is full,",
                                    "we have died",
                                    "of thirst."}),
    english(GERMAN_PAGE_0[23], {"Tiredness bar:",  // 24
                                    "the more tired",
                                    "the hero is,",
                                    "the worse",
                                    "he fights."}),
};
// The array takes its length from its initializers, 24 on this page, so a forgotten entry would
// otherwise just make the table shorter. Only the number of regions is compared; the order rests
// on the indexes above, which run from 0 to 23, one less than the number in the comment beside
// each entry. show_help walks the table from first to last and writes every region under the tip,
// so the order of the entries decides which text is written last where two overlap.
static_assert(std::size(PAGE_0) == std::size(GERMAN_PAGE_0), "page 0: a region for every German one");

// Page 1: "SCREENHG.TSC", the hero page.
constexpr HelpRegion PAGE_1[] = {
    english(GERMAN_PAGE_1[0], {"With an item as the",  // 1
                                "cursor, you get more",
                                "information about",
                                "it here."}),
    english(GERMAN_PAGE_1[1], {"The hero is given",  // 2
                                 "food and drink",
                                 "through the mouth."}),
    english(GERMAN_PAGE_1[2], {"Print the dungeon", "on the printer."}),  // 3
    english(GERMAN_PAGE_1[3], {"The runes are shown",  // 4
                                  "here as text. To",
                                  "form spells, the",
                                  "runes must be here",
                                  "in the book."}),
    english(GERMAN_PAGE_1[4], {"Only a symbol"}),  // 5
    english(GERMAN_PAGE_1[5], {"The items are shown",  // 6
                                    "here as text. Like",
                                    "the runes, they can",
                                    "be taken out and",
                                    "put in directly",
                                    "here."}),
    english(GERMAN_PAGE_1[6], {"A click here gives",  // 7
                                     "you further",
                                     "information about",
                                     "the hero."}),
    english(GERMAN_PAGE_1[7], {"The important", "information is here."}),  // 8
    english(GERMAN_PAGE_1[8], {"Click on pieces of",  // 9
                                  "armour to put them",
                                  "on, provided you",
                                  "have found any."}),
    english(GERMAN_PAGE_1[9], {"Here too you can",  // 10
                                   "give the hero items",
                                   "to hold, take them",
                                   "or swap them.",
                                   "The sword stands",
                                   "for the right",
                                   "hand."}),
    english(GERMAN_PAGE_1[10], {"Here too you can",  // 11
                                    "give the hero items",
                                    "to hold, take them",
                                    "or swap them.",
                                    "The book stands for",
                                    "the left hand."}),
};
// A new region goes into the German table first. With 11 regions there now, a twelfth would stop
// the build here until an entry built from GERMAN_PAGE_1[11] is added. Without that entry, a click
// in its rectangle would match nothing in the English table: show_help would write no line for it,
// hand the host no text for it, and still wait for a click or key before the popup closes.
static_assert(std::size(PAGE_1) == std::size(GERMAN_PAGE_1), "page 1: a region for every German one");

// Page 2: "B5.TSC", the spell screen.
constexpr HelpRegion PAGE_2[] = {
    english(GERMAN_PAGE_2[0], {"Set the spirit power",  // 1
                                   "here; it rules the",
                                   "strength of the",
                                   "spell. The more",
                                   "spirit, the stronger",
                                   "the spell. Each",
                                   "point of spirit",
                                   "costs one magic",
                                   "point."}),
    english(GERMAN_PAGE_2[1], {"Back to the game."}),  // 2
    english(GERMAN_PAGE_2[2], {"Discard the spell."}),  // 3
    english(GERMAN_PAGE_2[3], {"Cast the spell."}),  // 4
    english(GERMAN_PAGE_2[4], {"Scroll runes up."}),  // 5
    english(GERMAN_PAGE_2[5], {"Scroll runes down."}),  // 6
    english(GERMAN_PAGE_2[6], {"Move a rune into the", "spell area."}),  // 7
    english(GERMAN_PAGE_2[7], {"Rune window: this",  // 8
                                    "shows the runes",
                                    "that can be used",
                                    "to cast",
                                    "spells."}),
    english(GERMAN_PAGE_2[8], {"Spirit power gauge"}),  // 9
    english(GERMAN_PAGE_2[9], {"Spell window: the 2",  // 10
                                   "or 3 runes of the",
                                   "spell you want to",
                                   "cast must be seen",
                                   "here; then click the",
                                   "book to cast it."}),
};
// Ten regions, which do not cover the whole picture. A tip at (214, 70) falls between the first
// rectangle, which ends at x 213, and the second, which starts at x 215, so the popup opens
// without a line in either language. In the first region the tip brings up nine lines, placed one
// to nine HELP_LINE_STEPs below popup_y.
static_assert(std::size(PAGE_2) == std::size(GERMAN_PAGE_2), "page 2: a region for every German one");

// Page 3: "HLDDEF.TSC", the hero definition screen.
constexpr HelpRegion PAGE_3[] = {
    english(GERMAN_PAGE_3[0], {"Here you can name", "your hero."}),  // 1
    english(GERMAN_PAGE_3[1], {"Hand out hit or",  // 2
                                  "magic points:",
                                  "left button plus,",
                                  "right button minus."}),
    english(GERMAN_PAGE_3[2], {"Maximum values; they",  // 3
                                   "rise with the points",
                                   "handed out."}),
    english(GERMAN_PAGE_3[3], {"Qualities of the",  // 4
                                   "hero that can be",
                                   "influenced."}),
    english(GERMAN_PAGE_3[4], {"These points can be",  // 5
                                    "spread over the",
                                    "qualities, the hit",
                                    "and the magic",
                                    "values."}),
    english(GERMAN_PAGE_3[5], {"End the hero", "definition."}),  // 6
};
// Six regions, and none of their rectangles overlap, so a click brings up the lines of one region
// at most. A tip at (100, 30) lies in the second alone: its four lines are drawn, and SpokenLines
// joins the same four with three newlines for the host.
static_assert(std::size(PAGE_3) == std::size(GERMAN_PAGE_3), "page 3: a region for every German one");

// Page 4: "NEWGAME.TSC", the new-game menu.
constexpr HelpRegion PAGE_4[] = {
    english(GERMAN_PAGE_4[0], {"Reset game 1", "or game 2 here."}),  // 1
    english(GERMAN_PAGE_4[1], {"Switch to the hero", "definition screen."}),  // 2
    english(GERMAN_PAGE_4[2], {"Start game 1", "or game 2."}),  // 3
    english(GERMAN_PAGE_4[3], {"Back to DOS"}),  // 4
};
// Equal counts do not prove that a text sits on its own menu row. The first three regions have two
// lines each, so exchanging the indexes 0 and 2 would pass this check and the one in english(),
// yet the reset text would then come up on rows 96 to 113, where the games are started. When
// editing, compare each text with the German one of the same index.
static_assert(std::size(PAGE_4) == std::size(GERMAN_PAGE_4), "page 4: a region for every German one");

// clang-format on

}  // namespace

// The position in this list is the page number: show_help checks that help_page lies from 0 to
// HELP_PAGES - 1 and uses it as the index, so the order must be that of help_pages in
// help_texts.cpp. The pages differ in length (24, 11, 10, 6 and 4 regions), and the loop there
// takes its end from the page it is given. constinit makes the compiler refuse an initializer that
// would have to run at start-up, so the table is complete before any other code can use it. The
// PAGE arrays are local to this file and are reached from outside through this object.
constinit const HelpPages help_pages_english = {PAGE_0, PAGE_1, PAGE_2, PAGE_3, PAGE_4};

}  // namespace dosgfx
