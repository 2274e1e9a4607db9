// window_planes.cpp - plane transfers of the unchained layout (draw_planes,
// capture_planes of memory.h).
//
// One of two ways is chosen per call:
//  - step by step: each plane selected through its port, then its pixels,
//    every fourth buffer byte, as row transfers (window_rows.cpp), a row
//    split in two where the plane's columns wrap past 65535;
//  - one pass: in the plain unchained state, for the copy and keyed rules,
//    with the rectangle inside the window and no offset or column wrapping,
//    the selecting port writes go first and the pixels then row by row, each
//    straight to or from its plane's byte in the store (adapter.h,
//    store_index); 64 pixels at a time with byte shuffles where the
//    processor has them. A write with one plane enabled reaches only that
//    plane and a read changes only the latches, so the order in which the
//    planes' pixels move does not show: the planes and the buffer end as the
//    steps leave them, and the latches are then loaded as the steps' last
//    read loads them.

#include <algorithm>
#include <cstring>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/ports.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"
#include "vector_level.h"

#ifdef GUIDE_X86_VECTORS
#include <immintrin.h>
#endif

namespace dosgfx {

namespace pc {

namespace {

detail::AdapterState& adapter() { return detail::g_machine.adapter; }

constexpr uint32_t SEGMENT_BYTES = 0x10000;  // offsets and columns wrap at this
constexpr size_t BLOCK_PIXELS = 64;          // pixels of one shuffled block: 16 addresses of the four planes

// The buffer index of each row's first pixel in plane, or 4 or more past
// the row's end when the row has none there.
uint16_t first_in_plane(const PlaneRect& r, unsigned plane) { return static_cast<uint16_t>((plane - r.column) & 3u); }

bool has_column_in(const PlaneRect& r, unsigned plane) { return first_in_plane(r, plane) < r.width; }

// The port write that makes plane the one a pixel write reaches (drawing)
// or a read comes from (capturing).
void select_plane(unsigned plane, bool drawing) {
  if (drawing)
    outw(vga::SEQ_INDEX, static_cast<uint16_t>((1u << plane) << 8 | vga::SEQ_MAP_MASK));
  else
    outw(vga::GC_INDEX, static_cast<uint16_t>(plane << 8 | vga::GC_READ_MAP));
}

// ---- Step by step -------------------------------------------------------------

// The pixels of one plane: in each row they sit at consecutive offsets,
// every fourth buffer byte from the row's first pixel in the plane. Where
// the plane's columns wrap from 65535 to 0 (in the same place of every
// row), each row goes as two runs, so its pixels still go in buffer order.
void move_plane(const PlaneRect& r, unsigned plane, bool drawing, Combine rule) {
  const uint16_t first = first_in_plane(r, plane);
  const uint32_t first_column = static_cast<uint16_t>(r.column + first);
  const uint32_t pixels = (uint32_t{r.width} - first + 3) / 4;  // per row
  auto move = [&](uint16_t offset, uint32_t count, uint16_t rows, uint8_t* from) {
    const WindowRows runs{r.segment, offset, r.pitch, static_cast<uint16_t>(count), rows, from, r.width, 4};
    drawing ? draw_rows(runs, rule) : capture_rows(runs, rule);
  };
  const uint32_t before_wrap = (SEGMENT_BYTES - first_column + 3) / 4;  // pixels whose column stays below 65536
  if (pixels <= before_wrap) {
    move(static_cast<uint16_t>(r.offset + (first_column >> 2)), pixels, r.rows, r.buffer + first);
    return;
  }
  uint16_t offset = r.offset;
  uint8_t* row = r.buffer + first;
  for (uint16_t n = 0; n < r.rows; ++n) {
    move(static_cast<uint16_t>(offset + (first_column >> 2)), before_wrap, 1, row);
    move(offset, pixels - before_wrap, 1, row + 4 * before_wrap);  // columns from 0 on: offset + 0
    offset = static_cast<uint16_t>(offset + r.pitch);
    row += r.width;
  }
}

void planes_step_by_step(const PlaneRect& r, unsigned last_plane, bool drawing, Combine rule) {
  for (unsigned k = 1; k <= 4; ++k) {
    const unsigned plane = (last_plane + k) & 3u;  // last_plane at k = 4
    if (!has_column_in(r, plane)) continue;
    select_plane(plane, drawing);
    move_plane(r, plane, drawing, rule);
  }
}

// ---- One pass -------------------------------------------------------------------

// A pixel's place: L = 4 * address + plane, so that address = L / 4 and
// plane = L % 4 (the pixel at window address w's column c has L = 4w + c % 4
// with w counted from the row's first pixel's address down to c / 4).
//
// Of sixteen addresses a .. a + 15 from a multiple of 4 (64 pixels, L from
// 4a), the four at a + 4m lie in the chain-4 run, plane p's byte of a + 4m at
// store byte a + 4m + p: those are the store's 16 bytes from a. The other
// twelve addresses of plane p lie side by side in its own part, from store
// byte store_index(p, a + 1) on.

template <bool DRAW, bool KEYED>
[[gnu::always_inline]] inline void move_pixel(uint8_t& window, uint8_t& pixel, uint8_t& seen) {
  if (DRAW) {
    seen |= pixel;
    if (!KEYED || pixel != 0) window = pixel;
  } else if (!KEYED || window != 0) {
    pixel = window;
  }
}

// Pixels with L = first .. first + n - 1 and their buffer bytes.
template <bool DRAW, bool KEYED>
void pixels_one_by_one(uint8_t* store, uint32_t first, uint8_t* buffer, size_t n, uint8_t& seen) {
  uint8_t any = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t place = first + static_cast<uint32_t>(i);
    move_pixel<DRAW, KEYED>(store[detail::store_index(place & 3u, place >> 2)], buffer[i], any);
  }
  seen |= any;
}

// Groups of 16 pixels, four addresses from a on (a multiple of 4): the
// first address's four planes side by side in the chain-4 run, the other
// three addresses of each plane side by side in its own part.
template <bool DRAW, bool KEYED>
void groups_of_four_addresses(uint8_t* store, uint32_t a, uint8_t* buffer, size_t groups, uint8_t& seen) {
  uint8_t any = 0;
  uint8_t* chain = store + a;
  uint8_t* own0 = store + detail::store_index(0, a + 1);
  constexpr size_t PLANE_STEP = detail::OFF_RUN_PLANE_BYTES;  // from one plane's own part to the next
  for (size_t g = 0; g < groups; ++g) {
    // The group's pixels in a local copy, which no store byte can alias:
    // its loads then need not wait for the stores before them.
    uint8_t pixels[16];
    std::memcpy(pixels, buffer, sizeof pixels);
    for (unsigned p = 0; p < PLANE_COUNT; ++p) {
      uint8_t* own = own0 + p * PLANE_STEP;
      move_pixel<DRAW, KEYED>(chain[p], pixels[p], any);
      for (unsigned k = 1; k < 4; ++k) move_pixel<DRAW, KEYED>(own[k - 1], pixels[4 * k + p], any);
    }
    if (!DRAW) std::memcpy(buffer, pixels, sizeof pixels);
    chain += 4;
    own0 += 3;
    buffer += 16;
  }
  seen |= any;
}

// Blocks of 64 pixels from address a on, group by group: the loops every
// processor runs.
template <bool DRAW, bool KEYED>
void blocks_plain(uint8_t* store, uint32_t a, uint8_t* buffer, size_t blocks, uint8_t& seen) {
  groups_of_four_addresses<DRAW, KEYED>(store, a, buffer, 4 * blocks, seen);
}

#ifdef GUIDE_X86_VECTORS
GUIDE_TARGET_AVX2 inline __m128i load_12(const uint8_t* at) {
  int32_t last;
  std::memcpy(&last, at + 8, 4);
  return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), last, 2);
}

