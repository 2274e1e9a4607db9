// vector_level.h - which vector instructions the processor running the
// stand-in PC offers, for the adapter's inner loops (window_rows.cpp,
// scanout_kernels.cpp). Internal to platform/.
#pragma once

namespace dosgfx {

namespace pc::detail {

enum class VectorLevel {
  BASELINE,     // what the compiler targets by default (SSE2 on x86-64)
  AVX2,         // 32-byte integer vectors
  AVX512,       // 64-byte integer vectors with byte operations (AVX-512 F, BW, VL)
  AVX512_VBMI,  // and byte permutes across a whole vector (VBMI)
};

// What the processor offers (found at start-up), or BASELINE while tests
// have turned wide vectors off (vga.h: use_wide_vectors).
VectorLevel vector_level();

}  // namespace pc::detail

// Target attributes for functions that use a level; empty where the
// compiler or the architecture has none.
#if defined(__x86_64__) && defined(__GNUC__)
#define GUIDE_X86_VECTORS 1
#define GUIDE_TARGET_AVX2 __attribute__((target("avx2")))
#define GUIDE_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))
#define GUIDE_TARGET_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#endif

}  // namespace dosgfx
