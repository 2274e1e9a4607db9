// window_rows.cpp - row transfers between the display window and a program
// buffer under the six combining rules (draw_rows, capture_rows of
// memory.h).
//
// One of three ways is chosen per call from the adapter's registers:
//  - chain 4, plain: window offset o is store byte o (the chain-4 run), so a
//    row is combined with the buffer as plain memory, vectorised where the
//    buffer is packed;
//  - unchained byte addressing, plain: each byte is read from the plane Read
//    Map Select names and written to the planes the Map Mask enables, at its
//    store index;
//  - anything else: byte by byte through the adapter's window read and
//    write, the path of read_byte and write_byte.
// Bytes outside the window always go through read_byte and write_byte. The
// plain ways leave the latches as the last window read leaves them and move
// the display generation once if anything was written.

#include <array>
#include <cstring>
#include <type_traits>

#include <dosgfx/platform/memory.h>
#include <dosgfx/platform/vga_regs.h>

#include "adapter.h"
#include "vector_level.h"

namespace dosgfx {

namespace pc {

namespace {

detail::AdapterState& adapter() { return detail::g_machine.adapter; }

constexpr uint32_t SEGMENT_BYTES = 0x10000;  // offsets wrap at this
constexpr uint32_t WINDOW_END = WINDOW_BASE + WINDOW_SIZE;
constexpr size_t SHORT_ROW = 32;  // rows shorter than this are combined in place

// ---- Combining rules --------------------------------------------------------

// Byte vectors the compiler maps onto the machine's vector registers.
typedef uint8_t Bytes64 __attribute__((vector_size(64)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));

// Each rule as apply(target, source) on a byte, and on a byte vector in
// place. reads_target: XOR, OR and AND read the byte they land on;
// skips_zero: KEYED writes nothing where the source is 0.
struct CopyRule {
  static constexpr bool reads_target = false, skips_zero = false;
  static uint8_t apply(uint8_t, uint8_t source) { return source; }
  template <class V>
  static void apply(V& target, const V& source) {
    target = source;
  }
};
struct KeyedRule {
  static constexpr bool reads_target = false, skips_zero = true;
  static uint8_t apply(uint8_t target, uint8_t source) { return source != 0 ? source : target; }
  // Where the source is 0 the target shows through; elsewhere the source
  // alone is set.
  template <class V>
  static void apply(V& target, const V& source) {
    target = source | (target & (V)(source == 0));
  }
};
struct XorRule {
  static constexpr bool reads_target = true, skips_zero = false;
  static uint8_t apply(uint8_t target, uint8_t source) { return static_cast<uint8_t>(target ^ source); }
  template <class V>
  static void apply(V& target, const V& source) {
    target ^= source;
  }
};
struct OrRule {
  static constexpr bool reads_target = true, skips_zero = false;
  static uint8_t apply(uint8_t target, uint8_t source) { return static_cast<uint8_t>(target | source); }
  template <class V>
  static void apply(V& target, const V& source) {
    target |= source;
  }
};
struct AndRule {
  static constexpr bool reads_target = true, skips_zero = false;
  static uint8_t apply(uint8_t target, uint8_t source) { return static_cast<uint8_t>(target & source); }
  template <class V>
  static void apply(V& target, const V& source) {
    target &= source;
  }
};
struct NotRule {
  static constexpr bool reads_target = false, skips_zero = false;
  static uint8_t apply(uint8_t, uint8_t source) { return static_cast<uint8_t>(~source); }
  template <class V>
  static void apply(V& target, const V& source) {
    target = ~source;
  }
};

// target[0..sizeof V) <- apply(target, source); the source bytes ORed into seen.
template <class Rule, class V>
[[gnu::always_inline]] inline void combine_vector(uint8_t* target, const uint8_t* source, V& seen) {
  V t, s;
  std::memcpy(&t, target, sizeof t);
  std::memcpy(&s, source, sizeof s);
  Rule::apply(t, s);
  std::memcpy(target, &t, sizeof t);
  if constexpr (Rule::skips_zero) seen |= s;
}

template <class V>
[[gnu::always_inline]] inline uint64_t fold(const V& v) {
  uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &v, sizeof words);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any;
}

// What a run of combined bytes has seen of its source, in vectors of each
// width it used, folded once at the end (for KEYED: whether a source byte
// was not 0).
template <class Wide>
struct SeenSource {
  Wide wide{};
  Bytes16 narrow{};
  Bytes8 eight{};
  uint8_t byte = 0;
  bool any() const { return (byte | fold(wide) | fold(narrow) | fold(eight)) != 0; }
};

// n packed bytes, target and source apart, in vectors of Wide while they
// last, then narrower ones and single bytes.
template <class Rule, class Wide>
[[gnu::always_inline]] inline void combine_row(uint8_t* target, const uint8_t* source, size_t n,
                                               SeenSource<Wide>& seen) {
  size_t i = 0;
  for (; i + 2 * sizeof(Wide) <= n; i += 2 * sizeof(Wide)) {  // two at a time, to keep the loads ahead
    combine_vector<Rule>(target + i, source + i, seen.wide);
    combine_vector<Rule>(target + i + sizeof(Wide), source + i + sizeof(Wide), seen.wide);
  }
  for (; i + sizeof(Wide) <= n; i += sizeof(Wide)) combine_vector<Rule>(target + i, source + i, seen.wide);
  for (; i + 16 <= n; i += 16) combine_vector<Rule>(target + i, source + i, seen.narrow);
  if (i + 8 <= n) combine_vector<Rule>(target + i, source + i, seen.eight), i += 8;
  for (; i < n; ++i) {
    target[i] = Rule::apply(target[i], source[i]);
    seen.byte |= source[i];
  }
}

// Returns whether a byte was written (for KEYED: whether a source byte was
// not 0).
template <class Rule, class Wide>
[[gnu::always_inline]] inline bool combine_packed_in(uint8_t* target, const uint8_t* source, size_t n) {
  SeenSource<Wide> seen;
  combine_row<Rule>(target, source, n, seen);
  if constexpr (Rule::skips_zero) return seen.any();
  return n != 0;
}

// A rectangle of rows, width bytes each, target and source rows apart by
// their pitches: one call for all of its rows, the source seen folded once.
template <class Rule, class Wide>
[[gnu::always_inline]] inline bool combine_rectangle_in(uint8_t* target, size_t target_pitch, const uint8_t* source,
                                                        size_t source_pitch, size_t width, size_t rows) {
  SeenSource<Wide> seen;
  for (size_t r = 0; r < rows; ++r)
    combine_row<Rule>(target + r * target_pitch, source + r * source_pitch, width, seen);
  if constexpr (Rule::skips_zero) return seen.any();
  return width != 0 && rows != 0;
}

// The same with the widest vectors the processor has.
template <class Rule>
bool combine_packed_baseline(uint8_t* target, const uint8_t* source, size_t n) {
  return combine_packed_in<Rule, Bytes16>(target, source, n);
}
template <class Rule>
bool combine_rectangle_baseline(uint8_t* target, size_t target_pitch, const uint8_t* source, size_t source_pitch,
                                size_t width, size_t rows) {
  return combine_rectangle_in<Rule, Bytes16>(target, target_pitch, source, source_pitch, width, rows);
}
#ifdef GUIDE_X86_VECTORS
template <class Rule>
GUIDE_TARGET_AVX2 bool combine_packed_avx2(uint8_t* target, const uint8_t* source, size_t n) {
  return combine_packed_in<Rule, Bytes32>(target, source, n);
}
template <class Rule>
GUIDE_TARGET_AVX512 bool combine_packed_avx512(uint8_t* target, const uint8_t* source, size_t n) {
  return combine_packed_in<Rule, Bytes64>(target, source, n);
}
template <class Rule>
GUIDE_TARGET_AVX2 bool combine_rectangle_avx2(uint8_t* target, size_t target_pitch, const uint8_t* source,
                                              size_t source_pitch, size_t width, size_t rows) {
  return combine_rectangle_in<Rule, Bytes32>(target, target_pitch, source, source_pitch, width, rows);
}
template <class Rule>
GUIDE_TARGET_AVX512 bool combine_rectangle_avx512(uint8_t* target, size_t target_pitch, const uint8_t* source,
                                                  size_t source_pitch, size_t width, size_t rows) {
  return combine_rectangle_in<Rule, Bytes64>(target, target_pitch, source, source_pitch, width, rows);
}
#endif

bool copy_packed(uint8_t* target, const uint8_t* source, size_t n) {
  std::memcpy(target, source, n);
  return n != 0;
}

// Rows of a copy: a short row as two fixed-size moves that may overlap
// (glyphs, small sprites: no call for each), a longer one by memcpy.
bool copy_rectangle(uint8_t* target, size_t target_pitch, const uint8_t* source, size_t source_pitch, size_t width,
                    size_t rows) {
  auto each_row = [&](auto&& copy_row) {
    for (size_t r = 0; r < rows; ++r) copy_row(target + r * target_pitch, source + r * source_pitch);
  };
  auto two_moves = [&]<size_t PART>() {
    each_row([&](uint8_t* to, const uint8_t* from) {
      uint8_t head[PART], tail[PART];
      std::memcpy(head, from, PART);
      std::memcpy(tail, from + width - PART, PART);
      std::memcpy(to, head, PART);
      std::memcpy(to + width - PART, tail, PART);
    });
  };
  if (width >= 16 && width <= 32) {
    two_moves.template operator()<16>();
  } else if (width >= 8 && width < 16) {
    two_moves.template operator()<8>();
  } else if (width >= 4 && width < 8) {
    two_moves.template operator()<4>();
  } else {
    each_row([&](uint8_t* to, const uint8_t* from) { std::memcpy(to, from, width); });
  }
  return width != 0 && rows != 0;
}

// The packed kernels of Rule for this processor: one row, and a rectangle of rows.
template <class Rule>
bool (*packed_kernel())(uint8_t*, const uint8_t*, size_t) {
  if constexpr (std::is_same_v<Rule, CopyRule>) return copy_packed;
#ifdef GUIDE_X86_VECTORS
  const detail::VectorLevel level = detail::vector_level();
  if (level >= detail::VectorLevel::AVX512) return combine_packed_avx512<Rule>;
  if (level == detail::VectorLevel::AVX2) return combine_packed_avx2<Rule>;
#endif
  return combine_packed_baseline<Rule>;
}

using RectangleKernel = bool (*)(uint8_t*, size_t, const uint8_t*, size_t, size_t, size_t);
template <class Rule>
RectangleKernel rectangle_kernel() {
  if constexpr (std::is_same_v<Rule, CopyRule>) return copy_rectangle;
#ifdef GUIDE_X86_VECTORS
  const detail::VectorLevel level = detail::vector_level();
  if (level >= detail::VectorLevel::AVX512) return combine_rectangle_avx512<Rule>;
  if (level == detail::VectorLevel::AVX2) return combine_rectangle_avx2<Rule>;
#endif
  return combine_rectangle_baseline<Rule>;
}

// ---- The ways through -------------------------------------------------------

enum class Way { CHAIN4, PLANAR, EXACT };

// The plain way the registers allow for a transfer that writes the window
// (drawing) and reads it (capturing, or a rule that reads the target).
Way choose_way(bool writes, bool reads) {
  const detail::AdapterState& a = adapter();
  if (!a.plain_window_rows) return Way::EXACT;
  if ((!writes || a.plain_chain4_writes) && (!reads || a.plain_chain4_reads)) return Way::CHAIN4;
  if ((!writes || a.plain_planar_writes) && (!reads || a.plain_planar_reads)) return Way::PLANAR;
  return Way::EXACT;
}

// What one transfer needs while it runs: the packed kernel of its rule,
// the planes of the unchained way, and what it leaves behind (the window
// offset of its last read, and whether it wrote the window).
using PackedKernel = bool (*)(uint8_t*, const uint8_t*, size_t);
struct Run {
  PackedKernel kernel = nullptr;
  unsigned read_plane = 0;                         // unchained: the plane Read Map Select names
  unsigned map_mask = 0;                           // unchained: the planes the Map Mask enables
  bool read = false;                               // the window was read
  uint16_t last_read = 0;                          // window offset of the last read
  uint8_t last_before = 0;                         // chain 4: that byte as the read found it
  std::array<uint8_t, PLANE_COUNT> planes_read{};  // unchained: the four planes as the last read found them
  bool wrote = false;                              // the window was written
};

// A run of n window bytes from window offset `at` (at + n <= 65536) and its
// buffer bytes, buffer[i * step].
template <class Rule, bool DRAW>
void chain4_run(uint16_t at, uint8_t* buffer, size_t step, size_t n, Run& run) {
  uint8_t* window = adapter().store + at;  // chain 4: window offset o is store byte o
  if (!DRAW || Rule::reads_target) {
    run.read = true;
    run.last_read = static_cast<uint16_t>(at + n - 1);
    run.last_before = window[n - 1];
  }
  if (step == 1) {
    // Short rows (glyphs, small sprites) are not worth a call into the wide kernel.
    bool wrote;
    if constexpr (std::is_same_v<Rule, CopyRule>) {
      DRAW ? std::memcpy(window, buffer, n) : std::memcpy(buffer, window, n);
      wrote = true;
    } else if (n < SHORT_ROW) {
      wrote = DRAW ? combine_packed_in<Rule, Bytes16>(window, buffer, n)
                   : combine_packed_in<Rule, Bytes16>(buffer, window, n);
    } else {
      wrote = DRAW ? run.kernel(window, buffer, n) : run.kernel(buffer, window, n);
    }
    if (DRAW) run.wrote |= wrote;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    uint8_t& b = buffer[i * step];
    if (DRAW) {
      if (Rule::skips_zero && b == 0) continue;
      window[i] = Rule::apply(window[i], b);
      run.wrote = true;
    } else {
      b = Rule::apply(b, window[i]);
    }
  }
}

// Calls visit(store byte, i) for the bytes of plane p at addresses at,
// at + 1, .., at + n - 1 (at + n <= 65536). Of each four addresses from a
// multiple of 4 on, the first lies in the chain-4 run (store byte a | p)
// and the other three side by side in the plane's own part (store byte
// PLANE_SIZE + p * OFF_RUN_PLANE_BYTES + a - a / 4 - 1).
template <class Visit>
[[gnu::always_inline]] inline void for_plane_bytes(unsigned p, uint32_t at, size_t n, Visit&& visit) {
  uint8_t* const store = adapter().store;
  uint8_t* const chain = store + p;
  uint8_t* const own = store + PLANE_SIZE + p * detail::OFF_RUN_PLANE_BYTES - 1;
  auto byte_at = [&](uint32_t a) -> uint8_t& { return (a & 3) == 0 ? chain[a] : own[a - (a >> 2)]; };
  size_t i = 0;
  for (; i < n && ((at + i) & 3) != 0; ++i) visit(byte_at(static_cast<uint32_t>(at + i)), i);
  for (; i + 4 <= n; i += 4) {
    const uint32_t a = static_cast<uint32_t>(at + i);
    uint8_t* rest = own + (a - (a >> 2) + 1);
    visit(chain[a], i);
    visit(rest[0], i + 1);
    visit(rest[1], i + 2);
    visit(rest[2], i + 3);
  }
  for (; i < n; ++i) visit(byte_at(static_cast<uint32_t>(at + i)), i);
}

template <class Rule, bool DRAW>
void planar_run(uint16_t at, uint8_t* buffer, size_t step, size_t n, Run& run) {
  uint8_t* const store = adapter().store;
  if (!DRAW || Rule::reads_target) {
    // Every plane at the last address as its read finds them: no earlier
    // byte of the run has that address.
    run.read = true;
    run.last_read = static_cast<uint16_t>(at + n - 1);
    for (unsigned p = 0; p < PLANE_COUNT; ++p) run.planes_read[p] = store[detail::store_index(p, run.last_read)];
  }
  if (!DRAW) {
    for_plane_bytes(run.read_plane, at, n, [&](uint8_t& window, size_t i) {
      uint8_t& b = buffer[i * step];
      b = Rule::apply(b, window);
    });
    return;
  }
  // One plane written, read (if at all) from that same plane: the usual case.
  const bool one_plane = run.map_mask != 0 && (run.map_mask & (run.map_mask - 1)) == 0;
  const unsigned plane = static_cast<unsigned>(__builtin_ctz(run.map_mask | 0x10));
  if (one_plane && (!Rule::reads_target || run.read_plane == plane)) {
    uint8_t seen = 0;
    for_plane_bytes(plane, at, n, [&](uint8_t& window, size_t i) {
      const uint8_t b = buffer[i * step];
      seen |= b;
      if (!Rule::skips_zero || b != 0) window = Rule::apply(window, b);
    });
    run.wrote |= !Rule::skips_zero || seen != 0;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    const uint32_t address = at + static_cast<uint32_t>(i);
    const uint8_t b = buffer[i * step];
    if (Rule::skips_zero && b == 0) continue;
    const uint8_t target = Rule::reads_target ? store[detail::store_index(run.read_plane, address)] : 0;
    const uint8_t value = Rule::apply(target, b);
    for (unsigned p = 0; p < PLANE_COUNT; ++p)
      if (run.map_mask & (1u << p)) store[detail::store_index(p, address)] = value;
    run.wrote |= run.map_mask != 0;
  }
}

// Byte by byte through the adapter, as read_byte and write_byte go.
template <class Rule, bool DRAW>
void exact_window_run(uint16_t at, uint8_t* buffer, size_t step, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t offset = static_cast<uint16_t>(at + i);
    uint8_t& b = buffer[i * step];
    if (DRAW) {
      if (Rule::skips_zero && b == 0) continue;
      const uint8_t target = Rule::reads_target ? detail::window_read(offset) : 0;
      detail::window_write(offset, Rule::apply(target, b));
    } else {
      b = Rule::apply(b, detail::window_read(offset));
    }
  }
}

// Bytes of segment:offset.. that lie outside the window: reads give what
// read_byte gives there (0xFF, or the ROM font), writes are dropped.
template <class Rule, bool DRAW>
void outside_run(uint16_t segment, uint16_t offset, uint8_t* buffer, size_t step, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint16_t o = static_cast<uint16_t>(offset + i);
    uint8_t& b = buffer[i * step];
    if (DRAW) {
      if (Rule::skips_zero && b == 0) continue;
      const uint8_t target = Rule::reads_target ? read_byte(segment, o) : 0;
      write_byte(segment, o, Rule::apply(target, b));
    } else {
      b = Rule::apply(b, read_byte(segment, o));
    }
  }
}

