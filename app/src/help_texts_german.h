// help_texts_german.h - the five German help tables, the guide's own, one
// per picture, in the order the regions are tested. Every region under the
// arrow's tip is written, so the order matters where regions overlap (page
// 0: 5 and 8, 4 and 8). help_texts.cpp makes them help_pages; our English
// version (help_texts_english.cpp) takes its rectangles from them.
#pragma once

#include <dosgfx/app/help_texts.h>

namespace dosgfx {

// clang-format off

// Page 0: "SCREEN.TSC", the main play screen: view window, movement and turning
// arrows, combat and spell switches, sleep, inventory, hands, bars.
inline constexpr HelpRegion GERMAN_PAGE_0[] = {
    help_region(10, 11, 187, 134, {"Das ist das Spiel-", "fenster..."}),  // 1
    help_region(241, 42, 256, 60, {"vorwärts gehen"}),  // 2
    help_region(241, 87, 256, 103, {"rückwärts gehen"}),  // 3
    help_region(260, 50, 288, 64, {"90°-Drehung rechts"}),  // 4
    help_region(211, 50, 240, 64, {"90°-Drehung links"}),  // 5
    help_region(263, 66, 281, 81, {"nach rechts gehen", "(ohne Drehung!)"}),  // 6
    help_region(217, 66, 237, 81, {"nach links gehen", "(ohne Drehung!)"}),  // 7
    help_region(238, 62, 260, 83, {"Hier wird die Blick-",  // 8
                                   "richtung angezeigt,",
                                   "durch Anklicken wird",
                                   "eine 180°-Drehung",
                                   "durchgeführt."}),
    help_region(200, 109, 224, 124, {"Umschalten auf die", "Info-Seite."}),  // 9
    help_region(282, 106, 304, 125, {"Zugang zu den Disk-", "Operationen."}),  // 10
    help_region(265, 147, 308, 189, {"kämpfen"}),  // 11
    help_region(225, 147, 245, 165, {"Umschalten von Kampf",  // 12
                                     "nach Zauber und",
                                     "umgekehrt."}),
    help_region(246, 166, 264, 189, {"Zaubersprüche bilden"}),  // 13
    help_region(185, 147, 224, 189, {"Schlafen, um sich zu",  // 14
                                     "regenerieren. Durch",
                                     "Tastendruck oder nach",
                                     "einer gewissen Zeit",
                                     "wacht der Held auf."}),
    help_region(127, 173, 182, 193, {"Hier werden die mit-",  // 15
                                     "geführten Gegenstände",
                                     "angezeigt. Man kann",
                                     "sie hier entnehmen",
                                     "oder dazufügen. Im",
                                     "Zaubermodus werden",
                                     "die verfügbaren",
                                     "Zauber angezeigt und",
                                     "auch von hier",
                                     "ausgelöst."}),
    help_region(86, 174, 124, 194, {"Pfeile zum Blättern", "in den Gegenständen."}),  // 16
    help_region(67, 146, 79, 186, {"Im Kampfmodus:",  // 17
                                   "Anzeige der Umgebung",
                                   "Im Zaubermodus:",
                                   "Info über den Zauber",
                                   "im Gegenstandsfenster"}),
    help_region(10, 143, 65, 164, {"Linke Hand: Falls",  // 18
                                   "vorhanden, müssen",
                                   "hier Schilder oder",
                                   "der Bogen getragen",
                                   "werden."}),
    help_region(10, 172, 65, 192, {"Rechte Hand: Falls",  // 19
                                   "vorhanden,müssen",
                                   "hier Schlagwaffen",
                                   "oder Pfeile getragen",
                                   "werden."}),
    help_region(81, 143, 182, 148, {"Trefferpunkte in",  // 20
                                    "Prozent des Max-",
                                    "wertes. Ist diese",
                                    "Anzeige leer, dann",
                                    "ist es vorbei."}),
    help_region(81, 149, 182, 154, {"Magiepunkte in",  // 21
                                    "Prozent des Max-",
                                    "wertes. Ist diese",
                                    "Anzeige leer, kann",
                                    "weder gezaubert,",
                                    "noch Zauber gebildet",
                                    "werden."}),
    help_region(81, 155, 182, 160, {"Hungeranzeige,",  // 22
                                    "ist die Anzeige",
                                    "voll, sind wir",
                                    "verhungert."}),
    help_region(81, 161, 182, 166, {"Durstanzeige,",  // 23
                                    "ist die Anzeige",
                                    "voll, sind wir",
                                    "verdurstet."}),
    help_region(81, 167, 182, 172, {"Schlafanzeige,",  // 24
                                    "je müder der",
                                    "Held, desto",
                                    "schlechter",
                                    "kämpft er."}),
};

// Page 1: "SCREENHG.TSC", the hero page: item and rune texts, mouth, printout,
// armour, hands, book.
inline constexpr HelpRegion GERMAN_PAGE_1[] = {
    help_region(10, 8, 48, 30, {"Hat man einen Gegen-",  // 1
                                "stand als Cursor,",
                                "werden hier nähere",
                                "Informationen gegeben"}),
    help_region(90, 8, 129, 31, {"Über den Mund wird",  // 2
                                 "der Held mit Essen",
                                 "Trinken versorgt."}),
    help_region(144, 5, 182, 49, {"Ausdruck des Dungeons", "auf den Drucker."}),  // 3
    help_region(195, 6, 311, 50, {"Hier werden die Runen",  // 4
                                  "als Text gezeigt. Um",
                                  "Zauber zu bilden,",
                                  "müssen die Runen sich",
                                  "hier im Buch befinden"}),
    help_region(143, 61, 182, 105, {"Nur ein Symbol"}),  // 5
    help_region(195, 62, 311, 106, {"Hier werden die Ge-",  // 6
                                    "genstände als Text",
                                    "gezeigt. Sie können,",
                                    "wie auch die Runen,",
                                    "direkt entnommen und",
                                    "zugeführt werden."}),
    help_region(144, 117, 181, 191, {"Durch Anklicken er-",  // 7
                                     "hält man weitere In-",
                                     "formationen über den",
                                     "Held."}),
    help_region(191, 117, 313, 194, {"Hier stehen die", "wichtigen Infos."}),  // 8
    help_region(43, 36, 96, 182, {"Rüstungsteile werden",  // 9
                                  "durch Anklicken an-",
                                  "gezogen, sofern man",
                                  "welche gefunden hat."}),
    help_region(17, 106, 35, 178, {"Auch hier kann man",  // 10
                                   "dem Held Gegenstände",
                                   "in die Hand geben,",
                                   "nehmen oder tauschen.",
                                   "Das Schwert ent-",
                                   "spricht der rechten",
                                   "Hand."}),
    help_region(98, 124, 117, 144, {"Auch hier kann man",  // 11
                                    "dem Held Gegenstände",
                                    "in die Hand geben,",
                                    "nehmen oder tauschen.",
                                    "Das Buch entspricht",
                                    "der linken Hand."}),
};

// Page 2: "B5.TSC", the spell screen: spirit power, runes, spell window.
inline constexpr HelpRegion GERMAN_PAGE_2[] = {
    help_region(147, 59, 213, 72, {"Hier wird die Geist-",  // 1
                                   "Kraft eingestellt,",
                                   "mit der die Stärke",
                                   "des Zaubers geregelt",
                                   "wird. Je mehr Geist,",
                                   "desto stärker der",
                                   "Zauber. Für jeden",
                                   "Geistpunkt wird ein",
                                   "Magiepunkt gebraucht."}),
    help_region(215, 67, 234, 85, {"Zurück zum Spiel."}),  // 2
    help_region(216, 90, 232, 103, {"Zauber verwerfen."}),  // 3
    help_region(215, 105, 232, 123, {"Zauber sprechen."}),  // 4
    help_region(161, 74, 176, 85, {"Runen hoch blättern."}),  // 5
    help_region(161, 110, 176, 121, {"Runen runter blättern"}),  // 6
    help_region(199, 91, 212, 105, {"Rune in den Zauber-", "bereich schieben."}),  // 7
    help_region(141, 87, 196, 108, {"Runenfenster, hier",  // 8
                                    "werden die Runen",
                                    "angezeigt, die zum",
                                    "Zaubern benutzt",
                                    "werden können."}),
    help_region(146, 126, 226, 137, {"Geiststärke-Anzeige"}),  // 9
    help_region(82, 64, 137, 131, {"Zauberfenster, hier",  // 10
                                   "müssen die 2 oder 3",
                                   "Runen sichtbar sein,",
                                   "deren Spruch man",
                                   "durch Anklicken des",
                                   "Buches sprechen will."}),
};

// Page 3: "HLDDEF.TSC", the hero definition screen.
inline constexpr HelpRegion GERMAN_PAGE_3[] = {
    help_region(11, 8, 220, 17, {"Hier kann man seinen", "Held taufen."}),  // 1
    help_region(47, 25, 188, 44, {"Treffer-oder Magie-",  // 2
                                  "Punkte vergeben.",
                                  "linke Maustaste plus,",
                                  "rechte Taste minus."}),
    help_region(216, 25, 282, 44, {"Maximalwerte, steigen",  // 3
                                   "mit den vergebenen",
                                   "Punkten automatisch."}),
    help_region(45, 56, 203, 122, {"Beeinflussbare",  // 4
                                   "Eigenschaften des",
                                   "Helden."}),
    help_region(25, 136, 203, 155, {"Diese Punkte können",  // 5
                                    "auf die Eigenschaf-",
                                    "ten, Treffer und",
                                    "Magiewerte verteilt",
                                    "werden."}),
    help_region(219, 50, 302, 135, {"Beenden der Defi-", "nition."}),  // 6
};

// Page 4: "NEWGAME.TSC", the new-game menu.
inline constexpr HelpRegion GERMAN_PAGE_4[] = {
    help_region(102, 77, 217, 86, {"Hier wird Spiel 1", "oder 2 zurückgesetzt."}),  // 1
    help_region(102, 87, 217, 95, {"Umschalten auf den", "Held-Def. Schirm."}),  // 2
    help_region(102, 96, 217, 113, {"Spiel 1 oder Spiel 2", "starten."}),  // 3
    help_region(102, 114, 217, 123, {"Zurück zum DOS"}),  // 4
};

// clang-format on

}  // namespace dosgfx
