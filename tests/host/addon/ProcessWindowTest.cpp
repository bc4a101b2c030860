/*
 * Exercises the process window API against Host::ProcessWindowDriver, which records each call as a
 * log event and can draw a text progress bar into a file. The first test checks the order and
 * content of the recorded events, the cancel flag, and which calls are refused when no window is
 * open. The second checks that a bar is drawn only for a phase that lasts long enough and is
 * finished on close. The driver's log and open state persist between calls, and PW::ClearLog gives
 * the first test an empty log.
 */
#include "ACAPI/Errors.hpp"
#include "ACAPI/ProcessWindow.hpp"
#include "ProcessWindowDriver.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace PW = Host::ProcessWindowDriver;

namespace {

// Flushes so buffered output reaches the file, rewinds, then reads in 256-byte chunks until fread
// returns 0; the file is not truncated, so a later call reads the earlier text again.
std::string Drain(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

}  // namespace

TEST(ProcessWindow, RecordsTheCallsInOrderAndRefusesUseWhenClosed)
{
    PW::ClearLog();
    Int32 value = 1;
    // Setting a value with no window open is refused.
    EXPECT_EQ(ACAPI_ProcessWindow_SetProcessValue(&value), APIERR_REFUSEDCMD);
    GS::UniString title("Zelvana Process"), phase("Calculating GWP values");
    Int32 phases = 1, maximum = 45;
    bool percent = true;
    EXPECT_EQ(ACAPI_ProcessWindow_InitProcessWindow(&title, &phases), NoError);
    EXPECT_TRUE(PW::IsOpen());
    EXPECT_EQ(ACAPI_ProcessWindow_SetNextProcessPhase(&phase, &maximum, &percent), NoError);
    // Values are logged as given, even going back to 0, and fill log[2] to log[5].
    for (Int32 i : {1, 0, 2, 45}) {
        value = i;
        EXPECT_EQ(ACAPI_ProcessWindow_SetProcessValue(&value), NoError);
    }
    EXPECT_FALSE(ACAPI_ProcessWindow_IsProcessCanceled());
    PW::RequestCancel();
    EXPECT_TRUE(ACAPI_ProcessWindow_IsProcessCanceled());
    EXPECT_EQ(ACAPI_ProcessWindow_CloseProcessWindow(), NoError);
    EXPECT_FALSE(PW::IsOpen());
    // Closing clears the cancel request; a second close is refused because no window is open.
    EXPECT_FALSE(ACAPI_ProcessWindow_IsProcessCanceled());
    EXPECT_EQ(ACAPI_ProcessWindow_CloseProcessWindow(), APIERR_REFUSEDCMD);

    const auto& log = PW::Log();
    // Open, Phase, four values and Close; the refused calls leave no entry.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].kind, PW::Event::Open);
    EXPECT_EQ(log[0].text, "Zelvana Process");
    EXPECT_EQ(log[0].number, 1);
    EXPECT_EQ(log[1].kind, PW::Event::Phase);
    EXPECT_EQ(log[1].text, "Calculating GWP values");
    EXPECT_EQ(log[1].number, 45);
    EXPECT_TRUE(log[1].flag);
    EXPECT_EQ(log[2].number, 1);
    EXPECT_EQ(log[5].number, 45);
    EXPECT_EQ(log[6].kind, PW::Event::Close);
}

TEST(ProcessWindow, ProgressBarOnlyForLongPhases)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // Bar output goes to the temporary file, and 0.05 is how long a phase must run before a bar is
    // drawn.
    PW::ShowProgressBar(out, 0.05);
    GS::UniString title("T"), phase("Counting");
    Int32 phases = 1, maximum = 10, value = 5;

    // A short phase draws nothing.
    ACAPI_ProcessWindow_InitProcessWindow(&title, &phases);
    ACAPI_ProcessWindow_SetNextProcessPhase(&phase, &maximum);
    ACAPI_ProcessWindow_SetProcessValue(&value);
    ACAPI_ProcessWindow_CloseProcessWindow();
    EXPECT_EQ(Drain(out), "");

    // A long one draws a bar and finishes it at 100 % with a line end.
    ACAPI_ProcessWindow_InitProcessWindow(&title, &phases);
    ACAPI_ProcessWindow_SetNextProcessPhase(&phase, &maximum);
    // The 80 ms sleep makes this phase outlast the 0.05 given above, so value 5 of maximum 10 is
    // drawn as " 50%".
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    ACAPI_ProcessWindow_SetProcessValue(&value);
    ACAPI_ProcessWindow_CloseProcessWindow();
    std::string text = Drain(out);
    // Detached before fclose so the driver no longer writes to the file.
    PW::ShowProgressBar(nullptr);
    std::fclose(out);
    EXPECT_NE(text.find("Counting ["), std::string::npos) << text;
    EXPECT_NE(text.find(" 50%"), std::string::npos) << text;
    EXPECT_NE(text.find("100%\n"), std::string::npos) << text;
}
