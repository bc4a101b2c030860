// What a run of the command printed, checked line by line as the user reads it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvana_test {

// Each of `said` is in what a run printed, and none of `notSaid` is.
inline void ExpectSaid(const std::string& output, const std::vector<std::string>& said,
                       const std::vector<std::string>& notSaid)
{
    for (const std::string& text : said)
        EXPECT_NE(output.find(text), std::string::npos) << "missing: " << text << "\ngot: " << output;
    for (const std::string& text : notSaid)
        EXPECT_EQ(output.find(text), std::string::npos) << "unexpected: " << text << "\ngot: " << output;
}

}  // namespace zelvana_test
