/*
 * Drives the probe add-on through Host::AddOnLoader and checks each stage of its life: the
 * start-up calls and what they register, delivery of menu commands, project events and module
 * commands, the refusal and failure paths, and calls routed between add-ons by module id. The
 * probe writes every callback it gets into a journal, which ReadJournal fetches through the
 * probe's own module command. Host::AddOnCallLog records the host side of the same calls, and the
 * tests compare the two. Environment variables set with ProbeEnv before Load steer the probe into
 * the failure cases. The last test checks the module id text reader on its own.
 */
#include "AddOnLoader.hpp"

#include "ACAPI/Errors.hpp"
#include "ACAPI/ModuleIdText.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr GSType Journal = 0x4A524E4C;  // 'JRNL'

// Sets an environment variable for its own lifetime, replacing any earlier value, and unsets it on
// destruction; only the pointer is kept, so the name must outlive the object, as the string
// literals used here do.
class ProbeEnv {
public:
    ProbeEnv(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
    ~ProbeEnv() { unsetenv(name); }

private:
    const char* name;
};

// Calls the probe's Journal command, version 1, with the address of a std::string as the result
// pointer; the probe copies its ';'-separated notes into that string.
std::string ReadJournal(Host::AddOnLoader& loader)
{
    std::string journal;
    EXPECT_EQ(loader.CallModuleCommand(Journal, 1, nullptr, reinterpret_cast<GSPtr>(&journal)), NoError);
    return journal;
}

TEST(AddOnLoader, RunsTheStartUpSequenceAndKeepsTheRegistrations)
{
    Host::ClearAddOnCallLog();
    Host::AddOnLoader loader(PROBE_ADDON_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    // CheckEnvironment's answer is kept, and so is the name the probe wrote into the environment
    // block.
    EXPECT_EQ(loader.CheckEnvironmentResult(), APIAddon_Preload);
    EXPECT_EQ(loader.Environment().addOnInfo.name, GS::UniString("Probe"));
    EXPECT_EQ(loader.InitializeResult(), NoError);
    // Set by the probe's ACAPI_KeepInMemory(true) call during Initialize.
    EXPECT_TRUE(loader.KeepsInMemory());

    auto menus = loader.Menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].menuStrResID, 32500);
    EXPECT_EQ(menus[0].promptStrResID, 32510);
    EXPECT_TRUE(menus[0].hasHandler);
    EXPECT_EQ(menus[1].menuStrResID, 32501);
    ASSERT_EQ(loader.Services().size(), 1u);
    EXPECT_TRUE(loader.Services()[0].hasHandler);
    // The flags passed to CatchProjectEvent are kept exactly as given.
    EXPECT_EQ(loader.CaughtProjectEvents(), static_cast<GSFlags>(APINotify_New | APINotify_Open));

    // Registration outside RegisterInterface, handlers for unknown menus or services: refused.
    std::string journal = ReadJournal(loader);
    // The probe notes each API result as a number, so the expected text is built with
    // std::to_string of the error constant.
    EXPECT_NE(journal.find("late menu " + std::to_string(APIERR_REFUSEDCMD)), std::string::npos) << journal;
    EXPECT_NE(journal.find("unknown menu " + std::to_string(APIERR_BADID)), std::string::npos) << journal;
    EXPECT_NE(journal.find("unregistered service " + std::to_string(APIERR_BADID)), std::string::npos) << journal;
    // rfind at position 0 is a prefix test: CheckEnvironment clears the journal, so the first
    // three notes must be exactly these, in start-up order.
    EXPECT_EQ(journal.rfind("check;register;initialize;", 0), 0u) << journal;

    loader.Unload();
    EXPECT_EQ(loader.GetState(), Host::AddOnState::Unloaded);
    // The host-side log names each call with its arguments; RegisterMenu lists the menu and prompt
    // resource ids first.
    const auto& log = Host::AddOnCallLog();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front(), "CheckEnvironment");
    EXPECT_EQ(log[1], "RegisterInterface");
    EXPECT_EQ(log[2], "RegisterMenu 32500 32510 0 0");
    EXPECT_EQ(log[4], "RegisterSupportedService JRNL 1");
    EXPECT_EQ(log[5], "Initialize");
    // Unload ends with FreeData.
    EXPECT_EQ(log.back(), "FreeData");
}

