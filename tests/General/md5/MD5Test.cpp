// The MD5 digest against RFC 1321's test suite and against python's hashlib over every length
// around the padding boundaries, fed in random chunks.
#include "MD5.hpp"

#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Feeds the text in random chunks of 0 to 69 bytes, seeded so every run repeats, so that update is
// tested across 64-byte block boundaries in many splits. A zero-length chunk simply loops again.
std::string Hex(const std::string& text, unsigned chunkSeed)
{
    Vx::MD5 md5;
    std::mt19937 random(chunkSeed);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t chunk = std::min<std::size_t>(text.size() - at, random() % 70);
        md5.update(text.data() + at, static_cast<unsigned>(chunk));
        at += chunk;
    }
    return md5.finalize().hexdigest();
}

}  // namespace

TEST(MD5, RFC1321TestSuite)
{
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Each vector is checked three ways: the one-shot md5 call, chunked updates, and streaming an
    // MD5 object built from the text.
    for (const auto& [text, digest] : suite) {
        EXPECT_EQ(Vx::md5(text), digest) << text;
        EXPECT_EQ(Hex(text, 7), digest) << text;
        std::ostringstream out;
        out << Vx::MD5(text);
        EXPECT_EQ(out.str(), digest);
    }
}

TEST(MD5, DigestOnlyOnceFinalized)
{
    Vx::MD5 md5;
    md5.update("abc", 3);
    // Before finalize, hexdigest is empty. A second finalize keeps the digest, and a later update
    // is ignored.
    EXPECT_EQ(md5.hexdigest(), "");
    md5.finalize();
    const std::string first = md5.hexdigest();
    EXPECT_EQ(first, "900150983cd24fb0d6963f7d28e17f72");
    md5.finalize();
    md5.update("more", 4);  // a finished digest takes no more input
    EXPECT_EQ(md5.hexdigest(), first);
}

TEST(MD5, MatchesHashlibAroundThePaddingBoundaries)
{
    // The fixed seed makes the 300 random bytes the same on every run.
    std::mt19937 random(20261212);
    std::string data(300, '\0');
    for (char& c : data)
        c = static_cast<char>(random() & 0xFF);
    const zelvana_test::ScratchFolder scratch("zelvana-md5");
    const std::string path = scratch.Write("data", data);

    // Python prints the digest of every prefix, one per line. substr(0, 32) drops anything past
    // the 32 hex digits, such as a carriage return.
    const zelvana_test::CommandResult hashlib =
        zelvana_test::RunProgram({ZELVANA_PYTHON, "-c",
                                  "import hashlib,sys; d=open(sys.argv[1],'rb').read(); "
                                  "print('\\n'.join(hashlib.md5(d[:n]).hexdigest() for n in range(len(d)+1)))",
                                  path});
    std::vector<std::string> expected;
    std::istringstream lines(hashlib.output);
    for (std::string line; std::getline(lines, line);)
        expected.push_back(line.substr(0, 32));
    EXPECT_EQ(hashlib.status, 0);
    // Asserted so that expected[n] stays in range for all 301 lengths.
    ASSERT_EQ(expected.size(), data.size() + 1);

    // Every length from 0 to 300 covers 55, 56, 63, 64, 119, 120, 127, 128 and beyond.
    for (std::size_t n = 0; n <= data.size(); ++n) {
        const std::string prefix = data.substr(0, n);
        // Seeding with the length gives every prefix its own chunk pattern.
        EXPECT_EQ(Hex(prefix, static_cast<unsigned>(n)), expected[n]) << "length " << n;
        EXPECT_EQ(Vx::md5(prefix), expected[n]) << "length " << n;
    }
}
