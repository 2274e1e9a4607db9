// scanout_kernels.cpp - DAC indices to 32-bit colours, and unchained lines
// gathered from the planes (scanout_kernels.h).
//
// With AVX-512 VBMI the colour table is split into its four bytes, each a
// 256-byte table held in four vector registers and looked up
// 64 pixels at a time with byte permutes; the four planes of an unchained
// line are merged with one two-register byte permute per 64 pixels. Other
// processors take the plain loops.

#include "scanout_kernels.h"

#include <cstring>

#include "adapter.h"
#include "vector_level.h"

#ifdef GUIDE_X86_VECTORS
#include <immintrin.h>
#endif

namespace dosgfx::pc::detail {
namespace {

const uint8_t* store() { return g_machine.adapter.store; }

void colours_of_plain(const uint8_t* indices, uint32_t* out, size_t n, const ColourTable& table) {
  const uint32_t* colour = table.colour;
  for (size_t i = 0; i < n; ++i) out[i] = colour[indices[i]];
}

// Plane p at addresses first + 4j + m (m = 1..3) lies at own(p)[3j + m - 1]:
// the plane's bytes outside the chain-4 run (adapter.h, store_index).
const uint8_t* own_bytes(unsigned p, uint16_t first) {
  return store() + store_index(p, static_cast<uint32_t>(first) + 1);
}

// Addresses first + 4j .. first + 4j + 3: sixteen pixels.
void unchained_group(const uint8_t* chain, const uint8_t* const own[4], size_t j, uint8_t* out) {
  std::memcpy(out, chain + 4 * j, 4);  // the aligned address: its four planes side by side
  for (unsigned m = 0; m < 3; ++m)
    for (unsigned p = 0; p < PLANE_COUNT; ++p) out[4 + 4 * m + p] = own[p][3 * j + m];
}

void unchained_line_plain(uint16_t first, size_t quads, uint8_t* out) {
  const uint8_t* chain = store() + first;
  const uint8_t* const own[4] = {own_bytes(0, first), own_bytes(1, first), own_bytes(2, first), own_bytes(3, first)};
  size_t j = 0;
  for (; 4 * j + 4 <= quads; ++j) unchained_group(chain, own, j, out + 16 * j);
  for (size_t q = 4 * j; q < quads; ++q)
    for (unsigned p = 0; p < PLANE_COUNT; ++p)
      out[4 * q + p] = store()[store_index(p, first + static_cast<uint32_t>(q))];
}

#ifdef GUIDE_X86_VECTORS
// GCC 12 takes the unspecified operand inside _mm512_shuffle_i32x4 for an
// uninitialised one.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
GUIDE_TARGET_AVX512_VBMI void colours_of_vbmi(const uint8_t* indices, uint32_t* out, size_t n,
                                              const ColourTable& colours) {
  __m512i table[4][4];
  for (int c = 0; c < 4; ++c)
    for (int q = 0; q < 4; ++q) table[c][q] = _mm512_load_si512(colours.byte[c] + 64 * q);
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i index = _mm512_loadu_si512(indices + i);
    const __mmask64 upper = _mm512_movepi8_mask(index);  // entries 128..255
    __m512i c[4];
    for (int k = 0; k < 4; ++k)
      c[k] = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(table[k][0], index, table[k][1]),
                                    _mm512_permutex2var_epi8(table[k][2], index, table[k][3]));
    // Bytes 0..3 to 32-bit pixels; the unpacks work within 16-byte lanes.
    const __m512i bg_low = _mm512_unpacklo_epi8(c[0], c[1]), bg_high = _mm512_unpackhi_epi8(c[0], c[1]);
    const __m512i ra_low = _mm512_unpacklo_epi8(c[2], c[3]), ra_high = _mm512_unpackhi_epi8(c[2], c[3]);
    const __m512i p0 = _mm512_unpacklo_epi16(bg_low, ra_low), p1 = _mm512_unpackhi_epi16(bg_low, ra_low);
    const __m512i p2 = _mm512_unpacklo_epi16(bg_high, ra_high), p3 = _mm512_unpackhi_epi16(bg_high, ra_high);
    // Lane L of p0..p3 holds pixels 16L + 0..3, 4..7, 8..11, 12..15.
    const __m512i a01 = _mm512_shuffle_i32x4(p0, p1, 0x44), a23 = _mm512_shuffle_i32x4(p2, p3, 0x44);
    const __m512i b01 = _mm512_shuffle_i32x4(p0, p1, 0xEE), b23 = _mm512_shuffle_i32x4(p2, p3, 0xEE);
    _mm512_storeu_si512(out + i, _mm512_shuffle_i32x4(a01, a23, 0x88));
    _mm512_storeu_si512(out + i + 16, _mm512_shuffle_i32x4(a01, a23, 0xDD));
    _mm512_storeu_si512(out + i + 32, _mm512_shuffle_i32x4(b01, b23, 0x88));
    _mm512_storeu_si512(out + i + 48, _mm512_shuffle_i32x4(b01, b23, 0xDD));
  }
  colours_of_plain(indices + i, out + i, n - i, colours);
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Where pixel i of four groups comes from in (chain-4 bytes 0..15, plane
// 0's own bytes 16..27, plane 1's 32.., plane 2's 48.., plane 3's 64..).
struct alignas(64) PermuteOrder {
  uint8_t index[64];
  const uint8_t* data() const { return index; }
};
constexpr PermuteOrder make_unchained_order() {
  PermuteOrder order{};
  for (unsigned j = 0; j < 4; ++j) {
    for (unsigned p = 0; p < PLANE_COUNT; ++p) order.index[16 * j + p] = static_cast<uint8_t>(4 * j + p);
    for (unsigned m = 0; m < 3; ++m)
      for (unsigned p = 0; p < PLANE_COUNT; ++p)
        order.index[16 * j + 4 + 4 * m + p] = static_cast<uint8_t>(16 * (p + 1) + 3 * j + m);
  }
  return order;
}
constexpr PermuteOrder UNCHAINED_ORDER = make_unchained_order();

// Four groups (64 pixels) at a time: the chain-4 bytes and twelve bytes of
// each plane's own part, merged by one permute.
GUIDE_TARGET_AVX512_VBMI void unchained_line_vbmi(uint16_t first, size_t quads, uint8_t* out) {
  const uint8_t* chain = store() + first;
  const uint8_t* const own[4] = {own_bytes(0, first), own_bytes(1, first), own_bytes(2, first), own_bytes(3, first)};
  const __m512i permute = _mm512_load_si512(UNCHAINED_ORDER.data());
  constexpr __mmask16 TWELVE = 0x0FFF;  // masked loads read no byte past the twelve
  size_t j = 0;
  for (; 4 * (j + 4) <= quads; j += 4) {
    __m512i low = _mm512_castsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(chain + 4 * j)));
    low = _mm512_inserti32x4(low, _mm_maskz_loadu_epi8(TWELVE, own[0] + 3 * j), 1);
    low = _mm512_inserti32x4(low, _mm_maskz_loadu_epi8(TWELVE, own[1] + 3 * j), 2);
    low = _mm512_inserti32x4(low, _mm_maskz_loadu_epi8(TWELVE, own[2] + 3 * j), 3);
    const __m512i high = _mm512_castsi128_si512(_mm_maskz_loadu_epi8(TWELVE, own[3] + 3 * j));
    _mm512_storeu_si512(out + 16 * j, _mm512_permutex2var_epi8(low, permute, high));
  }
  for (; 4 * j + 4 <= quads; ++j) unchained_group(chain, own, j, out + 16 * j);
  for (size_t q = 4 * j; q < quads; ++q)
    for (unsigned p = 0; p < PLANE_COUNT; ++p)
      out[4 * q + p] = store()[store_index(p, first + static_cast<uint32_t>(q))];
}
#endif

}  // namespace

void prepare_colour_table(ColourTable& table) {
  for (size_t k = 0; k < DAC_ENTRIES; ++k)
    for (int b = 0; b < 4; ++b) table.byte[b][k] = static_cast<uint8_t>(table.colour[k] >> (8 * b));
}

void colours_of(const uint8_t* indices, uint32_t* out, size_t n, const ColourTable& table) {
#ifdef GUIDE_X86_VECTORS
  if (vector_level() == VectorLevel::AVX512_VBMI) return colours_of_vbmi(indices, out, n, table);
#endif
  colours_of_plain(indices, out, n, table);
}

void unchained_line(uint16_t first, size_t quads, uint8_t* out) {
#ifdef GUIDE_X86_VECTORS
  if (vector_level() == VectorLevel::AVX512_VBMI) return unchained_line_vbmi(first, quads, out);
#endif
  unchained_line_plain(first, quads, out);
}

}  // namespace dosgfx::pc::detail