TEST(AddOnLoader, DeliversMenuCommandsEventsAndModuleCommands)
{
    Host::AddOnLoader loader(PROBE_ADDON_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);

    EXPECT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    EXPECT_EQ(loader.InvokeMenuItem(32501, 2), 7);  // the handler's own result comes back
    // 32502 was only registered late in Initialize and refused, so it is unknown; item index 0 is
    // refused the same way.
    EXPECT_EQ(loader.InvokeMenuItem(32502, 1), APIERR_BADID);
    EXPECT_EQ(loader.InvokeMenuItem(32500, 0), APIERR_BADID);
    // The journal prints the numeric event id, so this call appears below as "event 4 3".
    EXPECT_EQ(loader.FireProjectEvent(APINotify_Open, 3), NoError);
    EXPECT_EQ(loader.FireProjectEvent(APINotify_Quit), NoError);  // not caught: not delivered
    // An unregistered command code, and the Journal code at version 2 when only version 1 was
    // registered, are both refused before they reach the add-on.
    EXPECT_EQ(loader.CallModuleCommand(0x4E4F4E45, 1, nullptr, nullptr), APIERR_MODULCMDNOTSUPPORTED);
    EXPECT_EQ(loader.CallModuleCommand(Journal, 2, nullptr, nullptr), APIERR_MODULCMDNOTSUPPORTED);

    std::string journal = ReadJournal(loader);
    EXPECT_NE(journal.find("menu 32500/1;menu 32501/2;event 4 3;"), std::string::npos) << journal;
    // Quit was not among the caught flags, so FireProjectEvent still returns NoError but the
    // probe's EventProc never sees it.
    EXPECT_EQ(journal.find("event 64"), std::string::npos) << journal;

    loader.Unload();
    // After Unload every entry point answers APIERR_NOTINIT.
    EXPECT_EQ(loader.InvokeMenuItem(32500, 1), APIERR_NOTINIT);
    EXPECT_EQ(loader.FireProjectEvent(APINotify_New), APIERR_NOTINIT);
}

