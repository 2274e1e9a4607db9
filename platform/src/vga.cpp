// vga.cpp - the stand-in VGA adapter: register files behind their ports,
// the DAC, four planes of display memory with the CPU-side addressing and
// write pipeline (chain 4, odd/even, unchained; write modes 0..3 with
// rotate, logical function, Set/Reset, Bit Mask and latches; read modes 0
// and 1), and the register sets of the BIOS modes.
//
// Depends on: nothing above platform/. Not modelled: CRTC register write
// protection, the monochrome port range 0x3B4/0x3BA, display memory at
// 0xB0000..0xBFFFF (text memory; the text mode shows no picture here).

#include <array>
#include <cstring>
#include <span>

#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx {

namespace pc::detail {

namespace {

AdapterState& adapter() { return g_machine.adapter; }

constexpr uint8_t GC_MODE_WRITE_MODE = 0x03;  // Graphics Mode bits 0..1: write mode
constexpr uint8_t GC_MODE_READ_MODE = 0x08;   // Graphics Mode bit 3: read mode 1 (colour compare)
constexpr uint8_t ATTR_INDEX_MASK = 0x1F;     // attribute register number within the index byte

// ---- Register sets of the BIOS modes ----------------------------------------

// The register file a value of a mode table goes to.
enum RegisterFile : uint8_t {
  MISC,  // Miscellaneous Output (no index)
  SEQ,   // sequencer
  CRTC,  // CRT controller
  GC,    // graphics controller
  ATTR,  // attribute controller
};

struct RegisterValue {
  RegisterFile file;
  uint8_t index;  // register index within its file (0 for MISC)
  uint8_t value;
};

// The standard VGA values for the modes this adapter offers. A mode set
// clears every register of the four files, then loads these in this order:
// Miscellaneous Output, sequencer 0..4, CRT controller 0..18h, graphics
// controller 0..8, attribute controller 0..14h. Horizontal CRTC values
// count characters (of 9 dots in mode 03h, 8 elsewhere), vertical ones
// scan lines; bits 8 and 9 of the vertical values lie in Overflow (07h)
// and Maximum Scan Line (09h).

// Mode 03h: 80x25 text, 9x16 characters, 720x400 at 70 Hz.
constexpr RegisterValue MODE_03_REGISTERS[] = {
    {MISC, 0x00, 0x67},  // Misc Output: colour ports 3Dx, RAM on, 28 MHz clock, odd/even page 1, 400 lines
    {SEQ, 0x00, 0x03},   // SEQ 00h Reset: both resets off, the sequencer runs
    {SEQ, 0x01, 0x00},   // SEQ 01h Clocking Mode: 9-dot characters, full dot clock, screen on
    {SEQ, 0x02, 0x03},   // SEQ 02h Map Mask: planes 0 and 1 (characters and attributes)
    {SEQ, 0x03, 0x00},   // SEQ 03h Character Map Select: both fonts from map 0
    {SEQ, 0x04, 0x02},   // SEQ 04h Memory Mode: 256 KiB, odd/even addressing, no chain 4
    {CRTC, 0x00, 0x5F},  // CRTC 00h Horizontal Total: 100 characters a line (5Fh + 5)
    {CRTC, 0x01, 0x4F},  // CRTC 01h Horizontal Display End: 80 characters shown
    {CRTC, 0x02, 0x50},  // CRTC 02h Start Horizontal Blanking: at character 80
    {CRTC, 0x03, 0x82},  // CRTC 03h End Horizontal Blanking: end 02h (bit 5 in 05h), no skew, 10h/11h readable
    {CRTC, 0x04, 0x55},  // CRTC 04h Start Horizontal Retrace: at character 85
    {CRTC, 0x05, 0x81},  // CRTC 05h End Horizontal Retrace: end 01h, no skew, blanking end bit 5 set
    {CRTC, 0x06, 0xBF},  // CRTC 06h Vertical Total: 1BFh + 2 = 449 lines a frame
    {CRTC, 0x07, 0x1F},  // CRTC 07h Overflow: bit 8 of total, display end, retrace start, blanking, compare
    {CRTC, 0x08, 0x00},  // CRTC 08h Preset Row Scan: 0, no byte panning
    {CRTC, 0x09, 0x4F},  // CRTC 09h Maximum Scan Line: 16 lines a character row, compare bit 9, no doubling
    {CRTC, 0x0A, 0x0D},  // CRTC 0Ah Cursor Start: line 13, cursor on
    {CRTC, 0x0B, 0x0E},  // CRTC 0Bh Cursor End: line 14, no skew
    {CRTC, 0x0C, 0x00},  // CRTC 0Ch Start Address High: display starts at 0
    {CRTC, 0x0D, 0x00},  // CRTC 0Dh Start Address Low
    {CRTC, 0x0E, 0x00},  // CRTC 0Eh Cursor Location High: cursor at 0
    {CRTC, 0x0F, 0x00},  // CRTC 0Fh Cursor Location Low
    {CRTC, 0x10, 0x9C},  // CRTC 10h Vertical Retrace Start: line 19Ch
    {CRTC, 0x11, 0x8E},  // CRTC 11h Vertical Retrace End: end 0Eh, vertical interrupt held clear, protect CR0-7
    {CRTC, 0x12, 0x8F},  // CRTC 12h Vertical Display End: 18Fh + 1 = 400 lines shown
    {CRTC, 0x13, 0x28},  // CRTC 13h Offset: 40, so 80 words (character and attribute) a row
    {CRTC, 0x14, 0x1F},  // CRTC 14h Underline Location: line 31 (none shows), no double-word addressing
    {CRTC, 0x15, 0x96},  // CRTC 15h Start Vertical Blanking: line 196h
    {CRTC, 0x16, 0xB9},  // CRTC 16h End Vertical Blanking: B9h
    {CRTC, 0x17, 0xA3},  // CRTC 17h Mode Control: sync on, word mode, wrap at MA15, no CGA/Hercules maps
    {CRTC, 0x18, 0xFF},  // CRTC 18h Line Compare: 3FFh with its bits in 07h and 09h, no split screen
    {GC, 0x00, 0x00},    // GC 00h Set/Reset: 0
    {GC, 0x01, 0x00},    // GC 01h Enable Set/Reset: no plane
    {GC, 0x02, 0x00},    // GC 02h Color Compare: 0
    {GC, 0x03, 0x00},    // GC 03h Data Rotate: no rotation, replace
    {GC, 0x04, 0x00},    // GC 04h Read Map Select: plane 0
    {GC, 0x05, 0x10},    // GC 05h Graphics Mode: write mode 0, read mode 0, host odd/even
    {GC, 0x06, 0x0E},    // GC 06h Miscellaneous: text, chain odd/even, memory at B8000h (32 KiB)
    {GC, 0x07, 0x00},    // GC 07h Color Don't Care: no plane compared
    {GC, 0x08, 0xFF},    // GC 08h Bit Mask: every bit from the CPU
    {ATTR, 0x00, 0x00},  // ATTR 00h Palette 0: black
    {ATTR, 0x01, 0x01},  // ATTR 01h Palette 1: blue
    {ATTR, 0x02, 0x02},  // ATTR 02h Palette 2: green
    {ATTR, 0x03, 0x03},  // ATTR 03h Palette 3: cyan
    {ATTR, 0x04, 0x04},  // ATTR 04h Palette 4: red
    {ATTR, 0x05, 0x05},  // ATTR 05h Palette 5: magenta
    {ATTR, 0x06, 0x14},  // ATTR 06h Palette 6: brown (EGA colour 14h: red 2/3, green 1/3)
    {ATTR, 0x07, 0x07},  // ATTR 07h Palette 7: light grey
    {ATTR, 0x08, 0x38},  // ATTR 08h Palette 8: dark grey (EGA colours 38h..3Fh: the bright ones)
    {ATTR, 0x09, 0x39},  // ATTR 09h Palette 9: light blue
    {ATTR, 0x0A, 0x3A},  // ATTR 0Ah Palette 10: light green
    {ATTR, 0x0B, 0x3B},  // ATTR 0Bh Palette 11: light cyan
    {ATTR, 0x0C, 0x3C},  // ATTR 0Ch Palette 12: light red
    {ATTR, 0x0D, 0x3D},  // ATTR 0Dh Palette 13: light magenta
    {ATTR, 0x0E, 0x3E},  // ATTR 0Eh Palette 14: yellow
    {ATTR, 0x0F, 0x3F},  // ATTR 0Fh Palette 15: white
    {ATTR, 0x10, 0x0C},  // ATTR 10h Mode Control: text, line graphics (9th dot of C0h..DFh), blinking
    {ATTR, 0x11, 0x00},  // ATTR 11h Overscan Color: black border
    {ATTR, 0x12, 0x0F},  // ATTR 12h Color Plane Enable: all four planes
    {ATTR, 0x13, 0x08},  // ATTR 13h Horizontal Pel Panning: 8, no shift for 9-dot characters
    {ATTR, 0x14, 0x00},  // ATTR 14h Color Select: DAC index bits 6..7 are 0
};

// Mode 0Dh: 320x200, 16 colours in four planes, each line shown twice.
constexpr RegisterValue MODE_0D_REGISTERS[] = {
    {MISC, 0x00, 0x63},  // Misc Output: colour ports 3Dx, RAM on, 25 MHz clock, odd/even page 1, 400 lines
    {SEQ, 0x00, 0x03},   // SEQ 00h Reset: both resets off, the sequencer runs
    {SEQ, 0x01, 0x09},   // SEQ 01h Clocking Mode: 8-dot characters, dot clock halved (320 pixels), screen on
    {SEQ, 0x02, 0x0F},   // SEQ 02h Map Mask: all four planes
    {SEQ, 0x03, 0x00},   // SEQ 03h Character Map Select: both fonts from map 0
    {SEQ, 0x04, 0x06},   // SEQ 04h Memory Mode: 256 KiB, odd/even off, no chain 4: planar
    {CRTC, 0x00, 0x2D},  // CRTC 00h Horizontal Total: 50 characters a line (2Dh + 5)
    {CRTC, 0x01, 0x27},  // CRTC 01h Horizontal Display End: 40 characters (320 pixels) shown
    {CRTC, 0x02, 0x28},  // CRTC 02h Start Horizontal Blanking: at character 40
    {CRTC, 0x03, 0x90},  // CRTC 03h End Horizontal Blanking: end 10h (bit 5 in 05h), no skew, 10h/11h readable
    {CRTC, 0x04, 0x2B},  // CRTC 04h Start Horizontal Retrace: at character 43
    {CRTC, 0x05, 0x80},  // CRTC 05h End Horizontal Retrace: end 00h, no skew, blanking end bit 5 set
    {CRTC, 0x06, 0xBF},  // CRTC 06h Vertical Total: 1BFh + 2 = 449 lines a frame
    {CRTC, 0x07, 0x1F},  // CRTC 07h Overflow: bit 8 of total, display end, retrace start, blanking, compare
    {CRTC, 0x08, 0x00},  // CRTC 08h Preset Row Scan: 0, no byte panning
    {CRTC, 0x09, 0xC0},  // CRTC 09h Maximum Scan Line: 1 line a row, doubled (200 rows), compare bit 9
    {CRTC, 0x0A, 0x00},  // CRTC 0Ah Cursor Start: line 0 (graphics shows no cursor)
    {CRTC, 0x0B, 0x00},  // CRTC 0Bh Cursor End: line 0, no skew
    {CRTC, 0x0C, 0x00},  // CRTC 0Ch Start Address High: display starts at 0
    {CRTC, 0x0D, 0x00},  // CRTC 0Dh Start Address Low
    {CRTC, 0x0E, 0x00},  // CRTC 0Eh Cursor Location High: cursor at 0
    {CRTC, 0x0F, 0x00},  // CRTC 0Fh Cursor Location Low
    {CRTC, 0x10, 0x9C},  // CRTC 10h Vertical Retrace Start: line 19Ch
    {CRTC, 0x11, 0x8E},  // CRTC 11h Vertical Retrace End: end 0Eh, vertical interrupt held clear, protect CR0-7
    {CRTC, 0x12, 0x8F},  // CRTC 12h Vertical Display End: 18Fh + 1 = 400 lines shown
    {CRTC, 0x13, 0x14},  // CRTC 13h Offset: 20, so 40 bytes (320 pixels) a row
    {CRTC, 0x14, 0x00},  // CRTC 14h Underline Location: line 0, no double-word addressing
    {CRTC, 0x15, 0x96},  // CRTC 15h Start Vertical Blanking: line 196h
    {CRTC, 0x16, 0xB9},  // CRTC 16h End Vertical Blanking: B9h
    {CRTC, 0x17, 0xE3},  // CRTC 17h Mode Control: sync on, byte mode, wrap at MA15, no CGA/Hercules maps
    {CRTC, 0x18, 0xFF},  // CRTC 18h Line Compare: 3FFh with its bits in 07h and 09h, no split screen
    {GC, 0x00, 0x00},    // GC 00h Set/Reset: 0
    {GC, 0x01, 0x00},    // GC 01h Enable Set/Reset: no plane
    {GC, 0x02, 0x00},    // GC 02h Color Compare: 0
    {GC, 0x03, 0x00},    // GC 03h Data Rotate: no rotation, replace
    {GC, 0x04, 0x00},    // GC 04h Read Map Select: plane 0
    {GC, 0x05, 0x00},    // GC 05h Graphics Mode: write mode 0, read mode 0, no odd/even, planar shift
    {GC, 0x06, 0x05},    // GC 06h Miscellaneous: graphics, no chain odd/even, memory at A0000h (64 KiB)
    {GC, 0x07, 0x0F},    // GC 07h Color Don't Care: all four planes compared
    {GC, 0x08, 0xFF},    // GC 08h Bit Mask: every bit from the CPU
    {ATTR, 0x00, 0x00},  // ATTR 00h Palette 0: black
    {ATTR, 0x01, 0x01},  // ATTR 01h Palette 1: blue
    {ATTR, 0x02, 0x02},  // ATTR 02h Palette 2: green
    {ATTR, 0x03, 0x03},  // ATTR 03h Palette 3: cyan
    {ATTR, 0x04, 0x04},  // ATTR 04h Palette 4: red
    {ATTR, 0x05, 0x05},  // ATTR 05h Palette 5: magenta
    {ATTR, 0x06, 0x06},  // ATTR 06h Palette 6: brown (the CGA table makes 06h brown)
    {ATTR, 0x07, 0x07},  // ATTR 07h Palette 7: light grey
    {ATTR, 0x08, 0x10},  // ATTR 08h Palette 8: dark grey (bit 4 is the CGA intensity)
    {ATTR, 0x09, 0x11},  // ATTR 09h Palette 9: light blue
    {ATTR, 0x0A, 0x12},  // ATTR 0Ah Palette 10: light green
    {ATTR, 0x0B, 0x13},  // ATTR 0Bh Palette 11: light cyan
    {ATTR, 0x0C, 0x14},  // ATTR 0Ch Palette 12: light red
    {ATTR, 0x0D, 0x15},  // ATTR 0Dh Palette 13: light magenta
    {ATTR, 0x0E, 0x16},  // ATTR 0Eh Palette 14: yellow
    {ATTR, 0x0F, 0x17},  // ATTR 0Fh Palette 15: white
    {ATTR, 0x10, 0x01},  // ATTR 10h Mode Control: graphics, no blinking
    {ATTR, 0x11, 0x00},  // ATTR 11h Overscan Color: black border
    {ATTR, 0x12, 0x0F},  // ATTR 12h Color Plane Enable: all four planes
    {ATTR, 0x13, 0x00},  // ATTR 13h Horizontal Pel Panning: no shift
    {ATTR, 0x14, 0x00},  // ATTR 14h Color Select: DAC index bits 6..7 are 0
};

// Mode 12h: 640x480, 16 colours in four planes, 60 Hz.
constexpr RegisterValue MODE_12_REGISTERS[] = {
    {MISC, 0x00, 0xE3},  // Misc Output: colour ports 3Dx, RAM on, 25 MHz clock, odd/even page 1, 480 lines
    {SEQ, 0x00, 0x03},   // SEQ 00h Reset: both resets off, the sequencer runs
    {SEQ, 0x01, 0x01},   // SEQ 01h Clocking Mode: 8-dot characters, full dot clock, screen on
    {SEQ, 0x02, 0x0F},   // SEQ 02h Map Mask: all four planes
    {SEQ, 0x03, 0x00},   // SEQ 03h Character Map Select: both fonts from map 0
    {SEQ, 0x04, 0x06},   // SEQ 04h Memory Mode: 256 KiB, odd/even off, no chain 4: planar
    {CRTC, 0x00, 0x5F},  // CRTC 00h Horizontal Total: 100 characters a line (5Fh + 5)
    {CRTC, 0x01, 0x4F},  // CRTC 01h Horizontal Display End: 80 characters (640 pixels) shown
    {CRTC, 0x02, 0x50},  // CRTC 02h Start Horizontal Blanking: at character 80
    {CRTC, 0x03, 0x82},  // CRTC 03h End Horizontal Blanking: end 02h (bit 5 in 05h), no skew, 10h/11h readable
    {CRTC, 0x04, 0x54},  // CRTC 04h Start Horizontal Retrace: at character 84
    {CRTC, 0x05, 0x80},  // CRTC 05h End Horizontal Retrace: end 00h, no skew, blanking end bit 5 set
    {CRTC, 0x06, 0x0B},  // CRTC 06h Vertical Total: 20Bh + 2 = 525 lines a frame
    {CRTC, 0x07, 0x3E},  // CRTC 07h Overflow: bits 8 of display end, retrace, blanking, compare; total bit 9
    {CRTC, 0x08, 0x00},  // CRTC 08h Preset Row Scan: 0, no byte panning
    {CRTC, 0x09, 0x40},  // CRTC 09h Maximum Scan Line: 1 line a row, no doubling, compare bit 9
    {CRTC, 0x0A, 0x00},  // CRTC 0Ah Cursor Start: line 0 (graphics shows no cursor)
    {CRTC, 0x0B, 0x00},  // CRTC 0Bh Cursor End: line 0, no skew
    {CRTC, 0x0C, 0x00},  // CRTC 0Ch Start Address High: display starts at 0
    {CRTC, 0x0D, 0x00},  // CRTC 0Dh Start Address Low
    {CRTC, 0x0E, 0x00},  // CRTC 0Eh Cursor Location High: cursor at 0
    {CRTC, 0x0F, 0x00},  // CRTC 0Fh Cursor Location Low
    {CRTC, 0x10, 0xEA},  // CRTC 10h Vertical Retrace Start: line 1EAh
    {CRTC, 0x11, 0x8C},  // CRTC 11h Vertical Retrace End: end 0Ch, vertical interrupt held clear, protect CR0-7
    {CRTC, 0x12, 0xDF},  // CRTC 12h Vertical Display End: 1DFh + 1 = 480 lines shown
    {CRTC, 0x13, 0x28},  // CRTC 13h Offset: 40, so 80 bytes (640 pixels) a row
    {CRTC, 0x14, 0x00},  // CRTC 14h Underline Location: line 0, no double-word addressing
    {CRTC, 0x15, 0xE7},  // CRTC 15h Start Vertical Blanking: line 1E7h
    {CRTC, 0x16, 0x04},  // CRTC 16h End Vertical Blanking: 04h
    {CRTC, 0x17, 0xE3},  // CRTC 17h Mode Control: sync on, byte mode, wrap at MA15, no CGA/Hercules maps
    {CRTC, 0x18, 0xFF},  // CRTC 18h Line Compare: 3FFh with its bits in 07h and 09h, no split screen
    {GC, 0x00, 0x00},    // GC 00h Set/Reset: 0
    {GC, 0x01, 0x00},    // GC 01h Enable Set/Reset: no plane
    {GC, 0x02, 0x00},    // GC 02h Color Compare: 0
    {GC, 0x03, 0x00},    // GC 03h Data Rotate: no rotation, replace
    {GC, 0x04, 0x00},    // GC 04h Read Map Select: plane 0
    {GC, 0x05, 0x00},    // GC 05h Graphics Mode: write mode 0, read mode 0, no odd/even, planar shift
    {GC, 0x06, 0x05},    // GC 06h Miscellaneous: graphics, no chain odd/even, memory at A0000h (64 KiB)
    {GC, 0x07, 0x0F},    // GC 07h Color Don't Care: all four planes compared
    {GC, 0x08, 0xFF},    // GC 08h Bit Mask: every bit from the CPU
    {ATTR, 0x00, 0x00},  // ATTR 00h Palette 0: black
    {ATTR, 0x01, 0x01},  // ATTR 01h Palette 1: blue
    {ATTR, 0x02, 0x02},  // ATTR 02h Palette 2: green
    {ATTR, 0x03, 0x03},  // ATTR 03h Palette 3: cyan
    {ATTR, 0x04, 0x04},  // ATTR 04h Palette 4: red
    {ATTR, 0x05, 0x05},  // ATTR 05h Palette 5: magenta
    {ATTR, 0x06, 0x14},  // ATTR 06h Palette 6: brown (EGA colour 14h: red 2/3, green 1/3)
    {ATTR, 0x07, 0x07},  // ATTR 07h Palette 7: light grey
    {ATTR, 0x08, 0x38},  // ATTR 08h Palette 8: dark grey (EGA colours 38h..3Fh: the bright ones)
    {ATTR, 0x09, 0x39},  // ATTR 09h Palette 9: light blue
    {ATTR, 0x0A, 0x3A},  // ATTR 0Ah Palette 10: light green
    {ATTR, 0x0B, 0x3B},  // ATTR 0Bh Palette 11: light cyan
    {ATTR, 0x0C, 0x3C},  // ATTR 0Ch Palette 12: light red
    {ATTR, 0x0D, 0x3D},  // ATTR 0Dh Palette 13: light magenta
    {ATTR, 0x0E, 0x3E},  // ATTR 0Eh Palette 14: yellow
    {ATTR, 0x0F, 0x3F},  // ATTR 0Fh Palette 15: white
    {ATTR, 0x10, 0x01},  // ATTR 10h Mode Control: graphics, no blinking
    {ATTR, 0x11, 0x00},  // ATTR 11h Overscan Color: black border
    {ATTR, 0x12, 0x0F},  // ATTR 12h Color Plane Enable: all four planes
    {ATTR, 0x13, 0x00},  // ATTR 13h Horizontal Pel Panning: no shift
    {ATTR, 0x14, 0x00},  // ATTR 14h Color Select: DAC index bits 6..7 are 0
};

// Mode 13h: 320x200, 256 colours, one byte a pixel through chain 4.
constexpr RegisterValue MODE_13_REGISTERS[] = {
    {MISC, 0x00, 0x63},  // Misc Output: colour ports 3Dx, RAM on, 25 MHz clock, odd/even page 1, 400 lines
    {SEQ, 0x00, 0x03},   // SEQ 00h Reset: both resets off, the sequencer runs
    {SEQ, 0x01, 0x01},   // SEQ 01h Clocking Mode: 8-dot characters, full dot clock, screen on
    {SEQ, 0x02, 0x0F},   // SEQ 02h Map Mask: all four planes
    {SEQ, 0x03, 0x00},   // SEQ 03h Character Map Select: both fonts from map 0
    {SEQ, 0x04, 0x0E},   // SEQ 04h Memory Mode: 256 KiB, odd/even off, chain 4 (offset bits 0-1 pick the plane)
    {CRTC, 0x00, 0x5F},  // CRTC 00h Horizontal Total: 100 characters a line (5Fh + 5)
    {CRTC, 0x01, 0x4F},  // CRTC 01h Horizontal Display End: 80 characters (320 pixels, 4 a character) shown
    {CRTC, 0x02, 0x50},  // CRTC 02h Start Horizontal Blanking: at character 80
    {CRTC, 0x03, 0x82},  // CRTC 03h End Horizontal Blanking: end 02h (bit 5 in 05h), no skew, 10h/11h readable
    {CRTC, 0x04, 0x54},  // CRTC 04h Start Horizontal Retrace: at character 84
    {CRTC, 0x05, 0x80},  // CRTC 05h End Horizontal Retrace: end 00h, no skew, blanking end bit 5 set
    {CRTC, 0x06, 0xBF},  // CRTC 06h Vertical Total: 1BFh + 2 = 449 lines a frame
    {CRTC, 0x07, 0x1F},  // CRTC 07h Overflow: bit 8 of total, display end, retrace start, blanking, compare
    {CRTC, 0x08, 0x00},  // CRTC 08h Preset Row Scan: 0, no byte panning
    {CRTC, 0x09, 0x41},  // CRTC 09h Maximum Scan Line: 2 lines a row (200 rows), compare bit 9
    {CRTC, 0x0A, 0x00},  // CRTC 0Ah Cursor Start: line 0 (graphics shows no cursor)
    {CRTC, 0x0B, 0x00},  // CRTC 0Bh Cursor End: line 0, no skew
    {CRTC, 0x0C, 0x00},  // CRTC 0Ch Start Address High: display starts at 0
    {CRTC, 0x0D, 0x00},  // CRTC 0Dh Start Address Low
    {CRTC, 0x0E, 0x00},  // CRTC 0Eh Cursor Location High: cursor at 0
    {CRTC, 0x0F, 0x00},  // CRTC 0Fh Cursor Location Low
    {CRTC, 0x10, 0x9C},  // CRTC 10h Vertical Retrace Start: line 19Ch
    {CRTC, 0x11, 0x8E},  // CRTC 11h Vertical Retrace End: end 0Eh, vertical interrupt held clear, protect CR0-7
    {CRTC, 0x12, 0x8F},  // CRTC 12h Vertical Display End: 18Fh + 1 = 400 lines shown
    {CRTC, 0x13, 0x28},  // CRTC 13h Offset: 40, so 80 double words (320 pixels) a row
    {CRTC, 0x14, 0x40},  // CRTC 14h Underline Location: line 0, double-word addressing
    {CRTC, 0x15, 0x96},  // CRTC 15h Start Vertical Blanking: line 196h
    {CRTC, 0x16, 0xB9},  // CRTC 16h End Vertical Blanking: B9h
    {CRTC, 0x17, 0xA3},  // CRTC 17h Mode Control: sync on, word mode (double words win), wrap at MA15
    {CRTC, 0x18, 0xFF},  // CRTC 18h Line Compare: 3FFh with its bits in 07h and 09h, no split screen
    {GC, 0x00, 0x00},    // GC 00h Set/Reset: 0
    {GC, 0x01, 0x00},    // GC 01h Enable Set/Reset: no plane
    {GC, 0x02, 0x00},    // GC 02h Color Compare: 0
    {GC, 0x03, 0x00},    // GC 03h Data Rotate: no rotation, replace
    {GC, 0x04, 0x00},    // GC 04h Read Map Select: plane 0
    {GC, 0x05, 0x40},    // GC 05h Graphics Mode: write mode 0, read mode 0, 256-colour shift
    {GC, 0x06, 0x05},    // GC 06h Miscellaneous: graphics, no chain odd/even, memory at A0000h (64 KiB)
    {GC, 0x07, 0x0F},    // GC 07h Color Don't Care: all four planes compared
    {GC, 0x08, 0xFF},    // GC 08h Bit Mask: every bit from the CPU
    {ATTR, 0x00, 0x00},  // ATTR 00h Palette 0: 00h (the palette passes the low four bits as they are)
    {ATTR, 0x01, 0x01},  // ATTR 01h Palette 1: 01h
    {ATTR, 0x02, 0x02},  // ATTR 02h Palette 2: 02h
    {ATTR, 0x03, 0x03},  // ATTR 03h Palette 3: 03h
    {ATTR, 0x04, 0x04},  // ATTR 04h Palette 4: 04h
    {ATTR, 0x05, 0x05},  // ATTR 05h Palette 5: 05h
    {ATTR, 0x06, 0x06},  // ATTR 06h Palette 6: 06h
    {ATTR, 0x07, 0x07},  // ATTR 07h Palette 7: 07h
    {ATTR, 0x08, 0x08},  // ATTR 08h Palette 8: 08h
    {ATTR, 0x09, 0x09},  // ATTR 09h Palette 9: 09h
    {ATTR, 0x0A, 0x0A},  // ATTR 0Ah Palette 10: 0Ah
    {ATTR, 0x0B, 0x0B},  // ATTR 0Bh Palette 11: 0Bh
    {ATTR, 0x0C, 0x0C},  // ATTR 0Ch Palette 12: 0Ch
    {ATTR, 0x0D, 0x0D},  // ATTR 0Dh Palette 13: 0Dh
    {ATTR, 0x0E, 0x0E},  // ATTR 0Eh Palette 14: 0Eh
    {ATTR, 0x0F, 0x0F},  // ATTR 0Fh Palette 15: 0Fh
    {ATTR, 0x10, 0x41},  // ATTR 10h Mode Control: graphics, 8-bit pixels (two dots a pixel)
    {ATTR, 0x11, 0x00},  // ATTR 11h Overscan Color: black border
    {ATTR, 0x12, 0x0F},  // ATTR 12h Color Plane Enable: all four planes
    {ATTR, 0x13, 0x00},  // ATTR 13h Horizontal Pel Panning: no shift
    {ATTR, 0x14, 0x00},  // ATTR 14h Color Select: DAC index bits 6..7 are 0
};

struct ModeTable {
  uint8_t mode;
  std::span<const RegisterValue> registers;
};

constexpr ModeTable MODE_TABLES[] = {
    {MODE_TEXT, MODE_03_REGISTERS},
    {MODE_PLANAR_320X200, MODE_0D_REGISTERS},
    {MODE_PLANAR_640X480, MODE_12_REGISTERS},
    {MODE_256_COLOUR, MODE_13_REGISTERS},
};

// A table names every register a mode set loads exactly once, file by file
// in index order: a slip in the index column stops the build.
constexpr bool names_every_register_once(std::span<const RegisterValue> table) {
  constexpr struct {
    RegisterFile file;
    unsigned count;
  } FILES[] = {{MISC, 1}, {SEQ, 5}, {CRTC, 0x19}, {GC, 9}, {ATTR, 0x15}};
  size_t at = 0;
  for (const auto& f : FILES) {
    for (unsigned index = 0; index < f.count; ++index, ++at) {
      if (at >= table.size() || table[at].file != f.file || table[at].index != index) return false;
    }
  }
  return at == table.size();
}
static_assert(names_every_register_once(MODE_03_REGISTERS));
static_assert(names_every_register_once(MODE_0D_REGISTERS));
static_assert(names_every_register_once(MODE_12_REGISTERS));
static_assert(names_every_register_once(MODE_13_REGISTERS));

const ModeTable* mode_table(uint8_t mode) {
  for (const auto& t : MODE_TABLES)
    if (t.mode == mode) return &t;
  return nullptr;
}

// ---- Default colour tables --------------------------------------------------

using Dac = std::array<uint8_t, DAC_BYTES>;

void set_dac_entry(Dac& dac, int index, uint8_t r, uint8_t g, uint8_t b) {
  const size_t at = static_cast<size_t>(index) * 3;
  dac[at + 0] = r;
  dac[at + 1] = g;
  dac[at + 2] = b;
}

// The EGA's 64 colours (bits 0..2 blue, green, red at 2/3, bits 3..5 the
// same at 1/3), loaded for the 16-colour modes with 350 or more lines.
void load_ega_dac(Dac& dac) {
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary, int secondary) {
      return static_cast<uint8_t>(((i >> primary) & 1) * 42 + ((i >> secondary) & 1) * 21);
    };
    set_dac_entry(dac, i, level(2, 5), level(1, 4), level(0, 3));
  }
}