// n bytes at consecutive offsets of segment from `offset`, without the
// segment's wrap (offset + n <= 65536): the part before the window, the
// part in it, the part after it, in that order.
template <class Rule, bool DRAW, Way WAY>
void window_run(uint16_t at, uint8_t* buffer, size_t step, size_t n, Run& run) {
  if constexpr (WAY == Way::CHAIN4) {
    chain4_run<Rule, DRAW>(at, buffer, step, n, run);
  } else if constexpr (WAY == Way::PLANAR) {
    planar_run<Rule, DRAW>(at, buffer, step, n, run);
  } else {
    exact_window_run<Rule, DRAW>(at, buffer, step, n);
  }
}

template <class Rule, bool DRAW, Way WAY>
void segment_run(uint16_t segment, uint16_t offset, uint8_t* buffer, size_t step, size_t n, Run& run) {
  const uint32_t begin = uint32_t{segment} * 16 + offset, end = begin + static_cast<uint32_t>(n);
  const uint32_t in_begin = begin < WINDOW_BASE ? WINDOW_BASE : begin;
  const uint32_t in_end = end > WINDOW_END ? WINDOW_END : end;
  if (in_begin >= in_end) {
    outside_run<Rule, DRAW>(segment, offset, buffer, step, n);
    return;
  }
  if (begin < in_begin) outside_run<Rule, DRAW>(segment, offset, buffer, step, in_begin - begin);
  const size_t skip = in_begin - begin, inside = in_end - in_begin;
  const uint16_t at = static_cast<uint16_t>(in_begin - WINDOW_BASE);
  uint8_t* b = buffer + skip * step;
  window_run<Rule, DRAW, WAY>(at, b, step, inside, run);
  if (in_end < end)
    outside_run<Rule, DRAW>(segment, static_cast<uint16_t>(offset + skip + inside), b + inside * step, step,
                            end - in_end);
}

