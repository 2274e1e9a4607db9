// vga.cpp - the stand-in VGA adapter: register files behind their ports,
// the DAC, four planes of display memory with the CPU-side addressing and
// write pipeline (chain 4, odd/even, unchained; write modes 0..3 with
// rotate, logical function, Set/Reset, Bit Mask and latches; read modes 0
// and 1), and the register sets of the BIOS modes.
//
// Depends on: nothing above platform/. Not modelled: CRTC register write
// protection, the monochrome port range 0x3B4/0x3BA, display memory at
// 0xB0000..0xBFFFF (text memory; the text mode shows no picture here).

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/services.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"

namespace dosgfx {

namespace pc::detail {

// ---- Module state -----------------------------------------------------------

VgaRegisters g_vga;                         // every adapter register
uint8_t g_store[PLANE_COUNT * PLANE_SIZE];  // the 256 KiB, chain-4 run first
uint64_t g_generation = 1;                  // moves whenever the picture can change
bool g_plain_chain4_writes = false;         // window writes are plain stores (see update_fast_paths)
bool g_plain_chain4_reads = false;          // window reads are plain loads
bool g_plain_planar_writes = false;         // unchained window writes store the data in the enabled planes
bool g_plain_planar_reads = false;          // unchained window reads give the Read Map Select plane

namespace {

constexpr uint16_t MISC_OUTPUT_WRITE = 0x3C2;  // Miscellaneous Output, write
constexpr uint16_t INPUT_STATUS_0 = 0x3C2;     // Input Status 0, read
constexpr uint16_t DAC_PEL_MASK = 0x3C6;       // DAC pixel mask
constexpr uint16_t MISC_OUTPUT_READ = 0x3CC;   // Miscellaneous Output, read

constexpr uint8_t GC_MODE_WRITE_MODE = 0x03;  // Graphics Mode bits 0..1: write mode
constexpr uint8_t GC_MODE_READ_MODE = 0x08;   // Graphics Mode bit 3: read mode 1 (colour compare)
constexpr uint8_t ATTR_INDEX_MASK = 0x1F;     // attribute register number within the index byte

// ---- Register sets of the BIOS modes ----------------------------------------

struct ModeRegisters {
  uint8_t mode;
  uint8_t misc_output;
  uint8_t seq[5];
  uint8_t crtc[25];
  uint8_t gc[9];
  uint8_t attr[21];
};

// The standard VGA values for the modes this adapter offers.
constexpr ModeRegisters MODE_TABLES[] = {
    {MODE_TEXT,
     0x67,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00}},
    {MODE_PLANAR_320X200,
     0x63,
     {0x03, 0x09, 0x0F, 0x00, 0x06},
     {0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12,
      0x13, 0x14, 0x15, 0x16, 0x17, 0x01, 0x00, 0x0F, 0x00, 0x00}},
    {MODE_PLANAR_640X480,
     0xE3,
     {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00}},
    {MODE_256_COLOUR,
     0x63,
     {0x03, 0x01, 0x0F, 0x00, 0x0E},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
      0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00}},
};

// ---- Default colour tables --------------------------------------------------

void set_dac_entry(int index, uint8_t r, uint8_t g, uint8_t b) {
  const size_t at = static_cast<size_t>(index) * 3;
  g_vga.dac[at + 0] = r;
  g_vga.dac[at + 1] = g;
  g_vga.dac[at + 2] = b;
}

// The EGA's 64 colours (bits 0..2 blue, green, red at 2/3, bits 3..5 the
// same at 1/3), loaded for the 16-colour modes with 350 or more lines.
void load_ega_dac() {
  g_vga.dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int primary, int secondary) {
      return static_cast<uint8_t>(((i >> primary) & 1) * 42 + ((i >> secondary) & 1) * 21);
    };
    set_dac_entry(i, level(2, 5), level(1, 4), level(0, 3));
  }
}

// The 16 standard colours: black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms.
constexpr uint8_t STANDARD_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

// The 200-line 16-colour modes: bit 4 of an entry is the intensity, bits
// 0..2 the colour, as the CGA monitor it emulates saw them.
void load_cga_dac() {
  g_vga.dac.fill(0);
  for (int i = 0; i < 64; ++i) {
    const int colour = (i & 7) | ((i & 0x10) ? 8 : 0);
    set_dac_entry(i, STANDARD_COLOURS[colour][0], STANDARD_COLOURS[colour][1], STANDARD_COLOURS[colour][2]);
  }
}