// The 16 standard colours: black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms.
constexpr uint8_t STANDARD_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The 200-line 16-colour modes: bit 4 of an entry is the intensity, bits
// 0..2 the colour, as the CGA monitor it emulates saw them.
void load_cga_dac(Dac& dac) {
  dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    const int colour = (i & 7) | ((i & 0x10) ? 8 : 0);
    set_dac_entry(dac, i, STANDARD_COLOURS[colour][0], STANDARD_COLOURS[colour][1], STANDARD_COLOURS[colour][2]);
  }
}

// Mode 0x13's table: the 16 standard colours, 16 greys, then 9 rings of 24
// hues (three intensities, each at three saturations), then 8 blacks.
void load_256_colour_dac(Dac& dac) {
  dac.fill(0);
  for (int i = 0; i < 16; ++i)
    set_dac_entry(dac, i, STANDARD_COLOURS[i][0], STANDARD_COLOURS[i][1], STANDARD_COLOURS[i][2]);
  constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set_dac_entry(dac, 16 + i, GREYS[i], GREYS[i], GREYS[i]);
  constexpr int RINGS[9][2] = {{0, 63}, {31, 63}, {45, 63}, {0, 28}, {14, 28}, {20, 28}, {0, 16}, {8, 16}, {11, 16}};
  int index = 32;
  for (const auto& ring : RINGS) {
    const int low = ring[0], high = ring[1];
    uint8_t step[5];
    for (int k = 0; k < 5; ++k) step[k] = static_cast<uint8_t>(low + ((high - low) * k + 2) / 4);
    // Around the wheel: blue, magenta, red, yellow, green, cyan, back to blue.
    for (int h = 0; h < 24; ++h) {
      const int sector = h / 4, k = h % 4;
      uint8_t r, g, b;
      switch (sector) {
        case 0:
          r = step[k], g = step[0], b = step[4];
          break;  // blue -> magenta
        case 1:
          r = step[4], g = step[0], b = step[4 - k];
          break;  // magenta -> red
        case 2:
          r = step[4], g = step[k], b = step[0];
          break;  // red -> yellow
        case 3:
          r = step[4 - k], g = step[4], b = step[0];
          break;  // yellow -> green
        case 4:
          r = step[0], g = step[4], b = step[k];
          break;  // green -> cyan
        default:
          r = step[0], g = step[4 - k], b = step[4];
          break;  // cyan -> blue
      }
      set_dac_entry(dac, index++, r, g, b);
    }
  }
}