GUIDE_TARGET_AVX2 inline void store_12(uint8_t* at, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), v);
  const int32_t last = _mm_extract_epi32(v, 2);
  std::memcpy(at + 8, &last, 4);
}

// Where the source is 0 the old byte stays; elsewhere the source is set.
GUIDE_TARGET_AVX2 inline __m128i keyed(__m128i source, __m128i old) {
  return _mm_or_si128(source, _mm_and_si128(old, _mm_cmpeq_epi8(source, _mm_setzero_si128())));
}

// Four vectors of dwords, transposed: dword j of o0..o3 is dword 0..3 of i_j.
#define GUIDE_TRANSPOSE_DWORDS(i0, i1, i2, i3, o0, o1, o2, o3)                             \
  do {                                                                                     \
    const __m128i low01 = _mm_unpacklo_epi32(i0, i1), high01 = _mm_unpackhi_epi32(i0, i1); \
    const __m128i low23 = _mm_unpacklo_epi32(i2, i3), high23 = _mm_unpackhi_epi32(i2, i3); \
    o0 = _mm_unpacklo_epi64(low01, low23);                                                 \
    o1 = _mm_unpackhi_epi64(low01, low23);                                                 \
    o2 = _mm_unpacklo_epi64(high01, high23);                                               \
    o3 = _mm_unpackhi_epi64(high01, high23);                                               \
  } while (false)

