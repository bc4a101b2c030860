// What the independent readers (unzip, 7-Zip, python's zipfile through PythonListing, the
// shared archive checker) make of an archive the tests wrote.
#pragma once

#include "ZipSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ZipTest {

inline uint32_t Crc(const std::vector<uint8_t>& v)
{
    // zlib's crc32 seeded with 0 is the CRC-32 zip headers store; an empty vector gives 0.
    return static_cast<uint32_t>(crc32(0, v.data(), static_cast<uInt>(v.size())));
}

inline void ExpectReadersAccept(const std::string& archive, const std::string& password = "")
{
    // Both tools run in test mode. A password goes to unzip as a separate -P argument and to 7z
    // attached to -p.
    std::vector<std::string> unzip = {"unzip", "-t"};
    std::vector<std::string> sevenZip = {"7z", "t", "-bd"};
    if (!password.empty()) {
        unzip.insert(unzip.end(), {"-P", password});
        sevenZip.push_back("-p" + password);
    }
    unzip.push_back(archive);
    sevenZip.push_back(archive);
    const CommandResult unzipped = RunProgram(unzip);
    EXPECT_EQ(unzipped.status, 0) << unzipped.output;
    const CommandResult tested = RunProgram(sevenZip);
    EXPECT_EQ(tested.status, 0) << tested.output;
    // 7z must also print its success line, not only exit with 0.
    EXPECT_NE(tested.output.find("Everything is Ok"), std::string::npos) << tested.output;
    // The shared checker runs only on archives without a password.
    if (password.empty()) {
        const CommandResult check = RunProgram({ZELVANA_CHECK_XLSX, "--zip", archive});
        EXPECT_EQ(check.status, 0) << check.output;
    }
}

// One line of PythonListing's output for an entry.
inline std::string Line(const std::string& name, int flags, int method, const std::vector<uint8_t>& data)
{
    char crc[16];
    // The CRC is eight lowercase hex digits with leading zeros, so an empty entry shows as
    // 00000000. The fields are name, flags, method, size and CRC, separated by tabs.
    std::snprintf(crc, sizeof crc, "%08x", Crc(data));
    return name + "\t" + std::to_string(flags) + "\t" + std::to_string(method) + "\t" + std::to_string(data.size()) +
           "\t" + crc + "\n";
}

}  // namespace ZipTest
