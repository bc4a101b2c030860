// Bulk CRC-32 by carry-less multiplication. Four 128-bit lanes are folded forward 512 bits
// per step (x^k mod P constants for the reflected polynomial), then folded into one lane.
// The folded lane is congruent to the whole prefix, so feeding its 16 bytes through the
// byte-wise register update from zero gives the same register as the prefix itself: no
// Barrett reduction is needed, the tables finish the job.
#include "Crc32.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace ZipCrc {

namespace {

#define CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

CLMUL_TARGET inline __m128i FoldInto(__m128i lane, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

CLMUL_TARGET inline __m128i Load(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

}  // namespace

bool HaveClmul()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

CLMUL_TARGET size_t FoldClmul(uint32_t& reg, const uint8_t* p, size_t n)
{
    if (n < 64)
        return 0;
    __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x1 = Load(p + 16);
    __m128i x2 = Load(p + 32);
    __m128i x3 = Load(p + 48);
    const __m128i by512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    const __m128i by128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    size_t i = 64;
    for (; i + 64 <= n; i += 64) {
        x0 = FoldInto(x0, by512, Load(p + i));
        x1 = FoldInto(x1, by512, Load(p + i + 16));
        x2 = FoldInto(x2, by512, Load(p + i + 32));
        x3 = FoldInto(x3, by512, Load(p + i + 48));
    }
    x1 = FoldInto(x0, by128, x1);
    x2 = FoldInto(x1, by128, x2);
    x3 = FoldInto(x2, by128, x3);
    alignas(16) uint8_t lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x3);
    uint32_t r = 0;
    for (uint8_t b : lane)
        r = Step(r, b);
    reg = r;
    return i;
}

}  // namespace ZipCrc
#endif
