// The help tables hold exactly the regions and lines of the German help
// texts, in code page 437, in order, with the right counts per page.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dosgfx/app/help_texts.h>
#include <dosgfx/app/state.h>

using namespace dosgfx;

namespace {

// The texts as a reader types them (UTF-8): "page N" starts a page, then
// for every region a line "x1 y1 x2 y2", its help lines, and a blank line.
constexpr const char* kExpectedText = R"(page 0
10 11 187 134
Das ist das Spiel-
fenster...

241 42 256 60
vorwärts gehen

241 87 256 103
rückwärts gehen

260 50 288 64
90°-Drehung rechts

211 50 240 64
90°-Drehung links

263 66 281 81
nach rechts gehen
(ohne Drehung!)

217 66 237 81
nach links gehen
(ohne Drehung!)

238 62 260 83
Hier wird die Blick-
richtung angezeigt,
durch Anklicken wird
eine 180°-Drehung
durchgeführt.

200 109 224 124
Umschalten auf die
Info-Seite.

282 106 304 125
Zugang zu den Disk-
Operationen.

265 147 308 189
kämpfen

225 147 245 165
Umschalten von Kampf
nach Zauber und
umgekehrt.

246 166 264 189
Zaubersprüche bilden

185 147 224 189
Schlafen, um sich zu
regenerieren. Durch
Tastendruck oder nach
einer gewissen Zeit
wacht der Held auf.

127 173 182 193
Hier werden die mit-
geführten Gegenstände
angezeigt. Man kann
sie hier entnehmen
oder dazufügen. Im
Zaubermodus werden
die verfügbaren
Zauber angezeigt und
auch von hier
ausgelöst.

86 174 124 194
Pfeile zum Blättern
in den Gegenständen.

67 146 79 186
Im Kampfmodus:
Anzeige der Umgebung
Im Zaubermodus:
Info über den Zauber
im Gegenstandsfenster

10 143 65 164
Linke Hand: Falls
vorhanden, müssen
hier Schilder oder
der Bogen getragen
werden.

10 172 65 192
Rechte Hand: Falls
vorhanden,müssen
hier Schlagwaffen
oder Pfeile getragen
werden.

81 143 182 148
Trefferpunkte in
Prozent des Max-
wertes. Ist diese
Anzeige leer, dann
ist es vorbei.

81 149 182 154
Magiepunkte in
Prozent des Max-
wertes. Ist diese
Anzeige leer, kann
weder gezaubert,
noch Zauber gebildet
werden.

81 155 182 160
Hungeranzeige,
ist die Anzeige
voll, sind wir
verhungert.

81 161 182 166
Durstanzeige,
ist die Anzeige
voll, sind wir
verdurstet.

81 167 182 172
Schlafanzeige,
je müder der
Held, desto
schlechter
kämpft er.

page 1
10 8 48 30
Hat man einen Gegen-
stand als Cursor,
werden hier nähere
Informationen gegeben

90 8 129 31
Über den Mund wird
der Held mit Essen
Trinken versorgt.

144 5 182 49
Ausdruck des Dungeons
auf den Drucker.

195 6 311 50
Hier werden die Runen
als Text gezeigt. Um
Zauber zu bilden,
müssen die Runen sich
hier im Buch befinden

143 61 182 105
Nur ein Symbol

195 62 311 106
Hier werden die Ge-
genstände als Text
gezeigt. Sie können,
wie auch die Runen,
direkt entnommen und
zugeführt werden.

144 117 181 191
Durch Anklicken er-
hält man weitere In-
formationen über den
Held.

191 117 313 194
Hier stehen die
wichtigen Infos.

43 36 96 182
Rüstungsteile werden
durch Anklicken an-
gezogen, sofern man
welche gefunden hat.

17 106 35 178
Auch hier kann man
dem Held Gegenstände
in die Hand geben,
nehmen oder tauschen.
Das Schwert ent-
spricht der rechten
Hand.

98 124 117 144
Auch hier kann man
dem Held Gegenstände
in die Hand geben,
nehmen oder tauschen.
Das Buch entspricht
der linken Hand.

page 2
147 59 213 72
Hier wird die Geist-
Kraft eingestellt,
mit der die Stärke
des Zaubers geregelt
wird. Je mehr Geist,
desto stärker der
Zauber. Für jeden
Geistpunkt wird ein
Magiepunkt gebraucht.

215 67 234 85
Zurück zum Spiel.

216 90 232 103
Zauber verwerfen.

215 105 232 123
Zauber sprechen.

161 74 176 85
Runen hoch blättern.

161 110 176 121
Runen runter blättern

199 91 212 105
Rune in den Zauber-
bereich schieben.

141 87 196 108
Runenfenster, hier
werden die Runen
angezeigt, die zum
Zaubern benutzt
werden können.

146 126 226 137
Geiststärke-Anzeige

82 64 137 131
Zauberfenster, hier
müssen die 2 oder 3
Runen sichtbar sein,
deren Spruch man
durch Anklicken des
Buches sprechen will.

page 3
11 8 220 17
Hier kann man seinen
Held taufen.

47 25 188 44
Treffer-oder Magie-
Punkte vergeben.
linke Maustaste plus,
rechte Taste minus.

216 25 282 44
Maximalwerte, steigen
mit den vergebenen
Punkten automatisch.

45 56 203 122
Beeinflussbare
Eigenschaften des
Helden.

25 136 203 155
Diese Punkte können
auf die Eigenschaf-
ten, Treffer und
Magiewerte verteilt
werden.

219 50 302 135
Beenden der Defi-
nition.

page 4
102 77 217 86
Hier wird Spiel 1
oder 2 zurückgesetzt.

102 87 217 95
Umschalten auf den
Held-Def. Schirm.

102 96 217 113
Spiel 1 oder Spiel 2
starten.

102 114 217 123
Zurück zum DOS
)";

