// help_texts.cpp - the guide's own help tables, the German ones.
#include <dosgfx/app/help_texts.h>

#include "help_texts_german.h"

namespace dosgfx {

constinit const HelpPages help_pages = {GERMAN_PAGE_0, GERMAN_PAGE_1, GERMAN_PAGE_2, GERMAN_PAGE_3, GERMAN_PAGE_4};

}  // namespace dosgfx