// ---- Mode set ---------------------------------------------------------------

// The register file a mode set leaves: every register of the four files
// cleared, then the table's values; the indices, the flip-flop, the latches
// and both DAC positions at 0; the picture on; the mode's colours. (A
// triple half written to the DAC stays pending: the write position is back
// at red, so it is never completed.)
void load_mode_registers(VgaRegisters& v, const ModeTable& table) {
  v.seq.fill(0);
  v.gc.fill(0);
  v.crtc.fill(0);
  v.attr.fill(0);
  for (const RegisterValue& r : table.registers) {
    switch (r.file) {
      case MISC:
        v.misc_output = r.value;
        break;
      case SEQ:
        v.seq[r.index] = r.value;
        break;
      case CRTC:
        v.crtc[r.index] = r.value;
        break;
      case GC:
        v.gc[r.index] = r.value;
        break;
      case ATTR:
        v.attr[r.index] = r.value;
        break;
    }
  }
  v.seq_index = v.gc_index = v.crtc_index = 0;
  v.attr_index = vga::ATTR_PALETTE_SOURCE;  // the BIOS leaves the picture on
  v.attr_expects_data = false;
  v.latch.fill(0);
  v.dac_read_index = v.dac_write_index = 0;
  v.dac_read_component = v.dac_write_component = 0;
  v.dac_last_was_read = false;
  v.pel_mask = 0xFF;
  switch (table.mode) {
    case MODE_256_COLOUR:
      load_256_colour_dac(v.dac);
      break;
    case MODE_PLANAR_320X200:
      load_cga_dac(v.dac);
      break;
    default:
      load_ega_dac(v.dac);
      break;
  }
  v.mode = table.mode;
}