// One region of the expected texts: the corners as typed in the coordinate line and the help lines
// below it, still in UTF-8. The table's lines are therefore converted with cp437_to_utf8 before
// the two are compared.
struct ExpectedRegion {
  int x1, y1, x2, y2;
  std::vector<std::string> lines;
};

// Reads kExpectedText line by line with one flag, in_region, which tells whether the next
// non-blank line is a coordinate line or a help line. "10 11 187 134" directly after "page 0"
// becomes a region with x1 = 10 and y2 = 134, "Das ist das Spiel-" its first line, and the blank
// line after "fenster..." makes the next line coordinates again.
std::vector<std::vector<ExpectedRegion>> expected_pages() {
  std::vector<std::vector<ExpectedRegion>> pages;
  std::istringstream in(kExpectedText);
  std::string line;
  bool in_region = false;
  while (std::getline(in, line)) {
    // This is tested before anything else, so a help line beginning with "page " would open a page
    // too. The number behind it is not read: pages count in the order they stand, and a page line
    // must come before the first region because pages.back() needs a page.
    if (line.rfind("page ", 0) == 0) {
      pages.emplace_back();
      in_region = false;
    } else if (line.empty()) {
      // A blank line is purely a separator, so the expected text cannot hold an empty help line
      // inside a region.
      in_region = false;
    } else if (!in_region) {
      ExpectedRegion region{};
      std::istringstream(line) >> region.x1 >> region.y1 >> region.x2 >> region.y2;
      // The region is stored while it has no lines yet; they are appended later to the stored copy
      // through pages.back().back(), not to this local.
      pages.back().push_back(region);
      in_region = true;
    } else {
      pages.back().back().lines.push_back(line);
    }
  }
  return pages;
}