// Mode 0x13's table: the 16 standard colours, 16 greys, then 9 rings of 24
// hues (three intensities, each at three saturations), then 8 blacks.
void load_256_colour_dac() {
  g_vga.dac.fill(0);
  for (int i = 0; i < 16; ++i) set_dac_entry(i, STANDARD_COLOURS[i][0], STANDARD_COLOURS[i][1], STANDARD_COLOURS[i][2]);
  constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set_dac_entry(16 + i, GREYS[i], GREYS[i], GREYS[i]);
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
      set_dac_entry(index++, r, g, b);
    }
  }
}

// ---- The write pipeline -----------------------------------------------------

uint8_t rotate_right(uint8_t v, unsigned n) {
  n &= 7;
  return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}

// Data Rotate bits 3..4: replace, AND, OR or XOR with the latch.
uint8_t logical_function(uint8_t v, uint8_t latch) {
  switch ((g_vga.gc[vga::GC_DATA_ROTATE] >> 3) & 3) {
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
  const auto& gc = g_vga.gc;
  const uint8_t bit_mask = gc[vga::GC_BIT_MASK];
  const uint8_t rotated = rotate_right(data, gc[vga::GC_DATA_ROTATE]);
  const unsigned write_mode = gc[vga::GC_MODE] & GC_MODE_WRITE_MODE;
  for (unsigned p = 0; p < PLANE_COUNT; ++p) {
    if (!(planes & (1u << p))) continue;
    const uint8_t latch = g_vga.latch[p];
    const uint8_t set_reset = ((gc[vga::GC_SET_RESET] >> p) & 1) ? 0xFF : 0x00;
    uint8_t value;
    switch (write_mode) {
      case 0: {
        const bool use_set_reset = (gc[vga::GC_ENABLE_SET_RESET] >> p) & 1;
        value = logical_function(use_set_reset ? set_reset : rotated, latch);
        value = static_cast<uint8_t>((value & bit_mask) | (latch & ~bit_mask));
        break;
      }
      case 1:  // the latches as they are
        value = latch;
        break;
      case 2: {
        value = logical_function(((data >> p) & 1) ? 0xFF : 0x00, latch);
        value = static_cast<uint8_t>((value & bit_mask) | (latch & ~bit_mask));
        break;
      }
      default: {  // 3: the rotated data, masked, chooses where Set/Reset goes
        const uint8_t mask = rotated & bit_mask;
        value = logical_function(set_reset, latch);
        value = static_cast<uint8_t>((value & mask) | (latch & ~mask));
        break;
      }
    }
    g_store[store_index(p, address)] = value;
  }
}

struct CpuTarget {
  uint16_t address;  // plane address
  unsigned planes;   // planes a write reaches
  unsigned plane;    // plane a read mode 0 read gives
};

// How the sequencer's Memory Mode turns a window offset into plane and address.
CpuTarget decode(uint16_t offset) {
  const uint8_t memory_mode = g_vga.seq[vga::SEQ_MEMORY_MODE];
  const unsigned map_mask = g_vga.seq[vga::SEQ_MAP_MASK] & 0x0F;
  if (memory_mode & vga::SEQ_MM_CHAIN4) {
    const unsigned plane = offset & 3;
    return {static_cast<uint16_t>(offset & ~3u), map_mask & (1u << plane), plane};
  }
  if (!(memory_mode & vga::SEQ_MM_ODD_EVEN_OFF)) {
    const unsigned odd = offset & 1;
    return {static_cast<uint16_t>(offset & ~1u), map_mask & (odd ? 0x0Au : 0x05u),
            (g_vga.gc[vga::GC_READ_MAP] & 2) | odd};
  }
  return {offset, map_mask, g_vga.gc[vga::GC_READ_MAP] & 3u};
}

void load_latches(uint16_t address) {
  for (unsigned p = 0; p < PLANE_COUNT; ++p) g_vga.latch[p] = g_store[store_index(p, address)];
}

// Read mode 1: a bit is set where all planes not excluded by Colour Don't
// Care match Colour Compare.
uint8_t colour_compare() {
  const uint8_t compare = g_vga.gc[vga::GC_COLOR_COMPARE];
  const uint8_t care = g_vga.gc[vga::GC_COLOR_DONT_CARE];
  uint8_t differ = 0;
  for (unsigned p = 0; p < PLANE_COUNT; ++p) {
    if (!((care >> p) & 1)) continue;
    differ = static_cast<uint8_t>(differ | (g_vga.latch[p] ^ (((compare >> p) & 1) ? 0xFF : 0x00)));
  }
  return static_cast<uint8_t>(~differ);
}

// Write mode 0, no Set/Reset, full Bit Mask, no rotation and the replace
// function: a write stores the CPU byte as it is.
bool plain_write_pipeline() {
  const auto& gc = g_vga.gc;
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
  const uint8_t memory_mode = g_vga.seq[vga::SEQ_MEMORY_MODE];
  const bool chain4 = memory_mode & vga::SEQ_MM_CHAIN4;
  const bool planar = !chain4 && (memory_mode & vga::SEQ_MM_ODD_EVEN_OFF);
  const bool plain_pipeline = plain_write_pipeline();
  const bool read_mode_0 = !(g_vga.gc[vga::GC_MODE] & GC_MODE_READ_MODE);
  g_plain_chain4_writes = chain4 && (g_vga.seq[vga::SEQ_MAP_MASK] & 0x0F) == 0x0F && plain_pipeline;
  g_plain_chain4_reads = chain4 && read_mode_0;
  g_plain_planar_writes = planar && plain_pipeline;
  g_plain_planar_reads = planar && read_mode_0;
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
  if (reg != value && shows) ++g_generation;
  reg = value;
}

// A write to the sequencer's or the graphics controller's data port, at
// the index last written.
void seq_data_write(uint8_t value) {
  const uint8_t index = g_vga.seq_index & 7;
  set_register(g_vga.seq[index], value, seq_shows(index));
  if (seq_shapes_access(index)) update_fast_paths();
}
void gc_data_write(uint8_t value) {
  const uint8_t index = g_vga.gc_index & 0x0F;
  set_register(g_vga.gc[index], value, gc_shows(index));
  if (gc_shapes_access(index)) update_fast_paths();
}

void attr_write(uint8_t value) {
  if (!g_vga.attr_expects_data) {
    if ((value ^ g_vga.attr_index) & vga::ATTR_PALETTE_SOURCE) ++g_generation;
    g_vga.attr_index = value & 0x3F;
  } else {
    const uint8_t index = g_vga.attr_index & ATTR_INDEX_MASK;
    if (index == vga::ATTR_PEL_PANNING) before_scroll_register_write();
    if (index <= vga::ATTR_COLOR_SELECT) set_register(g_vga.attr[index], value, true);
  }
  g_vga.attr_expects_data = !g_vga.attr_expects_data;
}

void dac_data_write(uint8_t value) {
  g_vga.dac_pending[g_vga.dac_write_component] = value & 0x3F;  // the DAC keeps 6 bits
  if (++g_vga.dac_write_component == 3) {
    std::memcpy(&g_vga.dac[size_t{g_vga.dac_write_index} * 3], g_vga.dac_pending.data(), 3);
    g_vga.dac_write_component = 0;
    ++g_vga.dac_write_index;  // wraps after entry 255
    ++g_generation;
  }
}

uint8_t dac_data_read() {
  const uint8_t value = g_vga.dac[size_t{g_vga.dac_read_index} * 3 + g_vga.dac_read_component];
  if (++g_vga.dac_read_component == 3) {
    g_vga.dac_read_component = 0;
    ++g_vga.dac_read_index;
  }
  return value;
}

}  // namespace