TEST(AddOnLoader, MenuWithoutHandlerIsReportedAsMissingCode)
{
    // Must be set before Load: the probe reads the flag in Initialize and skips the second
    // InstallMenuHandler, so menu 32501 stays registered with no handler.
    ProbeEnv env("PROBE_SKIP_SECOND_HANDLER", "1");
    Host::AddOnLoader loader(PROBE_ADDON_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    EXPECT_EQ(loader.InvokeMenuItem(32501, 1), APIERR_MISSINGCODE);
    EXPECT_FALSE(loader.Menus()[1].hasHandler);
}

TEST(AddOnLoader, OutsideTheHostProgramNothingButCheckEnvironmentRuns)
{
    Host::ClearAddOnCallLog();
    Host::AddOnLoader loader(PROBE_ADDON_PATH);
    Host::AddOnLoader::Options options;
    options.serverApplication = APIAppl_OtherID;
    // The probe returns APIAddon_DontRegister for any server other than the host program's id,
    // before it fills in its name.
    EXPECT_EQ(loader.Load(options), Host::AddOnState::Refused);
    EXPECT_EQ(loader.CheckEnvironmentResult(), APIAddon_DontRegister);
    EXPECT_TRUE(loader.Environment().addOnInfo.name.IsEmpty());
    // A refused add-on gets no further calls, not even FreeData.
    EXPECT_EQ(Host::AddOnCallLog(), std::vector<std::string>{"CheckEnvironment"});
    EXPECT_EQ(loader.InvokeMenuItem(32500, 1), APIERR_NOTINIT);
}

TEST(AddOnLoader, FailedStartUpFreesTheAddOn)
{
    // Each variable makes the probe return an error code from the named start-up function.
    struct Case {
        const char* variable;
        const char* lastEntry;
    } cases[] = {{"PROBE_FAIL_REGISTER", "RegisterInterface"}, {"PROBE_FAIL_INITIALIZE", "Initialize"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        ProbeEnv env(c.variable, "1");
        Host::ClearAddOnCallLog();
        Host::AddOnLoader loader(PROBE_ADDON_PATH);
        EXPECT_EQ(loader.Load(), Host::AddOnState::Failed);
        const auto& log = Host::AddOnCallLog();
        // Even after a failed start-up the loader calls FreeData last.
        EXPECT_EQ(log.back(), "FreeData");
        bool sawLast = false;
        for (const std::string& line : log)
            sawLast = sawLast || line == c.lastEntry;
        EXPECT_TRUE(sawLast);
        EXPECT_EQ(loader.InvokeMenuItem(32500, 1), APIERR_NOTINIT);
    }
}

TEST(AddOnLoader, MissingModuleIsAClearError)
{
    // The file is only reached by Load, so the error is expected from there, naming the path.
    Host::AddOnLoader loader("/nonexistent/Nothing.so");
    try {
        loader.Load();
        FAIL() << "expected AddOnLoadError";
    } catch (const Host::AddOnLoadError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Nothing.so"), std::string::npos);
    }
}

TEST(AddOnLoader, CallsBetweenAddOnsReachTheTargetOrAStandIn)
{
    Host::AddOnLoader loader(PROBE_ADDON_PATH);
    Host::AddOnLoader::Options options;
    // The host supplies the id the add-on runs under, and calls addressed to that id reach the
    // probe's command handlers.
    options.moduleId = {11, 22};
    ASSERT_EQ(loader.Load(options), Host::AddOnState::Running);

    std::string journal;
    API_ModulID probe{11, 22};
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_Call(&probe, Journal, 1, nullptr, reinterpret_cast<GSPtr>(&journal), false),
              NoError);
    EXPECT_NE(journal.find("initialize"), std::string::npos);

    API_ModulID other{33, 44};
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_Call(&other, Journal, 1, nullptr, nullptr, false),
              APIERR_MODULNOTINSTALLED);
    GSType seen = 0;
    // A callback installed under a module id answers calls to that id, and its return code comes
    // back to the caller unchanged, here 5.
    Host::InstallForeignAddOn(other, [&](GSType cmd, Int32, GSHandle, GSPtr, bool) {
        seen = cmd;
        return GSErrCode(5);
    });
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_Call(&other, Journal, 1, nullptr, nullptr, false), 5);
    EXPECT_EQ(seen, Journal);
    Host::RemoveForeignAddOn(other);

    loader.Unload();
    // Unloading also withdraws the probe's id, so calls to it fail like calls to any id not
    // installed.
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_Call(&probe, Journal, 1, nullptr, nullptr, false),
              APIERR_MODULNOTINSTALLED);
}

}  // namespace

// The module id resource's text: both the host and the add-on read it, so a fault must refuse
// the whole text rather than give a half-read id.
TEST(ModuleIdText, ReadsBothIdsOrRefusesTheText)
{
    struct Case {
        const char* text;
        bool ok;
        UInt32 developer, local;
    };
    // The first three are accepted: hex or decimal, '#' comments, leading spaces, CRLF line ends,
    // either order, the full 32-bit range. The rest are refused: a missing or repeated key, a
    // value over 32 bits, trailing characters, a missing value, an unknown key, and empty text.
    for (Case c : {Case{"developer 0x5A656C76\nlocal 0x4C434131\n", true, 0x5A656C76u, 0x4C434131u},
                   Case{"# comment\n  local 22  # trailing\r\ndeveloper 11\n", true, 11u, 22u},
                   Case{"developer 0xFFFFFFFF\nlocal 0\n", true, 0xFFFFFFFFu, 0u}, Case{"developer 11\n", false, 0, 0},
                   Case{"developer 11\nlocal 22\nlocal 23\n", false, 0, 0},
                   Case{"developer 0x1FFFFFFFF\nlocal 1\n", false, 0, 0}, Case{"developer 12a\nlocal 1\n", false, 0, 0},
                   Case{"developer\nlocal 1\n", false, 0, 0}, Case{"developer 1\nlocal 1\nversion 3\n", false, 0, 0},
                   Case{"", false, 0, 0}}) {
        // Starting from {7, 8} shows that a refused text leaves the id untouched rather than
        // half-written.
        API_ModulID id{7, 8};
        EXPECT_EQ(ParseModuleIdText(c.text, id), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(id, (API_ModulID{c.developer, c.local})) << c.text;
        else
            EXPECT_EQ(id, (API_ModulID{7, 8})) << c.text;
    }
}
