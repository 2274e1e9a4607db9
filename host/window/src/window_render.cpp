// window_render.cpp - the picture into the window: the adapter's scan-out in
// a texture, letterboxed in the shape a VGA monitor gives it and scaled
// sharply, the notice over its foot; and the window's size for a picture.
#include <algorithm>
#include <iostream>

#include <dosgfx/platform/scanout.h>

#include "window_host_internal.h"

namespace dosgfx::host::window {
namespace {

constexpr int MAX_PRESCALED_SIDE = 8192;    // the sharp-scaling texture never grows beyond this
constexpr int NOTICE_MAX_SCALE = 3;         // the notice's font pixels, in output pixels, at most
constexpr int NOTICE_ROWS_PER_SCALE = 240;  // ... one more for every so many output rows of picture
constexpr int NOTICE_MARGIN = 4;            // between the band and the picture's edges, in font pixels

}  // namespace

// ---- PictureView ------------------------------------------------------------------

bool PictureView::open(SDL_Window* window, std::string* error) {
  renderer_ = SDL_CreateRenderer(window, -1, 0);
  if (renderer_ == nullptr) {
    *error = SDL_GetError();
    return false;
  }
  return true;
}

void PictureView::close() {
  if (notice_texture_ != nullptr) SDL_DestroyTexture(notice_texture_);
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  notice_texture_ = nullptr;
  notice_text_.clear();
  notice_width_ = notice_height_ = 0;
  prescaled_ = nullptr;
  prescaled_width_ = prescaled_height_ = 0;
  prescale_failed_ = false;
  texture_ = nullptr;
  renderer_ = nullptr;
  texture_width_ = texture_height_ = 0;
  picture_box_ = Box{};
}

bool PictureView::output_size(int* width, int* height) const {
  if (renderer_ == nullptr) return false;
  SDL_GetRendererOutputSize(renderer_, width, height);
  return *width > 0 && *height > 0;
}

bool PictureView::take_picture(bool* new_size, std::string* error) {
  *new_size = false;
  int width = 0, height = 0;
  if (!pc::scan_out_argb(argb_, &width, &height)) {
    if (width <= 0 || height <= 0) return false;
    // A larger picture than any so far: room for it, once.
    argb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!pc::scan_out_argb(argb_, &width, &height)) return false;
  }
  if (width != texture_width_ || height != texture_height_ || texture_ == nullptr) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture_ == nullptr) {
      *error = std::string("cannot make the picture texture: ") + SDL_GetError();
      texture_width_ = texture_height_ = 0;
      return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // whole pixels
    texture_width_ = width;
    texture_height_ = height;
    *new_size = true;
  }
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), width * static_cast<int>(sizeof(uint32_t)));
  return true;
}

bool PictureView::lit() const {
  const size_t count = static_cast<size_t>(texture_width_) * static_cast<size_t>(texture_height_);
  return std::any_of(argb_.begin(), argb_.begin() + static_cast<ptrdiff_t>(std::min(count, argb_.size())),
                     [](uint32_t argb) { return (argb & 0xFFFFFFu) != 0; });
}

void PictureView::draw(Aspect aspect, const std::string& notice) {
  int output_w = 0, output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  picture_box_ = letterbox(output_w, output_h, texture_width_, texture_height_, aspect);
  const SDL_Rect dst{picture_box_.x, picture_box_.y, picture_box_.w, picture_box_.h};
  // Sharp scaling: whole factors by nearest neighbour up to (or just past)
  // the box, then the small rest smoothly. Every pixel edge stays crisp,
  // blended over at most one output pixel, however odd the window's size.
  const int factor_x = std::max(1, (picture_box_.w + texture_width_ - 1) / std::max(1, texture_width_));
  const int factor_y = std::max(1, (picture_box_.h + texture_height_ - 1) / std::max(1, texture_height_));
  const bool whole = picture_box_.w == texture_width_ * factor_x && picture_box_.h == texture_height_ * factor_y;
  const bool prescaled = !whole && picture_box_.w > 0 && prescale(factor_x, factor_y);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (picture_box_.w <= 0 || texture_ == nullptr) return;
  SDL_RenderCopy(renderer_, prescaled ? prescaled_ : texture_, nullptr, &dst);
  if (!notice.empty()) draw_notice(notice);
}

void PictureView::draw_notice(const std::string& notice) {
  // As large as reads well, down to the size at which the whole text fits;
  // past that the text loses its middle (fit_notice).
  int scale = std::clamp(picture_box_.h / NOTICE_ROWS_PER_SCALE + 1, 1, NOTICE_MAX_SCALE);
  size_t columns = 0;
  for (;; --scale) {
    const int room = picture_box_.w - 2 * NOTICE_MARGIN * scale - 2 * NOTICE_PAD_X * scale;
    columns = room > 0 ? static_cast<size_t>(room / (NOTICE_GLYPH * scale)) : 0;
    if (columns >= notice.size() || scale == 1) break;
  }
  if (columns < 4) return;  // no room to say anything
  const std::string text = fit_notice(notice, columns);
  if (notice_texture_ == nullptr || text != notice_text_) {
    if (notice_texture_ != nullptr) SDL_DestroyTexture(notice_texture_);
    const NoticeBitmap bitmap = notice_bitmap(text);
    notice_texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
    notice_text_ = text;
    if (notice_texture_ == nullptr) return;  // the title still tells
    SDL_UpdateTexture(notice_texture_, nullptr, bitmap.argb.data(), bitmap.width * static_cast<int>(sizeof(uint32_t)));
    SDL_SetTextureBlendMode(notice_texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(notice_texture_, SDL_ScaleModeNearest);
    notice_width_ = bitmap.width;
    notice_height_ = bitmap.height;
  }
  const SDL_Rect band{picture_box_.x + NOTICE_MARGIN * scale,
                      picture_box_.y + picture_box_.h - (NOTICE_MARGIN + notice_height_) * scale, notice_width_ * scale,
                      notice_height_ * scale};
  SDL_RenderCopy(renderer_, notice_texture_, nullptr, &band);
}

void PictureView::show() { SDL_RenderPresent(renderer_); }

bool PictureView::read_output(std::vector<uint32_t>* argb, int* width, int* height) {
  int output_w = 0, output_h = 0;
  if (!output_size(&output_w, &output_h)) return false;
  argb->assign(static_cast<size_t>(output_w) * static_cast<size_t>(output_h), 0);
  *width = output_w;
  *height = output_h;
  return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb->data(),
                              output_w * static_cast<int>(sizeof(uint32_t))) == 0;
}