// ---- Window access ----------------------------------------------------------

uint8_t window_read(uint16_t offset) {
  if (g_plain_chain4_reads) {
    // Chain 4: the quad at offset & ~3 is the four planes' bytes, in order.
    const uint16_t quad = static_cast<uint16_t>(offset & ~3u);
    std::memcpy(g_vga.latch.data(), g_store + quad, PLANE_COUNT);
    return g_store[offset];
  }
  if (g_plain_planar_reads) {
    load_latches(offset);
    return g_vga.latch[g_vga.gc[vga::GC_READ_MAP] & 3u];
  }
  const CpuTarget target = decode(offset);
  load_latches(target.address);
  if (g_vga.gc[vga::GC_MODE] & GC_MODE_READ_MODE) return colour_compare();
  return g_vga.latch[target.plane];
}

void window_write_through_planes(uint16_t offset, uint8_t value) {
  if (g_plain_planar_writes) {
    for (unsigned planes = g_vga.seq[vga::SEQ_MAP_MASK] & 0x0Fu; planes != 0; planes &= planes - 1)
      g_store[store_index(static_cast<unsigned>(__builtin_ctz(planes)), offset)] = value;
    ++g_generation;
    return;
  }
  const CpuTarget target = decode(offset);
  write_planes(target.address, target.planes, value);
  ++g_generation;
}

void window_read_run(uint16_t offset, uint8_t* dst, size_t n) {
  if (n == 0) return;
  if (g_plain_chain4_reads) {
    // In chain 4 CPU offset o is store byte o; the latches hold the last read's quad.
    std::memcpy(dst, g_store + offset, n);
    load_latches(static_cast<uint16_t>((offset + n - 1) & ~size_t{3}));
    return;
  }
  for (size_t i = 0; i < n; ++i) dst[i] = window_read(static_cast<uint16_t>(offset + i));
}