// A packed rectangle in the chain-4 run whose rows neither overlap nor pass
// offset 65535: one kernel call for all of its rows.
template <class Rule, bool DRAW>
void chain4_rectangle(const WindowRows& r) {
  detail::AdapterState& a = adapter();
  uint8_t* window = a.store + r.offset;  // chain 4: window offset o is store byte o
  const size_t last = size_t{r.rows - 1u} * r.pitch + r.width - 1u;
  constexpr bool reads = !DRAW || Rule::reads_target;
  // No row overlaps another: the last byte read is as the transfer finds it.
  const uint8_t last_before = window[last];
  const RectangleKernel kernel = rectangle_kernel<Rule>();
  const bool wrote = DRAW ? kernel(window, r.pitch, r.buffer, r.buffer_pitch, r.width, r.rows)
                          : kernel(r.buffer, r.buffer_pitch, window, r.pitch, r.width, r.rows);
  if (reads) {
    const size_t last_read = r.offset + last;
    std::memcpy(a.vga.latch.data(), a.store + (last_read & ~size_t{3}), PLANE_COUNT);
    a.vga.latch[last_read & 3u] = last_before;
  }
  if (DRAW && wrote) ++a.generation;
}

template <class Rule, bool DRAW, Way WAY>
void transfer_rows(const WindowRows& r) {
  if (r.width == 0 || r.rows == 0) return;
  if constexpr (WAY == Way::CHAIN4) {
    if (r.buffer_step == 1 && r.segment == VIDEO_SEGMENT && r.pitch >= r.width &&
        uint32_t{r.offset} + uint32_t{r.rows - 1u} * r.pitch + r.width <= SEGMENT_BYTES) {
      chain4_rectangle<Rule, DRAW>(r);
      return;
    }
  }
  // Rows that follow each other without a gap on both sides are one run.
  size_t row_bytes = r.width, row_count = r.rows;
  if (r.pitch == r.width && r.buffer_pitch == r.width * r.buffer_step) {
    row_bytes = size_t{r.width} * r.rows;
    row_count = 1;
  }
  detail::AdapterState& a = adapter();
  Run run;
  run.kernel = packed_kernel<Rule>();
  run.read_plane = a.vga.gc[vga::GC_READ_MAP] & 3u;
  run.map_mask = a.vga.seq[vga::SEQ_MAP_MASK] & 0x0Fu;
  // Segment 0xA000 is the window itself: no byte of it lies outside.
  const bool whole_window = r.segment == VIDEO_SEGMENT;
  uint16_t row_offset = r.offset;
  uint8_t* row_buffer = r.buffer;
  for (size_t row = 0; row < row_count; ++row) {
    for (size_t done = 0; done < row_bytes;) {
      const uint16_t offset = static_cast<uint16_t>(row_offset + done);
      const size_t n = row_bytes - done < SEGMENT_BYTES - offset ? row_bytes - done : SEGMENT_BYTES - offset;
      uint8_t* b = row_buffer + done * r.buffer_step;
      if (whole_window)
        window_run<Rule, DRAW, WAY>(offset, b, r.buffer_step, n, run);
      else
        segment_run<Rule, DRAW, WAY>(r.segment, offset, b, r.buffer_step, n, run);
      done += n;
    }
    row_offset = static_cast<uint16_t>(row_offset + r.pitch);
    row_buffer += r.buffer_pitch;
  }
  if (run.read && WAY == Way::CHAIN4) {
    // The last read loaded the quad of its byte before that byte was written.
    std::memcpy(a.vga.latch.data(), a.store + (run.last_read & ~3u), PLANE_COUNT);
    a.vga.latch[run.last_read & 3u] = run.last_before;
  } else if (run.read && WAY == Way::PLANAR) {
    a.vga.latch = run.planes_read;
  }
  if (run.wrote) ++a.generation;
}