// Blocks of 64 pixels with byte shuffles. Each 16 buffer bytes (four
// addresses, plane by plane) are regrouped plane by plane and the four
// groups transposed, so that one vector holds a plane's sixteen addresses in
// order; its bytes 0, 4, 8, 12 belong to the chain-4 run, the other twelve
// to the plane's own part.
template <bool DRAW, bool KEYED>
GUIDE_TARGET_AVX2 void blocks_shuffled(uint8_t* store, uint32_t a, uint8_t* buffer, size_t blocks, uint8_t& seen) {
  const __m128i by_plane = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);  // its own inverse
  const __m128i own_of = _mm_setr_epi8(1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15, -1, -1, -1, -1);
  const __m128i own_back = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
  const __m128i run_of_0 = _mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1);
  const __m128i next_plane = _mm_set1_epi32(1);  // run_of_0 moved on to the next plane's bytes
  const __m128i run_of_1 = _mm_add_epi32(run_of_0, next_plane);
  const __m128i run_of_2 = _mm_add_epi32(run_of_1, next_plane);
  const __m128i run_of_3 = _mm_add_epi32(run_of_2, next_plane);
  uint8_t* chain = store + a;
  uint8_t* own0 = store + detail::store_index(0, a + 1);
  uint8_t* own1 = store + detail::store_index(1, a + 1);
  uint8_t* own2 = store + detail::store_index(2, a + 1);
  uint8_t* own3 = store + detail::store_index(3, a + 1);
  __m128i any = _mm_setzero_si128();
  for (size_t b = 0; b < blocks; ++b) {
    __m128i* const at = reinterpret_cast<__m128i*>(buffer);
    if (DRAW) {
      const __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1);
      const __m128i v2 = _mm_loadu_si128(at + 2), v3 = _mm_loadu_si128(at + 3);
      any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3)));
      __m128i p0, p1, p2, p3;
      GUIDE_TRANSPOSE_DWORDS(_mm_shuffle_epi8(v0, by_plane), _mm_shuffle_epi8(v1, by_plane),
                             _mm_shuffle_epi8(v2, by_plane), _mm_shuffle_epi8(v3, by_plane), p0, p1, p2, p3);
      // The chain-4 run: dword 0 of each group of four addresses.
      __m128i run = _mm_unpacklo_epi64(_mm_unpacklo_epi32(v0, v1), _mm_unpacklo_epi32(v2, v3));
      __m128i rest0 = _mm_shuffle_epi8(p0, own_of), rest1 = _mm_shuffle_epi8(p1, own_of);
      __m128i rest2 = _mm_shuffle_epi8(p2, own_of), rest3 = _mm_shuffle_epi8(p3, own_of);
      if (KEYED) {
        run = keyed(run, _mm_loadu_si128(reinterpret_cast<const __m128i*>(chain)));
        rest0 = keyed(rest0, load_12(own0));
        rest1 = keyed(rest1, load_12(own1));
        rest2 = keyed(rest2, load_12(own2));
        rest3 = keyed(rest3, load_12(own3));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(chain), run);
      store_12(own0, rest0);
      store_12(own1, rest1);
      store_12(own2, rest2);
      store_12(own3, rest3);
    } else {
      const __m128i run = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chain));
      const __m128i p0 = _mm_or_si128(_mm_shuffle_epi8(run, run_of_0), _mm_shuffle_epi8(load_12(own0), own_back));
      const __m128i p1 = _mm_or_si128(_mm_shuffle_epi8(run, run_of_1), _mm_shuffle_epi8(load_12(own1), own_back));
      const __m128i p2 = _mm_or_si128(_mm_shuffle_epi8(run, run_of_2), _mm_shuffle_epi8(load_12(own2), own_back));
      const __m128i p3 = _mm_or_si128(_mm_shuffle_epi8(run, run_of_3), _mm_shuffle_epi8(load_12(own3), own_back));
      __m128i g0, g1, g2, g3;
      GUIDE_TRANSPOSE_DWORDS(p0, p1, p2, p3, g0, g1, g2, g3);
      __m128i v0 = _mm_shuffle_epi8(g0, by_plane), v1 = _mm_shuffle_epi8(g1, by_plane);
      __m128i v2 = _mm_shuffle_epi8(g2, by_plane), v3 = _mm_shuffle_epi8(g3, by_plane);
      if (KEYED) {
        v0 = keyed(v0, _mm_loadu_si128(at));
        v1 = keyed(v1, _mm_loadu_si128(at + 1));
        v2 = keyed(v2, _mm_loadu_si128(at + 2));
        v3 = keyed(v3, _mm_loadu_si128(at + 3));
      }
      _mm_storeu_si128(at, v0);
      _mm_storeu_si128(at + 1, v1);
      _mm_storeu_si128(at + 2, v2);
      _mm_storeu_si128(at + 3, v3);
    }
    buffer += BLOCK_PIXELS;
    chain += 16;
    own0 += 12;
    own1 += 12;
    own2 += 12;
    own3 += 12;
  }
  if (DRAW && !_mm_testz_si128(any, any)) seen |= 1;
}
#undef GUIDE_TRANSPOSE_DWORDS
#endif

