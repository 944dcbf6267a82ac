#pragma once

// Doubles side by side in one vector register: the widths the quadrature
// evaluates its nodes in, and which of them this processor runs.
//
// Two lanes run everywhere: in one SSE2 register on x86-64, as two plain
// doubles where there is no vector unit to use (WebAssembly without its SIMD
// extension, which older tablets lack).  Four (AVX2) and eight (AVX-512F)
// run on x86-64 processors that have them, in code compiled for them alone
// (see AdaptiveGL) and chosen at run time.  Each lane is rounded as the same
// double operation alone is, so every width gives the same bits.

#include <cstdint>

namespace numeric {

template <int lanes>
struct Lanes;

template <>
struct Lanes<2> {
    using Values = double __attribute__((vector_size(16)));
    using Bits = std::uint64_t __attribute__((vector_size(16)));
};

template <>
struct Lanes<4> {
    using Values = double __attribute__((vector_size(32)));
    using Bits = std::uint64_t __attribute__((vector_size(32)));
};

template <>
struct Lanes<8> {
    using Values = double __attribute__((vector_size(64)));
    using Bits = std::uint64_t __attribute__((vector_size(64)));
};

using Pair = Lanes<2>::Values;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TRUESCORE_WIDE_LANES 1
#else
#define TRUESCORE_WIDE_LANES 0
#endif

// Unrolls the loop that follows n times, unless the build is optimised for
// size (the WebAssembly page): there the loop stays a loop.
#ifdef __OPTIMIZE_SIZE__
#define TRUESCORE_UNROLL(n)
#else
#define TRUESCORE_PRAGMA(text) _Pragma(#text)
#define TRUESCORE_UNROLL(n) TRUESCORE_PRAGMA(GCC unroll n)
#endif

// The widest of 8, 4 and 2 lanes that this processor runs.  Decided once
// per process.
int widest_lanes();

// The lanes the quadrature evaluates in unless told otherwise: the width
// that the environment variable TRUESCORE_LANES names (2, 4 or 8, to
// compare the widths side by side or to test one), or else the one found
// quickest on this kind of processor: eight where it has AVX-512F (on an
// AMD EPYC, 31 µs for the costliest quantile against 34.5 in four), except
// on Intel's, where four are quicker (on a Xeon of model 207, 56 µs
// against 62 in eight; GCC's tuning for Intel's processors prefers 256-bit
// vectors too); four where it has AVX2; else two.  Never wider than
// widest_lanes().  Every width gives the same bits.  Decided once per
// process.
int default_lanes();

}  // namespace numeric
