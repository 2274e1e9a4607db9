// region_outlines.h - the help regions outlined (--show-regions): every
// region of the shown picture outlined on the screen, so that an author can
// check the rectangles of a help-texts file against the picture.
#pragma once

namespace dosgfx {

// Outlines each region of help_text_pages[help_page] on the screen (not the
// picture in picture_block) with a dashed line of the lightest and darkest
// colours the DAC holds now, so that it shows on any picture. Does nothing
// unless app_state.show_regions. The caller erases and redraws the arrow.
void outline_help_regions();

}  // namespace dosgfx