template <bool DRAW, bool KEYED>
using BlockKernel = void (*)(uint8_t*, uint32_t, uint8_t*, size_t, uint8_t&);

template <bool DRAW, bool KEYED>
BlockKernel<DRAW, KEYED> block_kernel() {
#ifdef GUIDE_X86_VECTORS
  if (detail::vector_level() >= detail::VectorLevel::AVX2) return blocks_shuffled<DRAW, KEYED>;
#endif
  return blocks_plain<DRAW, KEYED>;
}

// The rectangle's first pixel's window address (offset from 0xA0000), when
// all of it lies inside the window with neither its columns nor its offsets
// wrapping.
bool first_window_address(const PlaneRect& r, uint32_t* address) {
  if (uint32_t{r.column} + r.width > SEGMENT_BYTES) return false;
  const uint32_t first = uint32_t{r.offset} + r.column / 4u;
  const uint32_t last =
      first + uint32_t{r.rows - 1u} * r.pitch + ((uint32_t{r.column} + r.width - 1) / 4u - r.column / 4u);
  if (last >= SEGMENT_BYTES) return false;
  const uint32_t segment_base = uint32_t{r.segment} * 16;
  if (segment_base + first < WINDOW_BASE || segment_base + last >= WINDOW_BASE + WINDOW_SIZE) return false;
  *address = segment_base + first - WINDOW_BASE;
  return true;
}