// Code page 437 back to UTF-8, for the bytes the German texts use; any
// other byte above 127 shows as "<0xNN>" so that a wrong byte is visible.
std::string cp437_to_utf8(const char* text) {
  // Stops at the first NUL, so the caller sees a line's text without the NULs that follow it.
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    // Without the cast a signed char would make 0x84 negative: no case would match, and the test
    // below for bytes under 0x80 would take it as ASCII.
    const auto byte = static_cast<unsigned char>(*p);
    switch (byte) {
      case 0x84:
        out += "ä";
        break;
      case 0x94:
        out += "ö";
        break;
      case 0x81:
        out += "ü";
        break;
      case 0x9A:
        out += "Ü";
        break;
      case 0xF8:
        out += "°";
        break;
      default:
        if (byte < 0x80) {
          out += static_cast<char>(byte);
        } else {
          // Room for the six characters of a form such as "<0xE1>" and the closing NUL.
          char hex[8];
          std::snprintf(hex, sizeof hex, "<0x%02X>", byte);
          out += hex;
        }
    }
  }
  return out;
}

// Counts from fixed numbers and not from kExpectedText, so a region lost from both the table and
// the expected text still shows. The totals are the sums of the rows: 24 + 11 + 10 + 6 + 4 = 55
// regions and 81 + 44 + 28 + 19 + 7 = 179 lines.
TEST(HelpTexts, CountsPerPage) {
  const int regions[HELP_PAGES] = {24, 11, 10, 6, 4};
  const int lines[HELP_PAGES] = {81, 44, 28, 19, 7};
  int all_regions = 0, all_lines = 0;
  for (int page = 0; page < HELP_PAGES; ++page) {
    int page_lines = 0;
    for (const HelpRegion& region : help_pages[page]) page_lines += region.line_count;
    EXPECT_EQ(static_cast<int>(help_pages[page].size()), regions[page]) << "page " << page;
    EXPECT_EQ(page_lines, lines[page]) << "page " << page;
    all_regions += static_cast<int>(help_pages[page].size());
    all_lines += page_lines;
  }
  EXPECT_EQ(all_regions, 55);
  EXPECT_EQ(all_lines, 179);
}

TEST(HelpTexts, RegionsAndLinesAreExactlyTheTexts) {
  // Parsed once for the whole test. The size checks that follow are ASSERTs because the loops
  // index both sides by the expected sizes, and a shorter table would be read past its end.
  const auto expected = expected_pages();
  ASSERT_EQ(expected.size(), static_cast<size_t>(HELP_PAGES));
  for (int page = 0; page < HELP_PAGES; ++page) {
    ASSERT_EQ(help_pages[page].size(), expected[page].size()) << "page " << page;
    for (size_t r = 0; r < expected[page].size(); ++r) {
      const HelpRegion& region = help_pages[page][r];
      const ExpectedRegion& want = expected[page][r];
      // Names the place in each failure message below; pages count from 0 as in the text, regions
      // from 1.
      SCOPED_TRACE("page " + std::to_string(page) + ", region " + std::to_string(r + 1));
      EXPECT_EQ(region.x1, want.x1);
      EXPECT_EQ(region.y1, want.y1);
      EXPECT_EQ(region.x2, want.x2);
      EXPECT_EQ(region.y2, want.y2);
      ASSERT_EQ(region.line_count, want.lines.size());
      for (size_t k = 0; k < want.lines.size(); ++k) {
        EXPECT_EQ(cp437_to_utf8(region.lines[k]), want.lines[k]) << "line " << k + 1;
        // The limit is measured on the table's bytes, where code page 437 spends one byte on each
        // character. "müssen die Runen sich" is 21 bytes there, but 22 in the UTF-8 of the
        // expected text.
        EXPECT_LE(std::strlen(region.lines[k]), 21u) << "line " << k + 1;
      }
      // The slots behind the last line must be empty, so text left over beyond line_count is
      // caught as well.
      for (size_t k = want.lines.size(); k < MAX_HELP_LINES; ++k) EXPECT_STREQ(region.lines[k], "");
    }
  }
}