void window_write_run(uint16_t offset, const uint8_t* src, size_t n) {
  if (n == 0) return;
  if (g_plain_chain4_writes) {
    std::memcpy(g_store + offset, src, n);
    ++g_generation;
    return;
  }
  for (size_t i = 0; i < n; ++i) window_write(static_cast<uint16_t>(offset + i), src[i]);
}

// ---- Ports ------------------------------------------------------------------

void adapter_out(uint16_t port, uint8_t value) {
  auto& v = g_vga;
  switch (port) {
    case vga::ATTR_PORT:
      attr_write(value);
      break;
    case MISC_OUTPUT_WRITE:
      set_register(v.misc_output, value, true);
      break;
    case vga::SEQ_INDEX:
      v.seq_index = value;
      break;
    case vga::SEQ_DATA:
      seq_data_write(value);
      break;
    case DAC_PEL_MASK:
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
      g_vga.seq_index = low;
      seq_data_write(high);
      break;
    case vga::GC_INDEX:
      g_vga.gc_index = low;
      gc_data_write(high);
      break;
    default:
      adapter_out(port, low);
      adapter_out(static_cast<uint16_t>(port + 1), high);
      break;
  }
}

uint8_t adapter_in(uint16_t port) {
  auto& v = g_vga;
  switch (port) {
    case vga::ATTR_PORT:
      return v.attr_index;
    case vga::ATTR_DATA_READ: {
      const uint8_t index = v.attr_index & ATTR_INDEX_MASK;
      return index <= vga::ATTR_COLOR_SELECT ? v.attr[index] : 0;
    }
    case INPUT_STATUS_0:
      return 0;
    case vga::SEQ_INDEX:
      return v.seq_index;
    case vga::SEQ_DATA:
      return v.seq[v.seq_index & 7];
    case DAC_PEL_MASK:
      return v.pel_mask;
    case vga::DAC_READ_INDEX:
      return v.dac_last_was_read ? 0x03 : 0x00;
    case vga::DAC_WRITE_INDEX:
      return v.dac_write_index;
    case vga::DAC_DATA:
      return dac_data_read();
    case MISC_OUTPUT_READ:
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
  const ModeRegisters* table = nullptr;
  for (const auto& t : MODE_TABLES)
    if (t.mode == mode) table = &t;
  if (!table) return false;

  auto& v = g_vga;
  v.seq.fill(0);
  v.gc.fill(0);
  v.crtc.fill(0);
  v.attr.fill(0);
  v.misc_output = table->misc_output;
  std::copy(std::begin(table->seq), std::end(table->seq), v.seq.begin());
  std::copy(std::begin(table->crtc), std::end(table->crtc), v.crtc.begin());
  std::copy(std::begin(table->gc), std::end(table->gc), v.gc.begin());
  std::copy(std::begin(table->attr), std::end(table->attr), v.attr.begin());
  v.seq_index = v.gc_index = v.crtc_index = 0;
  v.attr_index = vga::ATTR_PALETTE_SOURCE;  // the BIOS leaves the picture on
  v.attr_expects_data = false;
  v.latch.fill(0);
  v.dac_read_index = v.dac_write_index = 0;
  v.dac_read_component = v.dac_write_component = 0;
  v.dac_last_was_read = false;
  v.pel_mask = 0xFF;
  switch (mode) {
    case MODE_256_COLOUR:
      load_256_colour_dac();
      break;
    case MODE_PLANAR_320X200:
      load_cga_dac();
      break;
    default:
      load_ega_dac();
      break;
  }
  if (clear_memory) std::memset(g_store, 0, sizeof g_store);
  reset_start_latch();
  v.mode = mode;
  update_fast_paths();
  ++g_generation;
  return true;
}

void adapter_power_on() { adapter_set_mode(MODE_TEXT, true); }

namespace {
// The adapter is in its power-on state before any code runs.
const bool g_powered_on = (adapter_power_on(), true);
}  // namespace

}  // namespace pc::detail

namespace pc {

const VgaRegisters& vga_registers() { return detail::g_vga; }

uint8_t plane_byte(unsigned plane, uint16_t address) {
  return detail::g_store[detail::store_index(plane & 3, address)];
}

void set_plane_byte(unsigned plane, uint16_t address, uint8_t value) {
  detail::g_store[detail::store_index(plane & 3, address)] = value;
  ++detail::g_generation;
}

uint16_t crtc_start_address() {
  const auto& crtc = detail::g_vga.crtc;
  return static_cast<uint16_t>((crtc[vga::CRTC_START_HIGH] << 8) | crtc[vga::CRTC_START_LOW]);
}

}  // namespace pc

}  // namespace dosgfx