template <bool DRAW, bool KEYED>
void pass_rows(const PlaneRect& r, uint32_t first_address) {
  detail::AdapterState& a = adapter();
  const BlockKernel<DRAW, KEYED> blocks = block_kernel<DRAW, KEYED>();
  uint8_t seen = 0;
  for (uint32_t row = 0; row < r.rows; ++row) {
    const uint32_t first = 4 * (first_address + row * r.pitch) + (r.column & 3u);
    uint8_t* pixels = r.buffer + size_t{row} * r.width;
    // One by one up to the first place of a block; blocks; groups of
    // sixteen pixels; one by one to the end.
    size_t done = std::min<size_t>(r.width, (16 - (first & 15u)) & 15u);
    pixels_one_by_one<DRAW, KEYED>(a.store, first, pixels, done, seen);
    const size_t count = (r.width - done) / BLOCK_PIXELS;
    blocks(a.store, (first + static_cast<uint32_t>(done)) >> 2, pixels + done, count, seen);
    done += count * BLOCK_PIXELS;
    const size_t groups = (r.width - done) / 16;
    groups_of_four_addresses<DRAW, KEYED>(a.store, (first + static_cast<uint32_t>(done)) >> 2, pixels + done, groups,
                                          seen);
    done += groups * 16;
    pixels_one_by_one<DRAW, KEYED>(a.store, first + static_cast<uint32_t>(done), pixels + done, r.width - done, seen);
  }
  if (DRAW && (!KEYED || seen != 0)) ++a.generation;
}

// The latches as the steps' last read leaves them: the four planes at the
// last pixel, in the last row, of the last plane moved.
void load_latches_as_last_read(const PlaneRect& r, unsigned last_plane, uint32_t first_address) {
  unsigned plane = last_plane;
  while (!has_column_in(r, plane)) plane = (plane + 3) & 3u;  // the plane moved before it
  const uint16_t first = first_in_plane(r, plane);
  const uint32_t last_pixel = first + 4u * ((r.width - 1u - first) / 4u);
  const uint32_t address = first_address + uint32_t{r.rows - 1u} * r.pitch + ((r.column & 3u) + last_pixel) / 4u;
  detail::AdapterState& a = adapter();
  for (unsigned p = 0; p < PLANE_COUNT; ++p) a.vga.latch[p] = a.store[detail::store_index(p, address)];
}

void transfer_planes(const PlaneRect& r, unsigned last_plane, bool drawing, Combine rule) {
  if (r.width == 0 || r.rows == 0) return;
  last_plane &= 3u;
  const detail::AdapterState& a = adapter();
  const bool plain = a.plain_window_rows && (drawing ? a.plain_planar_writes : a.plain_planar_reads) &&
                     (rule == Combine::COPY || rule == Combine::KEYED);
  uint32_t first_address = 0;
  if (!plain || !first_window_address(r, &first_address)) {
    planes_step_by_step(r, last_plane, drawing, rule);
    return;
  }
  for (unsigned k = 1; k <= 4; ++k) {
    const unsigned plane = (last_plane + k) & 3u;
    if (has_column_in(r, plane)) select_plane(plane, drawing);
  }
  const bool keyed_rule = rule == Combine::KEYED;
  if (drawing) {
    keyed_rule ? pass_rows<true, true>(r, first_address) : pass_rows<true, false>(r, first_address);
  } else {
    keyed_rule ? pass_rows<false, true>(r, first_address) : pass_rows<false, false>(r, first_address);
    load_latches_as_last_read(r, last_plane, first_address);
  }
}

}  // namespace

void draw_planes(const PlaneRect& rect, unsigned last_plane, Combine rule) {
  transfer_planes(rect, last_plane, true, rule);
}

void capture_planes(const PlaneRect& rect, unsigned last_plane, Combine rule) {
  transfer_planes(rect, last_plane, false, rule);
}

}  // namespace pc

}  // namespace dosgfx