// The bytes themselves, for lines with each non-ASCII character.
TEST(HelpTexts, LinesAreCodePage437Bytes) {
  // Compares raw bytes without cp437_to_utf8, so a wrong pairing in that function cannot hide a
  // wrong byte in the table. The six lines cover the five characters it converts.
  EXPECT_STREQ(help_pages[0][1].lines[0], "vorw\x84rts gehen");
  EXPECT_STREQ(help_pages[0][3].lines[0], "90\xF8-Drehung rechts");
  // The literal is split because a hex escape takes in every hex digit that follows: "\x9A" joined
  // to "ber" would swallow the b and the e. In "vorw\x84rts" the r ends the escape by itself.
  EXPECT_STREQ(help_pages[1][1].lines[0],
               "\x9A"
               "ber den Mund wird");
  EXPECT_STREQ(help_pages[2][0].lines[5], "desto st\x84rker der");
  EXPECT_STREQ(help_pages[3][4].lines[0], "Diese Punkte k\x94nnen");
  // Split for the same reason, since the c of "ckw" is a hex digit; the second escape is ended by
  // the r.
  EXPECT_STREQ(help_pages[0][2].lines[0],
               "r\x81"
               "ckw\x84rts gehen");
}

// The English tables cover exactly the German regions, in the same order,
// with as many lines each, so that a popup covers the same ground in both.
TEST(HelpTextsEnglish, SameRegionsAndLineCountsAsTheGerman) {
  // Summed over the English tables alone and compared at the end with the German total of 179.
  int all_lines = 0;
  for (int page = 0; page < HELP_PAGES; ++page) {
    // Stops the test on a difference, because the loop below runs over the German regions and uses
    // the same index in the English page.
    ASSERT_EQ(help_pages_english[page].size(), help_pages[page].size()) << "page " << page;
    for (size_t r = 0; r < help_pages[page].size(); ++r) {
      const HelpRegion& english = help_pages_english[page][r];
      const HelpRegion& german = help_pages[page][r];
      SCOPED_TRACE("page " + std::to_string(page) + ", region " + std::to_string(r + 1));
      EXPECT_EQ(english.x1, german.x1);
      EXPECT_EQ(english.y1, german.y1);
      EXPECT_EQ(english.x2, german.x2);
      EXPECT_EQ(english.y2, german.y2);
      EXPECT_EQ(english.line_count, german.line_count);
      all_lines += english.line_count;
      // Runs over all slots, not only the used ones. For a region of two lines, slots 0 and 1 must
      // hold text and slots 2 onwards must be empty, so a gap between lines fails just as a
      // leftover does.
      for (int k = 0; k < MAX_HELP_LINES; ++k) {
        const std::string line = english.lines[k];
        EXPECT_EQ(line.empty(), k >= english.line_count) << "line " << k + 1;
        // The size is a count of characters here too, as the degree sign is the single byte 0xF8.
        EXPECT_LE(line.size(), 21u) << line;
        // Plain ASCII but for the degree sign: no German letter slipped in.
        for (unsigned char c : line) EXPECT_TRUE((c >= 0x20 && c < 0x7F) || c == 0xF8) << line;
      }
    }
  }
  EXPECT_EQ(all_lines, 179);
}

// Checks the byte at two fixed places, the right turn and the half turn, whose German counterparts
// carry the sign as well. The space after each escape ends it, so these literals need no split.
TEST(HelpTextsEnglish, DegreeSignIsTheCodePage437Byte) {
  EXPECT_STREQ(help_pages_english[0][3].lines[0], "turn 90\xF8 right");
  EXPECT_STREQ(help_pages_english[0][7].lines[3], "a 180\xF8 turn");
}

// Compares addresses, not contents: after reset_app the active tables must be the German object
// itself. Calling it first makes the result independent of what an earlier test selected.
TEST(HelpTextsEnglish, TheGuideStartsInGerman) {
  reset_app();
  EXPECT_EQ(help_text_pages, &help_pages);
}

}  // namespace
