// Compiler builtins the compressor uses, each with a portable fallback, so the writer builds
// with any C++20 compiler: GCC and Clang get the builtins, MSVC its intrinsics, anything
// else plain code that gives the same results (only slower where a builtin would help).
#pragma once

#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Branch hints: the condition's value is unchanged, only the code layout follows the hint.
#if defined(__GNUC__) || defined(__clang__)
#define ZIP_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZIP_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define ZIP_LIKELY(x) (x)
#define ZIP_UNLIKELY(x) (x)
#endif

// Inlines a function whatever the optimiser's size estimate: for helpers on the hottest
// paths whose reference arguments must stay in registers, and for a function whose only
// effect is a prefetch (GCC takes such a function for one without effects, and drops its
// calls, unless it is inlined first).
#if defined(__GNUC__) || defined(__clang__)
#define ZIP_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ZIP_ALWAYS_INLINE __forceinline
#else
#define ZIP_ALWAYS_INLINE inline
#endif

// Builds a function twice, for processors with AVX2 and for any x86-64, and picks one
// when the program loads. For loops the compiler vectorises, where wider vectors do the
// same work in fewer steps. Needs the loader's indirect functions (ELF), so elsewhere the
// function is built once.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && defined(__ELF__)
#define ZIP_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZIP_AVX2_CLONES
#endif

namespace ZipCompiler {

// Asks for the cache line at p ahead of its use. Never faults, whatever p holds, and does
// nothing where the compiler offers no way to ask.
ZIP_ALWAYS_INLINE void Prefetch(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    (void)p;
#endif
}

// The number of zero bits below the lowest set bit of v. IN: v != 0.
inline unsigned CountTrailingZeros64(uint64_t v)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_ctzll(v));
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index;
    _BitScanForward64(&index, v);
    return static_cast<unsigned>(index);
#else
    unsigned n = 0;
    while ((v & 1) == 0) {
        v >>= 1;
        ++n;
    }
    return n;
#endif
}

// The number of zero bits above the highest set bit of v. IN: v != 0.
inline unsigned CountLeadingZeros64(uint64_t v)
{
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<unsigned>(__builtin_clzll(v));
#elif defined(_MSC_VER) && defined(_M_X64)
    unsigned long index;
    _BitScanReverse64(&index, v);
    return 63 - static_cast<unsigned>(index);
#else
    unsigned n = 0;
    while ((v & (uint64_t{1} << 63)) == 0) {
        v <<= 1;
        ++n;
    }
    return n;
#endif
}

}  // namespace ZipCompiler