// ---- The write pipeline -----------------------------------------------------

uint8_t rotate_right(uint8_t v, unsigned n) {
  n &= 7;
  return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

// Data Rotate bits 3..4: replace, AND, OR or XOR with the latch.
uint8_t logical_function(uint8_t data_rotate, uint8_t v, uint8_t latch) {
  switch ((data_rotate >> 3) & 3) {
    case 1:
      return v & latch;
    case 2:
      return v | latch;
    case 3:
      return v ^ latch;
    default:
      return v;
  }
}

// Writes one CPU byte to the planes selected, at one plane address.
void write_planes(uint16_t address, unsigned planes, uint8_t data) {
  AdapterState& a = adapter();
  const auto& gc = a.vga.gc;
  const uint8_t bit_mask = gc[vga::GC_BIT_MASK];
  const uint8_t data_rotate = gc[vga::GC_DATA_ROTATE];
  const uint8_t rotated = rotate_right(data, data_rotate);
  const unsigned write_mode = gc[vga::GC_MODE] & GC_MODE_WRITE_MODE;
  for (unsigned p = 0; p < PLANE_COUNT; ++p) {
    if (!(planes & (1u << p))) continue;
    const uint8_t latch = a.vga.latch[p];
    const uint8_t set_reset = ((gc[vga::GC_SET_RESET] >> p) & 1) ? 0xFF : 0x00;
    uint8_t value;
    switch (write_mode) {
      case 0: {
        const bool use_set_reset = (gc[vga::GC_ENABLE_SET_RESET] >> p) & 1;
        value = logical_function(data_rotate, use_set_reset ? set_reset : rotated, latch);
        value = static_cast<uint8_t>((value & bit_mask) | (latch & ~bit_mask));
        break;
      }
      case 1:  // the latches as they are
        value = latch;
        break;
      case 2: {
        value = logical_function(data_rotate, ((data >> p) & 1) ? 0xFF : 0x00, latch);
        value = static_cast<uint8_t>((value & bit_mask) | (latch & ~bit_mask));
        break;
      }
      default: {  // 3: the rotated data, masked, chooses where Set/Reset goes
        const uint8_t mask = rotated & bit_mask;
        value = logical_function(data_rotate, set_reset, latch);
        value = static_cast<uint8_t>((value & mask) | (latch & ~mask));
        break;
      }
    }
    a.store[store_index(p, address)] = value;
  }
}

struct CpuTarget {
  uint16_t address;  // plane address
  unsigned planes;   // planes a write reaches
  unsigned plane;    // plane a read mode 0 read gives
};

// How the sequencer's Memory Mode turns a window offset into plane and address.
CpuTarget decode(uint16_t offset) {
  const VgaRegisters& v = adapter().vga;
  const uint8_t memory_mode = v.seq[vga::SEQ_MEMORY_MODE];
  const unsigned map_mask = v.seq[vga::SEQ_MAP_MASK] & 0x0F;
  if (memory_mode & vga::SEQ_MM_CHAIN4) {
    const unsigned plane = offset & 3;
    return {static_cast<uint16_t>(offset & ~3u), map_mask & (1u << plane), plane};
  }
  if (!(memory_mode & vga::SEQ_MM_ODD_EVEN_OFF)) {
    const unsigned odd = offset & 1;
    return {static_cast<uint16_t>(offset & ~1u), map_mask & (odd ? 0x0Au : 0x05u), (v.gc[vga::GC_READ_MAP] & 2) | odd};
  }
  return {offset, map_mask, v.gc[vga::GC_READ_MAP] & 3u};
}

void load_latches(uint16_t address) {
  AdapterState& a = adapter();
  for (unsigned p = 0; p < PLANE_COUNT; ++p) a.vga.latch[p] = a.store[store_index(p, address)];
}

// Read mode 1: a bit is set where all planes not excluded by Colour Don't
// Care match Colour Compare.
uint8_t colour_compare() {
  const VgaRegisters& v = adapter().vga;
  const uint8_t compare = v.gc[vga::GC_COLOR_COMPARE];
  const uint8_t care = v.gc[vga::GC_COLOR_DONT_CARE];
  uint8_t differ = 0;
  for (unsigned p = 0; p < PLANE_COUNT; ++p) {
    if (!((care >> p) & 1)) continue;
    differ = static_cast<uint8_t>(differ | (v.latch[p] ^ (((compare >> p) & 1) ? 0xFF : 0x00)));
  }
  return static_cast<uint8_t>(~differ);
}

// Write mode 0, no Set/Reset, full Bit Mask, no rotation and the replace
// function: a write stores the CPU byte as it is.
bool plain_write_pipeline(const VgaRegisters& v) {
  const auto& gc = v.gc;
  return (gc[vga::GC_MODE] & GC_MODE_WRITE_MODE) == 0 && (gc[vga::GC_ENABLE_SET_RESET] & 0x0F) == 0 &&
         gc[vga::GC_BIT_MASK] == 0xFF && gc[vga::GC_DATA_ROTATE] == 0;
}

// Chain 4 with all planes and the plain pipeline: a window write is then a
// plain store into the chain-4 run, and a read mode 0 read a plain load.
// Unchained byte addressing (chain 4 and odd/even off) with the plain
// pipeline: a write stores the byte in each enabled plane, a read mode 0
// read gives the Read Map Select plane. Decided when a register changes,
// not per access.
void update_fast_paths() {
  AdapterState& a = adapter();
  const uint8_t memory_mode = a.vga.seq[vga::SEQ_MEMORY_MODE];
  const bool chain4 = memory_mode & vga::SEQ_MM_CHAIN4;
  const bool planar = !chain4 && (memory_mode & vga::SEQ_MM_ODD_EVEN_OFF);
  const bool plain_pipeline = plain_write_pipeline(a.vga);
  const bool read_mode_0 = !(a.vga.gc[vga::GC_MODE] & GC_MODE_READ_MODE);
  a.plain_chain4_writes = chain4 && (a.vga.seq[vga::SEQ_MAP_MASK] & 0x0F) == 0x0F && plain_pipeline;
  a.plain_chain4_reads = chain4 && read_mode_0;
  a.plain_planar_writes = planar && plain_pipeline;
  a.plain_planar_reads = planar && read_mode_0;
}

// ---- Registers --------------------------------------------------------------

// Registers whose change can change the picture.
bool seq_shows(uint8_t index) { return index == vga::SEQ_CLOCKING || index == vga::SEQ_MEMORY_MODE; }
bool gc_shows(uint8_t index) { return index == vga::GC_MODE || index == vga::GC_MISC; }

// Registers the fast paths of the window depend on.
bool seq_shapes_access(uint8_t index) { return index == vga::SEQ_MAP_MASK || index == vga::SEQ_MEMORY_MODE; }
bool gc_shapes_access(uint8_t index) {
  return index == vga::GC_ENABLE_SET_RESET || index == vga::GC_DATA_ROTATE || index == vga::GC_MODE ||
         index == vga::GC_BIT_MASK;
}

void set_register(uint8_t& reg, uint8_t value, bool shows) {
  if (reg != value && shows) ++adapter().generation;
  reg = value;
}

// A write to the sequencer's or the graphics controller's data port, at
// the index last written.
void seq_data_write(uint8_t value) {
  VgaRegisters& v = adapter().vga;
  const uint8_t index = v.seq_index & 7;
  set_register(v.seq[index], value, seq_shows(index));
  if (seq_shapes_access(index)) update_fast_paths();
}
void gc_data_write(uint8_t value) {
  VgaRegisters& v = adapter().vga;
  const uint8_t index = v.gc_index & 0x0F;
  set_register(v.gc[index], value, gc_shows(index));
  if (gc_shapes_access(index)) update_fast_paths();
}

void attr_write(uint8_t value) {
  AdapterState& a = adapter();
  VgaRegisters& v = a.vga;
  if (!v.attr_expects_data) {
    if ((value ^ v.attr_index) & vga::ATTR_PALETTE_SOURCE) ++a.generation;
    v.attr_index = value & 0x3F;
  } else {
    const uint8_t index = v.attr_index & ATTR_INDEX_MASK;
    if (index == vga::ATTR_PEL_PANNING) before_scroll_register_write();
    if (index <= vga::ATTR_COLOR_SELECT) set_register(v.attr[index], value, true);
  }
  v.attr_expects_data = !v.attr_expects_data;
}

void dac_data_write(uint8_t value) {
  AdapterState& a = adapter();
  VgaRegisters& v = a.vga;
  v.dac_pending[v.dac_write_component] = value & 0x3F;  // the DAC keeps 6 bits
  if (++v.dac_write_component == 3) {
    std::memcpy(&v.dac[size_t{v.dac_write_index} * 3], v.dac_pending.data(), 3);
    v.dac_write_component = 0;
    ++v.dac_write_index;  // wraps after entry 255
    ++a.generation;
  }
}

uint8_t dac_data_read() {
  VgaRegisters& v = adapter().vga;
  const uint8_t value = v.dac[size_t{v.dac_read_index} * 3 + v.dac_read_component];
  if (++v.dac_read_component == 3) {
    v.dac_read_component = 0;
    ++v.dac_read_index;
  }
  return value;
}

}  // namespace

