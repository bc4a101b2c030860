// CRC-32 by slicing: sixteen tables let the loop fold sixteen input bytes per iteration with
// independent table lookups, which the processor overlaps, instead of one byte per dependent
// lookup. On x86-64 with carry-less multiplication the bulk of a long buffer is folded 64
// bytes at a time instead (Crc32Clmul), and the tables finish what is left.
#include "Crc32.h"

#include <array>
#include <cstring>

namespace ZipCrc {

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables MakeTables()
{
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        t[0][i] = c;
    }
    for (size_t s = 1; s < t.size(); ++s)
        for (uint32_t i = 0; i < 256; ++i)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    return t;
}

constexpr Tables kTables = MakeTables();

inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian hosts only, as the build targets
}

uint32_t UpdateTables(uint32_t reg, const uint8_t* p, size_t n)
{
    while (n >= 16) {
        const uint32_t a = Load32(p) ^ reg;
        const uint32_t b = Load32(p + 4);
        const uint32_t c = Load32(p + 8);
        const uint32_t d = Load32(p + 12);
        reg = kTables[15][a & 0xFF] ^ kTables[14][(a >> 8) & 0xFF] ^ kTables[13][(a >> 16) & 0xFF] ^
              kTables[12][a >> 24] ^ kTables[11][b & 0xFF] ^ kTables[10][(b >> 8) & 0xFF] ^
              kTables[9][(b >> 16) & 0xFF] ^ kTables[8][b >> 24] ^ kTables[7][c & 0xFF] ^ kTables[6][(c >> 8) & 0xFF] ^
              kTables[5][(c >> 16) & 0xFF] ^ kTables[4][c >> 24] ^ kTables[3][d & 0xFF] ^ kTables[2][(d >> 8) & 0xFF] ^
              kTables[1][(d >> 16) & 0xFF] ^ kTables[0][d >> 24];
        p += 16;
        n -= 16;
    }
    while (n-- > 0)
        reg = (reg >> 8) ^ kTables[0][(reg ^ *p++) & 0xFF];
    return reg;
}

}  // namespace

#if defined(__x86_64__)
// Folds whole 64-byte groups; returns the register and how many bytes it consumed.
size_t FoldClmul(uint32_t& reg, const uint8_t* p, size_t n);
bool HaveClmul();
#endif

uint32_t Update(uint32_t crc, const void* data, size_t n)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t reg = ~crc;
#if defined(__x86_64__)
    static const bool clmul = HaveClmul();
    if (clmul && n >= 128) {
        const size_t done = FoldClmul(reg, p, n);
        p += done;
        n -= done;
    }
#endif
    return ~UpdateTables(reg, p, n);
}

uint32_t Step(uint32_t reg, uint8_t byte)
{
    return (reg >> 8) ^ kTables[0][(reg ^ byte) & 0xFF];
}

}  // namespace ZipCrc
