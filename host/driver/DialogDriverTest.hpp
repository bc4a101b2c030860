// A GoogleTest fixture for tests that drive dialogs: starts every test with a clean dialog
// manager and fails the test when a dialog-manager violation was recorded during it.
#pragma once

#include "DialogDriver.hpp"

#include <gtest/gtest.h>

class DialogDriverTest : public ::testing::Test {
protected:
    void SetUp() override { DialogDriver::Reset(); }

    void TearDown() override
    {
        for (const std::string& violation : DialogDriver::Violations())
            ADD_FAILURE() << "dialog manager violation: " << violation;
        DialogDriver::Reset();
    }
};