// ---- Window access ----------------------------------------------------------

uint8_t window_read(uint16_t offset) {
  AdapterState& a = adapter();
  if (a.plain_chain4_reads) {
    // Chain 4: the quad at offset & ~3 is the four planes' bytes, in order.
    const uint16_t quad = static_cast<uint16_t>(offset & ~3u);
    std::memcpy(a.vga.latch.data(), a.store + quad, PLANE_COUNT);
    return a.store[offset];
  }
  if (a.plain_planar_reads) {
    load_latches(offset);
    return a.vga.latch[a.vga.gc[vga::GC_READ_MAP] & 3u];
  }
  const CpuTarget target = decode(offset);
  load_latches(target.address);
  if (a.vga.gc[vga::GC_MODE] & GC_MODE_READ_MODE) return colour_compare();
  return a.vga.latch[target.plane];
}

void window_write_through_planes(uint16_t offset, uint8_t value) {
  AdapterState& a = adapter();
  if (a.plain_planar_writes) {
    for (unsigned planes = a.vga.seq[vga::SEQ_MAP_MASK] & 0x0Fu; planes != 0; planes &= planes - 1)
      a.store[store_index(static_cast<unsigned>(__builtin_ctz(planes)), offset)] = value;
    ++a.generation;
    return;
  }
  const CpuTarget target = decode(offset);
  write_planes(target.address, target.planes, value);
  ++a.generation;
}

