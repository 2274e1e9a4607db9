// picture_file.cpp - picture files: the shower that puts a file straight on
// the screen, the five loaders, the show operations and picture blocks.
//
// Depends on the linear and unchained transfers, draw_sprite and its
// unchained twin, set_palette, the DAC ports, display memory (for
// picture_target), the unbuffered file measure (platform/dosfile.h) and
// the C library's buffered files.
//
// Every file is untrusted. Lengths are size_t and checked against what the
// file and the destination block hold before a byte is read; a Sprite
// header is checked against the bytes behind it before it is drawn or
// handed out. Where a check fails the operation behaves as for a file it
// cannot use: the shower returns with nothing changed, a loader returns null.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dosgfx/gfx/display.h>
#include <dosgfx/gfx/palette.h>
#include <dosgfx/gfx/picture_file.h>
#include <dosgfx/gfx/sprite.h>
#include <dosgfx/platform/dac.h>
#include <dosgfx/platform/dosfile.h>
#include <dosgfx/platform/machine.h>
#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>
#include <dosgfx/raster/linear.h>
#include <dosgfx/raster/unchained.h>

namespace dosgfx {

namespace {

constexpr int EXIT_UNMEASURABLE = 255;  // show_picture_file's exit status for a file it cannot measure
constexpr size_t EXTENSION_CHARS = 3;   // characters of the path that choose the format

// Loads the DAC entry by entry from the next 768 bytes of file, three
// single-byte reads per entry. A file that ends early stops the load at the
// first entry it cannot complete, so no entry gets a made-up colour.
void load_dac_from(std::FILE* file) {
  for (size_t entry = 0; entry < pc::DAC_ENTRIES; ++entry) {
    int rgb[3];
    for (int& component : rgb) component = std::fgetc(file);
    if (rgb[0] == EOF || rgb[1] == EOF || rgb[2] == EOF) return;
    pc::outb(vga::DAC_WRITE_INDEX, static_cast<uint8_t>(entry));
    for (int component : rgb) pc::outb(vga::DAC_DATA, static_cast<uint8_t>(component));
  }
}

// Reads up to 64000 bytes of file to picture_target, a segment:offset
// address, through the PC's memory; short files write only what they hold.
// The pixels pass through a block in static storage, so showing a picture
// allocates nothing and cannot fail for want of memory.
void read_picture_to_target(std::FILE* file) {
  static uint8_t pixels[TSC_SIZE];
  const size_t got = std::fread(pixels, 1, sizeof pixels, file);
  pc::write_bytes(picture_target.segment, picture_target.offset, pixels, got);
}

// Reads the Sprite of a TIM or TPI file (its first sprite_bytes bytes) into
// sprite_load_buffer and leaves the file just past it. Refuses (false,
// nothing read into the buffer) when no buffer is set, the bytes do not fit
// it or a 16-bit read, or the header promises more pixels than they hold.
bool read_sprite_to_load_buffer(std::FILE* file, size_t sprite_bytes) {
  if (sprite_load_buffer == nullptr) return false;
  if (sprite_bytes < SPRITE_HEADER_SIZE || sprite_bytes > PICTURE_FILE_MAX || sprite_bytes > sprite_load_buffer_size) {
    return false;
  }
  uint8_t header[SPRITE_HEADER_SIZE];
  if (std::fread(header, 1, sizeof header, file) != sizeof header) return false;
  if (sprite_record_bytes(header) > sprite_bytes) return false;
  if (std::fseek(file, 0, SEEK_SET) != 0) return false;
  const size_t got = std::fread(sprite_load_buffer, 1, sprite_bytes, file);
  // The header must be the one just checked; a file changed under us is not drawn.
  return got >= SPRITE_HEADER_SIZE && std::memcmp(sprite_load_buffer, header, sizeof header) == 0;
}

// Builds base + extension in an 82-byte name; false when base has more
// than 77 characters (or is null), so the name can never overflow.
bool build_name(char (&name)[PICTURE_NAME_BUFFER], const char* base, const char* extension) {
  if (base == nullptr) return false;
  const size_t length = strnlen(base, PICTURE_BASE_NAME_MAX + 1);
  if (length > PICTURE_BASE_NAME_MAX) return false;
  std::memcpy(name, base, length);
  std::memcpy(name + length, extension, std::strlen(extension) + 1);
  return true;
}

// A zero-filled far-heap block, so a block returned unfilled holds zeros.
uint8_t* new_block(size_t bytes) { return static_cast<uint8_t*>(std::calloc(bytes, 1)); }

// Reads up to bytes of the file name into block with one read, if it opens.
void fill_block(const char* name, uint8_t* block, size_t bytes) {
  std::FILE* file = pc::dos_fopen(name, "rb");
  if (file == nullptr) return;
  (void)std::fread(block, 1, bytes, file);
  std::fclose(file);
}

// The length of name as the unbuffered measure gives it, in size_t; false
// for a file that cannot be measured, is empty or exceeds 65535 bytes.
bool measure(const char* name, size_t& length) {
  const int32_t measured = pc::file_length(name);
  if (measured <= 0 || static_cast<size_t>(measured) > PICTURE_FILE_MAX) return false;
  length = static_cast<size_t>(measured);
  return true;
}

}  // namespace

// The first of the three characters must be T, the third chooses and the
// second must match it.
PictureFileFormat picture_file_format(const char* path) {
  const size_t length = path == nullptr ? 0 : std::strlen(path);
  if (length < EXTENSION_CHARS) return PictureFileFormat::NONE;
  char ext[EXTENSION_CHARS];
  for (size_t i = 0; i < EXTENSION_CHARS; ++i) {
    ext[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[length - EXTENSION_CHARS + i])));
  }
  if (ext[0] != 'T') return PictureFileFormat::NONE;
  switch (ext[2]) {
    case 'A':
      return ext[1] == 'P' ? PictureFileFormat::TPA : PictureFileFormat::NONE;
    case 'C':
      return ext[1] == 'S' ? PictureFileFormat::TSC : PictureFileFormat::NONE;
    case 'I':
      return ext[1] == 'P' ? PictureFileFormat::TPI : PictureFileFormat::NONE;
    case 'M':
      return ext[1] == 'I' ? PictureFileFormat::TIM : PictureFileFormat::NONE;
    case 'S':
      return ext[1] == 'P' ? PictureFileFormat::TPS : PictureFileFormat::NONE;
    default:
      return PictureFileFormat::NONE;
  }
}

