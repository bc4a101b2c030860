// MD5 message digest (RFC 1321), fed incrementally or in one step, rendered as lower-case hex.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Vx {

class MD5 {
public:
    MD5();
    explicit MD5(const std::string& text);

    void update(const unsigned char* input, unsigned length);
    void update(const char* input, unsigned length);
    // Pads and stores the digest; a second call changes nothing.
    MD5& finalize();
    // The 32-character digest, or the empty text before finalize().
    std::string hexdigest() const;

private:
    void init();
    void transform(const std::uint8_t block[64]);

    bool finalized;
    std::uint8_t buffer[64];
    std::uint32_t count[2];  // bit count, low word first
    std::uint32_t state[4];
    std::uint8_t digest[16];
};

std::ostream& operator<<(std::ostream& out, MD5 md5);

std::string md5(std::string text);

}  // namespace Vx