void window_read_run(uint16_t offset, uint8_t* dst, size_t n) {
  if (n == 0) return;
  if (adapter().plain_chain4_reads) {
    // In chain 4 CPU offset o is store byte o; the latches hold the last read's quad.
    std::memcpy(dst, adapter().store + offset, n);
    load_latches(static_cast<uint16_t>((offset + n - 1) & ~size_t{3}));
    return;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = window_read(static_cast<uint16_t>(offset + i));
}

void window_write_run(uint16_t offset, const uint8_t* src, size_t n) {
  if (n == 0) return;
  AdapterState& a = adapter();
  if (a.plain_chain4_writes) {
    std::memcpy(a.store + offset, src, n);
    ++a.generation;
    return;
  }
  for (size_t i = 0; i < n; ++i) window_write(static_cast<uint16_t>(offset + i), src[i]);
}

// ---- Ports ------------------------------------------------------------------

void adapter_out(uint16_t port, uint8_t value) {
  VgaRegisters& v = adapter().vga;
  switch (port) {
    case vga::ATTR_PORT:
      attr_write(value);
      break;
    case vga::MISC_OUTPUT_WRITE:
      set_register(v.misc_output, value, true);
      break;
    case vga::SEQ_INDEX:
      v.seq_index = value;
      break;
    case vga::SEQ_DATA:
      seq_data_write(value);
      break;
    case vga::DAC_PEL_MASK:
      set_register(v.pel_mask, value, true);
      break;
    case vga::DAC_READ_INDEX:
      v.dac_read_index = value;
      v.dac_read_component = 0;
      v.dac_last_was_read = true;
      break;
    case vga::DAC_WRITE_INDEX:
      v.dac_write_index = value;
      v.dac_write_component = 0;
      v.dac_last_was_read = false;
      break;
    case vga::DAC_DATA:
      dac_data_write(value);
      break;
    case vga::GC_INDEX:
      v.gc_index = value;
      break;
    case vga::GC_DATA:
      gc_data_write(value);
      break;
    case vga::CRTC_INDEX:
      v.crtc_index = value;
      break;
    case vga::CRTC_DATA: {
      const uint8_t index = v.crtc_index & 0x1F;
      if (index == vga::CRTC_START_HIGH || index == vga::CRTC_START_LOW) before_scroll_register_write();
      set_register(v.crtc[index], value, true);
      break;
    }
    default:
      break;  // nothing answers
  }
}

// The index/data pairs programs write per pixel go straight to their
// register; every other port pair as two byte writes.
void adapter_out_word(uint16_t port, uint16_t value) {
  const auto low = static_cast<uint8_t>(value), high = static_cast<uint8_t>(value >> 8);
  switch (port) {
    case vga::SEQ_INDEX:
      adapter().vga.seq_index = low;
      seq_data_write(high);
      break;
    case vga::GC_INDEX:
      adapter().vga.gc_index = low;
      gc_data_write(high);
      break;
    default:
      adapter_out(port, low);
      adapter_out(static_cast<uint16_t>(port + 1), high);
      break;
  }
}

// Each entry as its index write and three data writes leave it: the entry
// set (six bits a component), the triple pending, the write position one
// past the entry and the picture moved on once an entry.
void dac_write_entries(std::span<const DacEntryWrite> entries) {
  AdapterState& a = adapter();
  VgaRegisters& v = a.vga;
  for (const DacEntryWrite& e : entries) {
    uint8_t* entry = &v.dac[size_t{e.index} * 3];
    entry[0] = e.red & 0x3F;
    entry[1] = e.green & 0x3F;
    entry[2] = e.blue & 0x3F;
  }
  const DacEntryWrite& last = entries.back();
  v.dac_pending = {static_cast<uint8_t>(last.red & 0x3F), static_cast<uint8_t>(last.green & 0x3F),
                   static_cast<uint8_t>(last.blue & 0x3F)};
  v.dac_write_index = static_cast<uint8_t>(last.index + 1);  // wraps after entry 255
  v.dac_write_component = 0;
  v.dac_last_was_read = false;
  a.generation += entries.size();
}

uint8_t adapter_in(uint16_t port) {
  const VgaRegisters& v = adapter().vga;
  switch (port) {
    case vga::ATTR_PORT:
      return v.attr_index;
    case vga::ATTR_DATA_READ: {
      const uint8_t index = v.attr_index & ATTR_INDEX_MASK;
      return index <= vga::ATTR_COLOR_SELECT ? v.attr[index] : 0;
    }
    case vga::INPUT_STATUS_0:
      return 0;
    case vga::SEQ_INDEX:
      return v.seq_index;
    case vga::SEQ_DATA:
      return v.seq[v.seq_index & 7];
    case vga::DAC_PEL_MASK:
      return v.pel_mask;
    case vga::DAC_READ_INDEX:
      return v.dac_last_was_read ? 0x03 : 0x00;
    case vga::DAC_WRITE_INDEX:
      return v.dac_write_index;
    case vga::DAC_DATA:
      return dac_data_read();
    case vga::MISC_OUTPUT_READ:
      return v.misc_output;
    case vga::GC_INDEX:
      return v.gc_index;
    case vga::GC_DATA:
      return v.gc[v.gc_index & 0x0F];
    case vga::CRTC_INDEX:
      return v.crtc_index;
    case vga::CRTC_DATA:
      return v.crtc[v.crtc_index & 0x1F];
    default:
      return 0xFF;  // an open bus
  }
}

// ---- Mode set ---------------------------------------------------------------

bool adapter_set_mode(uint8_t mode, bool clear_memory) {
  const ModeTable* table = mode_table(mode);
  if (!table) return false;
  AdapterState& a = adapter();
  load_mode_registers(a.vga, *table);
  if (clear_memory) std::memset(a.store, 0, sizeof a.store);
  reset_start_latch();
  update_fast_paths();
  ++a.generation;
  return true;
}

// The power-on registers come from the same table and loader as a mode set
// (the video BIOS sets mode 03h at start-up).
VgaRegisters power_on_registers() noexcept {
  VgaRegisters v;
  load_mode_registers(v, *mode_table(MODE_TEXT));
  return v;
}

}  // namespace pc::detail

namespace pc {

const VgaRegisters& vga_registers() { return detail::g_machine.adapter.vga; }

uint8_t plane_byte(unsigned plane, uint16_t address) {
  return detail::g_machine.adapter.store[detail::store_index(plane & 3, address)];
}

void set_plane_byte(unsigned plane, uint16_t address, uint8_t value) {
  detail::AdapterState& a = detail::g_machine.adapter;
  a.store[detail::store_index(plane & 3, address)] = value;
  ++a.generation;
}

uint16_t crtc_start_address() {
  const auto& crtc = detail::g_machine.adapter.vga.crtc;
  return static_cast<uint16_t>((crtc[vga::CRTC_START_HIGH] << 8) | crtc[vga::CRTC_START_LOW]);
}

}  // namespace pc

}  // namespace dosgfx
