// vector_level.cpp - the processor's vector instructions, asked once.

#include "vector_level.h"

#include <dosgfx/platform/vga.h>

#include "machine_state.h"

namespace dosgfx {

namespace pc::detail {
namespace {

VectorLevel find_vector_level() {
#ifdef GUIDE_X86_VECTORS
  __builtin_cpu_init();
  const bool avx512 =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  if (avx512 && __builtin_cpu_supports("avx512vbmi")) return VectorLevel::AVX512_VBMI;
  if (avx512) return VectorLevel::AVX512;
  if (__builtin_cpu_supports("avx2")) return VectorLevel::AVX2;
#endif
  return VectorLevel::BASELINE;
}

}  // namespace

// Asked on first use, so that building the machine record at start-up finds it.
VectorLevel processor_vector_level() noexcept {
  static const VectorLevel level = find_vector_level();
  return level;
}

VectorLevel vector_level() { return g_machine.vector_level; }

}  // namespace pc::detail

namespace pc {

void use_wide_vectors(bool enabled) {
  detail::g_machine.vector_level = enabled ? detail::processor_vector_level() : detail::VectorLevel::BASELINE;
}

}  // namespace pc

}  // namespace dosgfx