bool PictureView::prescale(int factor_x, int factor_y) {
  if (prescale_failed_) return false;
  // Past the largest texture there is, the smooth step scales up a little.
  SDL_RendererInfo info{};
  int max_w = MAX_PRESCALED_SIDE, max_h = MAX_PRESCALED_SIDE;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
      prescale_failed_ = true;
      return false;
    }
    if (info.max_texture_width > 0) max_w = std::min(max_w, info.max_texture_width);
    if (info.max_texture_height > 0) max_h = std::min(max_h, info.max_texture_height);
  }
  factor_x = std::max(1, std::min(factor_x, max_w / texture_width_));
  factor_y = std::max(1, std::min(factor_y, max_h / texture_height_));
  const int w = texture_width_ * factor_x, h = texture_height_ * factor_y;
  if (prescaled_ == nullptr || w != prescaled_width_ || h != prescaled_height_) {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    prescaled_width_ = prescaled_height_ = 0;
    if (prescaled_ == nullptr) {
      prescale_failed_ = true;
      return false;
    }
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaled_width_ = w;
    prescaled_height_ = h;
  }
  if (SDL_SetRenderTarget(renderer_, prescaled_) != 0) {
    prescale_failed_ = true;
    return false;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return true;
}

// ---- The host's frames and the window's size --------------------------------------

void WindowHost::present() {
  last_present_us_ = now_us();
  shown_generation_ = pc::display_generation();
  repaint_ = false;
  bool new_size = false;
  std::string error;
  if (!view_.take_picture(&new_size, &error)) {
    if (error.empty()) return;  // no picture to show
    std::cerr << title_ << ": " << error << "\n";
    throw pc::ProgramExit{1};
  }
  // A window the user has sized (or one filling the desktop) stays as it
  // is; one still at the size we gave it follows the picture.
  if (new_size && !fullscreen_ && window_is_as_sized()) fit_window_to_picture();
  if (!shown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    shown_ = true;
  }
  const Box box_before = view_.box();
  view_.draw(options_.aspect, notice_);
  view_.show();
  // The picture moved under a pointer that stood still: the driver hears of
  // the pixel it is over now.
  refresh_pointer(!(view_.box() == box_before));
  if (trace_.on()) trace_.present(now_us(), shown_generation_, view_.lit());
}

bool WindowHost::read_frame(std::vector<uint32_t>* argb, int* width, int* height) {
  if (window_ == nullptr || !view_.has_picture()) return false;
  view_.draw(options_.aspect, notice_);
  const bool read = view_.read_output(argb, width, height);
  view_.show();
  return read;
}

int fitting_scale(int display, const Box& size, int scale, int frame_w, int frame_h) {
  SDL_Rect usable{};
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return scale;
  while (scale > 1 && (size.w * scale + frame_w > usable.w || size.h * scale + frame_h > usable.h)) --scale;
  return scale;
}

void WindowHost::fit_window_to_picture() {
  const int display = SDL_GetWindowDisplayIndex(window_);
  // The frame the window manager puts around the window counts too (0 where
  // there is none, or before the window is first shown).
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const Box size = display_size(view_.picture_width(), view_.picture_height(), options_.aspect);
  const int scale = fitting_scale(display, size, options_.scale, left + right, top + bottom);
  int x = 0, y = 0, old_w = 0, old_h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &old_w, &old_h);
  sized_width_ = size.w * scale;
  sized_height_ = size.h * scale;
  SDL_SetWindowSize(window_, sized_width_, sized_height_);
  // Grown about its centre, then moved wholly onto the screen where it would
  // reach past an edge (the left and top edges win when it is larger).
  SDL_Rect usable{};
  if (!shown_ || display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  int new_x = x + (old_w - sized_width_) / 2, new_y = y + (old_h - sized_height_) / 2;
  new_x = std::max(std::min(new_x, usable.x + usable.w - right - sized_width_), usable.x + left);
  new_y = std::max(std::min(new_y, usable.y + usable.h - bottom - sized_height_), usable.y + top);
  if (new_x != x || new_y != y) SDL_SetWindowPosition(window_, new_x, new_y);
}

bool WindowHost::window_is_as_sized() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w == sized_width_ && h == sized_height_;
}

void WindowHost::resize(int w, int h) {
  if (window_ != nullptr && !fullscreen_) SDL_SetWindowSize(window_, w, h);
}

}  // namespace dosgfx::host::window
