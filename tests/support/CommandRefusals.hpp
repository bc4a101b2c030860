// A table of command lines the program must refuse: each gives its exit status and one line
// starting "zelvana: " that holds the expected part, and writes nothing into the scratch folder.
#pragma once

#include "ProgramRunner.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelvana_test {

struct Refusal {
    std::string arguments;
    int status;
    std::string message;  // a part of the output
};

inline void ExpectRefusals(const std::string& program, const std::vector<Refusal>& cases, const ScratchFolder& scratch)
{
    const std::size_t filesBefore = scratch.Count();
    for (const Refusal& c : cases) {
        const CommandResult r = RunCommand(program + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\ngot: " << r.output;
        EXPECT_EQ(r.output.rfind("zelvana: ", 0), 0u) << r.output;
        EXPECT_EQ(scratch.Count(), filesBefore) << c.arguments << ": something was written";
    }
}

}  // namespace zelvana_test
