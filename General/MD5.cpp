/*
 * Computes MD5 digests: update gathers input in a 64-byte buffer and runs transform on each full
 * block, folding it into the four-word state while count keeps the length in bits. finalize
 * appends padding and that length, encodes the state into digest and marks the object finished,
 * after which update does nothing and hexdigest renders the digest as hex. Both constructors run
 * init first, which every later call relies on.
 */
#include "MD5.hpp"

#include <cstring>
#include <ostream>

namespace Vx {

namespace {

constexpr std::uint32_t kInitialState[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};

// Per-round shift amounts and the sine-derived constants of RFC 1321, step by step.
constexpr unsigned kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                 14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                 4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline std::uint32_t RotateLeft(std::uint32_t x, unsigned n)
{
    // Every shift in kShift lies between 4 and 23, so neither shift here reaches 32.
    return (x << n) | (x >> (32 - n));
}

void EncodeLittleEndian(std::uint8_t* out, const std::uint32_t* in, unsigned words)
{
    for (unsigned i = 0; i < words; ++i)
        for (unsigned b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<std::uint8_t>(in[i] >> (8 * b));
}

}  // namespace

MD5::MD5()
{
    init();
}

MD5::MD5(const std::string& text)
{
    init();
    update(text.data(), static_cast<unsigned>(text.size()));
    finalize();
}

void MD5::init()
{
    finalized = false;
    std::memset(buffer, 0, sizeof buffer);
    count[0] = count[1] = 0;
    std::memcpy(state, kInitialState, sizeof state);
    std::memset(digest, 0, sizeof digest);
}

void MD5::transform(const std::uint8_t block[64])
{
    std::uint32_t x[16];
    // Message words are read lowest byte first, so the result does not depend on the machine's
    // byte order.
    for (unsigned i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[i * 4]) | (static_cast<std::uint32_t>(block[i * 4 + 1]) << 8) |
               (static_cast<std::uint32_t>(block[i * 4 + 2]) << 16) |
               (static_cast<std::uint32_t>(block[i * 4 + 3]) << 24);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    // Four rounds of 16 steps, each with its own mixing function and order of message words: at
    // step 17, g is (5 * 17 + 1) % 16 = 6.
    for (unsigned i = 0; i < 64; ++i) {
        std::uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The registers turn one place each step: the new value lands in b and the old d becomes
        // a.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5::update(const unsigned char* input, unsigned length)
{
    if (finalized || length == 0)
        return;
    unsigned index = (count[0] >> 3) & 0x3F;
    const std::uint32_t bits = static_cast<std::uint32_t>(length) << 3;
    count[0] += bits;
    // The bit count spans two words: a wrap of the low word carries one into the high word, which
    // also takes the length's top three bits lost by the shift; 2^29 bytes add 0 to the low word
    // and 1 to the high.
    if (count[0] < bits)
        ++count[1];
    count[1] += static_cast<std::uint32_t>(length) >> 29;

    const unsigned firstPart = 64 - index;
    unsigned i = 0;
    // Input that fills the buffer completes and compresses it, whole blocks are then compressed
    // straight from the input and the rest is buffered: with 60 bytes waiting and 70 new, 4
    // complete the buffer, bytes 4 to 67 form one block and 2 remain.
    if (length >= firstPart) {
        std::memcpy(&buffer[index], input, firstPart);
        transform(buffer);
        for (i = firstPart; i + 63 < length; i += 64)
            transform(&input[i]);
        index = 0;
    }
    std::memcpy(&buffer[index], &input[i], length - i);
}

void MD5::update(const char* input, unsigned length)
{
    update(reinterpret_cast<const unsigned char*>(input), length);
}

MD5& MD5::finalize()
{
    if (finalized)
        return *this;
    static const std::uint8_t padding[64] = {0x80};
    std::uint8_t bits[8];
    // The length is encoded before padding because the two update calls below add to count.
    EncodeLittleEndian(bits, count, 2);
    const unsigned index = (count[0] >> 3) & 0x3F;
    // Padding ends 8 bytes short of a block boundary so the length finishes the block: with 60
    // bytes waiting, 60 bytes of padding reach 120, which is 56 past the next boundary.
    const unsigned padLength = index < 56 ? 56 - index : 120 - index;
    update(padding, padLength);
    update(bits, 8);
    EncodeLittleEndian(digest, state, 4);
    std::memset(buffer, 0, sizeof buffer);
    count[0] = count[1] = 0;
    finalized = true;
    return *this;
}

std::string MD5::hexdigest() const
{
    if (!finalized)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (unsigned i = 0; i < 16; ++i) {
        text[i * 2] = hex[digest[i] >> 4];
        text[i * 2 + 1] = hex[digest[i] & 0x0F];
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, MD5 md5)
{
    return out << md5.hexdigest();
}

std::string md5(std::string text)
{
    return MD5(text).hexdigest();
}

}  // namespace Vx
