// own_globals.cpp - a program of someone else's whose own globals carry the
// names of the library's operations and variables. It includes the whole
// library and links it: nothing of the library may lie outside namespace
// dosgfx, or this would not compile (a conflicting declaration) or not link
// (a symbol defined twice), or the library would write to the program's
// variables. Exit status 0 when the program's and the library's names kept
// apart, 1 otherwise. Built and run by package_install_test.
#include <cstdint>
#include <cstdio>

#include <dosgfx/dosgfx.h>

int draw_mode = 11;
int mouse_x = 12;
int start_address = 13;
int status_port = 14;
int screen_segment = 15;
int planar_base = 16;
int bytes_per_line = 17;
int sprite_load_buffer = 18;
int fore_colour = 19;
int palette_calls = 0;

void set_palette(int colours) { palette_calls += colours; }
bool vga_present() { return false; }
int point_in_rect(int x, int y) { return x + y; }
void* alloc_picture() { return nullptr; }
void draw_text(const char*) {}
void reset_library() {}
void init_screen_target() {}

namespace {

bool check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "own-globals: %s\n", what);
  return ok;
}

}  // namespace

int main() {
  dosgfx::reset_library();
  if (!check(dosgfx::vga_present(), "the library finds no VGA")) return 1;
  dosgfx::set_video_mode(dosgfx::pc::MODE_256_COLOUR);
  dosgfx::init_screen_target();

  // The library's variables are the library's: setting them leaves ours alone.
  dosgfx::draw_mode = dosgfx::DRAW_COPY;
  dosgfx::fore_colour = 4;
  uint8_t palette[dosgfx::pc::DAC_BYTES] = {};
  palette[3 * 4] = 63;  // colour 4 bright red
  dosgfx::set_palette(palette);
  dosgfx::fill_rect(10, 10, 20, 20);  // in fore_colour

  // And ours are ours.
  set_palette(3);
  init_screen_target();
  reset_library();

  bool ok = true;
  ok &= check(draw_mode == 11 && mouse_x == 12 && start_address == 13 && status_port == 14 && screen_segment == 15 &&
                  planar_base == 16 && bytes_per_line == 17 && sprite_load_buffer == 18 && fore_colour == 19,
              "a global of the program was changed by the library");
  ok &= check(palette_calls == 3, "the program's set_palette was not the one called");
  ok &= check(!vga_present() && point_in_rect(1, 2) == 3 && alloc_picture() == nullptr,
              "the program's functions are not its own");
  const dosgfx::pc::Picture shown = dosgfx::pc::scan_out();
  const auto pixel = [&](int x, int y) {
    return shown.pixels[static_cast<size_t>(y) * shown.width + static_cast<size_t>(x)];
  };
  ok &= check(pixel(15, 15) == 4 && pixel(5, 5) == 0 && shown.dac[3 * 4] == 63,
              "the library did not draw the red square");
  if (ok) std::printf("own-globals: the program's names and the library's kept apart\n");
  return ok ? 0 : 1;
}