void set_sprite_load_buffer(uint8_t* block, size_t size) {
  sprite_load_buffer = block;
  sprite_load_buffer_size = block == nullptr ? 0 : size;
}

// The length comes from the unbuffered measure; the bytes are read through
// buffered files, palettes a byte at a time.
void show_picture_file(const char* path) {
  const int32_t length = path == nullptr ? -1 : pc::file_length(path);
  if (length == -1) pc::exit_program(EXIT_UNMEASURABLE);
  const PictureFileFormat format = picture_file_format(path);
  if (format == PictureFileFormat::NONE) return;
  if ((format == PictureFileFormat::TIM || format == PictureFileFormat::TPI) && sprite_load_buffer == nullptr) return;
  std::FILE* file = pc::dos_fopen(path, "rb");
  if (file == nullptr) return;

  const size_t file_bytes = length < 0 ? 0 : static_cast<size_t>(length);
  bool draw = false;
  switch (format) {
    case PictureFileFormat::TSC:
      read_picture_to_target(file);
      break;
    case PictureFileFormat::TPS:
      read_picture_to_target(file);
      load_dac_from(file);
      break;
    case PictureFileFormat::TPA:
      load_dac_from(file);
      break;
    case PictureFileFormat::TIM:
      draw = read_sprite_to_load_buffer(file, file_bytes);
      break;
    case PictureFileFormat::TPI:
      // A TPI shorter than its palette holds no Sprite at all.
      if (file_bytes >= TPA_SIZE && read_sprite_to_load_buffer(file, file_bytes - TPA_SIZE)) {
        load_dac_from(file);
        draw = true;
      }
      break;
    case PictureFileFormat::NONE:
      break;
  }
  std::fclose(file);
  if (draw) draw_sprite(0, 0, sprite_load_buffer, DRAW_COPY);
}

uint8_t* load_tps(const char* name) {
  char full[PICTURE_NAME_BUFFER];
  size_t length = 0;
  if (!build_name(full, name, ".TPS") || !measure(full, length)) return nullptr;
  uint8_t* block = new_block(length > TPS_SIZE ? length : TPS_SIZE);
  if (block == nullptr) return nullptr;
  fill_block(full, block, length);
  return block;
}