template <class Rule, bool DRAW>
void transfer(const WindowRows& rows) {
  switch (choose_way(DRAW, !DRAW || Rule::reads_target)) {
    case Way::CHAIN4:
      transfer_rows<Rule, DRAW, Way::CHAIN4>(rows);
      break;
    case Way::PLANAR:
      transfer_rows<Rule, DRAW, Way::PLANAR>(rows);
      break;
    default:
      transfer_rows<Rule, DRAW, Way::EXACT>(rows);
      break;
  }
}

template <bool DRAW>
void transfer_by_rule(const WindowRows& rows, Combine rule) {
  switch (rule) {
    case Combine::COPY:
      transfer<CopyRule, DRAW>(rows);
      break;
    case Combine::KEYED:
      transfer<KeyedRule, DRAW>(rows);
      break;
    case Combine::XOR:
      transfer<XorRule, DRAW>(rows);
      break;
    case Combine::OR:
      transfer<OrRule, DRAW>(rows);
      break;
    case Combine::AND:
      transfer<AndRule, DRAW>(rows);
      break;
    case Combine::NOT:
      transfer<NotRule, DRAW>(rows);
      break;
  }
}

}  // namespace

void draw_rows(const WindowRows& rows, Combine rule) { transfer_by_rule<true>(rows, rule); }

void capture_rows(const WindowRows& rows, Combine rule) { transfer_by_rule<false>(rows, rule); }

void use_plain_window_rows(bool enabled) { adapter().plain_window_rows = enabled; }

}  // namespace pc

}  // namespace dosgfx
