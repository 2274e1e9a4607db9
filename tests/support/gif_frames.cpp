// gif_frames.cpp - decoding through giflib's DGifSlurp.
#include "support/gif_frames.h"

#include <gif_lib.h>

#include <cstring>

int GifMovie::total_cs() const {
  int total = 0;
  for (const GifFrame& frame : frames) total += frame.delay_cs;
  return total;
}

// A file that cannot be opened or slurped leaves *movie as it was; a frame refused later leaves
// the size and the frames decoded so far.
bool decode_gif(const std::string& path, GifMovie* movie, std::string* error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    *error = path + ": " + GifErrorString(code);
    return false;
  }
  // Closes the file on every return below. The frames hold their own copies of pixels and colours,
  // so they outlive it.
  struct Close {
    GifFileType* gif;
    ~Close() {
      int ignored = 0;
      DGifCloseFile(gif, &ignored);
    }
  } close{gif};
  if (DGifSlurp(gif) != GIF_OK) {
    *error = path + ": " + GifErrorString(gif->Error);
    return false;
  }
  *movie = {};
  movie->width = gif->SWidth;
  movie->height = gif->SHeight;
  const size_t pixels = static_cast<size_t>(gif->SWidth) * static_cast<size_t>(gif->SHeight);
  // These two canvases live across the loop: a frame overwrites only its rectangle, and the rest
  // shows what earlier frames drew. Pixels not yet drawn are index 0 and black.
  std::vector<uint8_t> indices(pixels, 0), rgb(3 * pixels, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      // The length is checked first, so memcmp never reads past a shorter block.
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        movie->loops = true;
      }
    }
    GifFrame frame;
    GraphicsControlBlock control{};
    // A frame without a control block keeps the delay of 0.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay_cs = control.DelayTime;
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    frame.own_colours = image.ImageDesc.ColorMap != nullptr;
    if (map == nullptr) {
      *error = path + ": frame " + std::to_string(i) + " has no colour table";
      return false;
    }
    // Entries beyond the table's count stay black, so any 8-bit index finds a colour in the 768
    // bytes.
    for (int c = 0; c < map->ColorCount && c < 256; ++c) {
      frame.colours[3 * static_cast<size_t>(c)] = map->Colors[c].Red;
      frame.colours[3 * static_cast<size_t>(c) + 1] = map->Colors[c].Green;
      frame.colours[3 * static_cast<size_t>(c) + 2] = map->Colors[c].Blue;
    }
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    // This check keeps every canvas position computed below within bounds.
    if (frame.left < 0 || frame.top < 0 || frame.left + frame.width > gif->SWidth ||
        frame.top + frame.height > gif->SHeight) {
      *error = path + ": frame " + std::to_string(i) + " lies outside the picture";
      return false;
    }
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t index =
            image.RasterBits[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
        // On a picture 320 wide, a frame at left 10, top 2 starts at 2 * 320 + 10 = 650.
        const size_t at =
            static_cast<size_t>(frame.top + y) * static_cast<size_t>(gif->SWidth) + static_cast<size_t>(frame.left + x);
        indices[at] = index;
        // The colour is looked up while drawing, because a later frame may bring another table and
        // must not recolour pixels it leaves alone.
        std::memcpy(&rgb[3 * at], &frame.colours[3 * static_cast<size_t>(index)], 3);
      }
    }
    // Copied, not moved, since the next frame draws on the same canvases.
    frame.indices = indices;
    frame.rgb = rgb;
    movie->frames.push_back(std::move(frame));
  }
  return true;
}