// If the file will not open after measuring, the block comes back unfilled:
// zero, a 1x1 Sprite that fits.
uint8_t* load_tpi(const char* name) {
  char full[PICTURE_NAME_BUFFER];
  size_t length = 0;
  if (!build_name(full, name, ".TPI") || !measure(full, length)) return nullptr;
  if (length < SPRITE_HEADER_SIZE + 1 + TPA_SIZE) return nullptr;
  uint8_t* block = new_block(length);
  if (block == nullptr) return nullptr;
  fill_block(full, block, length);
  if (sprite_record_bytes(block) + TPA_SIZE > length) {
    std::free(block);
    return nullptr;
  }
  return block;
}

// Measured by seeking the open file, not by the unbuffered measure.
uint8_t* load_tim(const char* name) {
  char full[PICTURE_NAME_BUFFER];
  if (!build_name(full, name, ".TIM")) return nullptr;
  std::FILE* file = pc::dos_fopen(full, "rb");
  if (file == nullptr) return nullptr;
  long end = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) end = std::ftell(file);
  if (end < static_cast<long>(SPRITE_HEADER_SIZE) || static_cast<size_t>(end) > PICTURE_FILE_MAX ||
      std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  const size_t length = static_cast<size_t>(end);
  uint8_t* block = new_block(length);
  if (block == nullptr) {
    std::fclose(file);
    return nullptr;
  }
  (void)std::fread(block, 1, length, file);
  std::fclose(file);
  if (sprite_record_bytes(block) > length) {
    std::free(block);
    return nullptr;
  }
  return block;
}

// The block is allocated before the file is opened, so a missing file
// gives it unfilled rather than null; likewise load_tpa.
uint8_t* load_tsc(const char* name) {
  char full[PICTURE_NAME_BUFFER];
  if (!build_name(full, name, ".TSC")) return nullptr;
  uint8_t* block = new_block(TSC_SIZE);
  if (block == nullptr) return nullptr;
  fill_block(full, block, TSC_SIZE);
  return block;
}

uint8_t* load_tpa(const char* name) {
  char full[PICTURE_NAME_BUFFER];
  if (!build_name(full, name, ".TPA")) return nullptr;
  uint8_t* block = new_block(TPA_SIZE);
  if (block == nullptr) return nullptr;
  fill_block(full, block, TPA_SIZE);
  return block;
}

void show_tps(uint8_t* block) {
  if (block == nullptr) return;
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, block, DIR_DRAW);
  set_palette(block + TSC_SIZE);
}

void show_tps_unchained(uint8_t* block) {
  if (block == nullptr) return;
  blit_copy_unchained(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, block, DIR_DRAW);
  set_palette(block + TSC_SIZE);
}

void show_tpi(int16_t x, int16_t y, uint8_t* block, uint16_t mode) {
  if (block == nullptr) return;
  draw_sprite(x, y, block, mode);
  set_palette(block + sprite_record_bytes(block));
}

void show_tpi_unchained(int16_t x, int16_t y, uint8_t* block, uint16_t mode) {
  if (block == nullptr) return;
  draw_sprite_unchained(x, y, block, mode);
  set_palette(block + sprite_record_bytes(block));
}

void show_tim(int16_t x, int16_t y, uint8_t* block, uint16_t mode) {
  if (block == nullptr) return;
  draw_sprite(x, y, block, mode);
}

void show_tim_unchained(int16_t x, int16_t y, uint8_t* block, uint16_t mode) {
  if (block == nullptr) return;
  draw_sprite_unchained(x, y, block, mode);
}

void show_tsc(uint8_t* block) {
  if (block == nullptr) return;
  blit_copy(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, block, DIR_DRAW);
}

void show_tsc_unchained(uint8_t* block) {
  if (block == nullptr) return;
  blit_copy_unchained(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, block, DIR_DRAW);
}

void show_tpa(uint8_t* block) {
  if (block == nullptr) return;
  set_palette(block);
}

void show_tpa_unchained(uint8_t* block) { show_tpa(block); }

uint8_t* alloc_picture() { return new_block(TSC_SIZE); }
uint8_t* alloc_picture_padded() { return new_block(PICTURE_PADDED_SIZE); }
void free_picture(uint8_t* block) { std::free(block); }
void free_picture_padded(uint8_t* block) { std::free(block); }

}  // namespace dosgfx
