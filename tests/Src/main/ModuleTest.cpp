// The add-on module as the host loads it: the entry functions in their order with their
// arguments, and the menu commands and project events delivered through the host.
#include "AddOnLoader.hpp"
#include "DialogDriverTest.hpp"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <elf.h>
#include <string>
#include <vector>

namespace {

// A foreign add-on is installed under this module ID in SetUp with a handler that answers every
// call with NoError, and it is removed again in TearDown.
const API_ModulID EcoDesignerStar{0x47732F64, 0x4A819AE7};

// The call-log entries of registrations and entry functions, without the other host calls
// the add-on makes on the way.
std::vector<std::string> StartUpCalls()
{
    // Keeps the log's order and whole entries: rfind(prefix, 0) == 0 is a starts-with test, so
    // "RegisterMenu 32500 32510 0 0" is kept with its arguments while any entry not starting with
    // a listed name is dropped.
    std::vector<std::string> calls;
    for (const std::string& entry : Host::AddOnCallLog())
        for (const char* prefix :
             {"CheckEnvironment", "RegisterInterface", "Initialize", "FreeData", "RegisterMenu",
              "RegisterSupportedService", "InstallMenuHandler", "CatchProjectEvent", "InstallModulCommandHandler"})
            if (entry.rfind(prefix, 0) == 0)
                calls.push_back(entry);
    return calls;
}

// Counts entries that start with "Call " and contain the code with a space on each side, so "LESR"
// counts only as a separate token followed by more text, not inside a longer word.
int CallsTo(const char* code)
{
    int n = 0;
    for (const std::string& entry : Host::AddOnCallLog())
        if (entry.rfind("Call ", 0) == 0 && entry.find(std::string(" ") + code + " ") != std::string::npos)
            ++n;
    return n;
}

class Module : public DialogDriverTest {
protected:
    // The log is cleared after the new project is made, so calls made while creating it never
    // reach StartUpCalls or CallsTo; the foreign add-on is installed after the clear.
    void SetUp() override
    {
        DialogDriverTest::SetUp();
        Host::ProjectDriver::NewProject();
        Host::ClearAddOnCallLog();
        Host::InstallForeignAddOn(EcoDesignerStar, [](GSType, Int32, GSHandle, GSPtr, bool) { return NoError; });
    }
    void TearDown() override
    {
        // Reverses SetUp, removing the foreign add-on before the base class tears down.
        Host::RemoveForeignAddOn(EcoDesignerStar);
        DialogDriverTest::TearDown();
    }
};

TEST_F(Module, StartsUpInTheHostsOrderWithItsRegistrations)
{
    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    EXPECT_EQ(loader.CheckEnvironmentResult(), APIAddon_Preload);
    EXPECT_EQ(loader.Environment().addOnInfo.name, GS::UniString("Zelvana"));
    EXPECT_EQ(loader.Environment().addOnInfo.description, GS::UniString("Version: 26.07"));
    EXPECT_EQ(loader.RegisterInterfaceResult(), NoError);
    EXPECT_EQ(loader.InitializeResult(), NoError);
    EXPECT_TRUE(loader.KeepsInMemory());
    EXPECT_EQ(loader.CaughtProjectEvents(), 0xFFFFFFFFu);

    // Menu and prompt resource IDs in the order they must be registered, which is not ascending:
    // 32504 comes second. Menus() is compared with them position by position.
    const std::vector<std::pair<short, short>> menus = {
        {32500, 32510}, {32504, 32514}, {32501, 32511}, {32502, 32512}, {32503, 32513}};
    const auto registered = loader.Menus();
    ASSERT_EQ(registered.size(), menus.size());
    for (size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(registered[i].menuStrResID, menus[i].first);
        EXPECT_EQ(registered[i].promptStrResID, menus[i].second);
        EXPECT_TRUE(registered[i].hasHandler);
    }
    const auto services = loader.Services();
    ASSERT_EQ(services.size(), 2u);
    EXPECT_EQ(services[0].cmdID, 0x47525343);  // 'GRSC'
    EXPECT_EQ(services[1].cmdID, 0x53524454);  // 'SRDT'
    for (const auto& service : services) {
        EXPECT_EQ(service.cmdVersion, 1);
        EXPECT_TRUE(service.hasHandler);
    }

    // FreeDataResult is only read after Unload, and the expected log ends with FreeData, after
    // every handler installation that Initialize made.
    loader.Unload();
    EXPECT_EQ(loader.FreeDataResult(), NoError);
    const std::vector<std::string> expected = {
        "CheckEnvironment",
        "RegisterInterface",
        "RegisterMenu 32500 32510 0 0",
        "RegisterMenu 32504 32514 0 0",
        "RegisterMenu 32501 32511 0 0",
        "RegisterMenu 32502 32512 0 0",
        "RegisterMenu 32503 32513 0 0",
        "RegisterSupportedService GRSC 1",
        "RegisterSupportedService SRDT 1",
        "Initialize",
        "InstallMenuHandler 32500",
        "InstallMenuHandler 32504",
        "InstallMenuHandler 32501",
        "InstallMenuHandler 32502",
        "InstallMenuHandler 32503",
        "CatchProjectEvent 0xFFFFFFFF",
        "InstallModulCommandHandler GRSC 1",
        "InstallModulCommandHandler SRDT 1",
        "FreeData",
    };
    EXPECT_EQ(StartUpCalls(), expected);
    // The palette's registration went with the main object.
    EXPECT_TRUE(DialogDriver::RegisteredWindows().empty());
}

TEST_F(Module, OutsideArchicadItDoesNotRegister)
{
    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    Host::AddOnLoader::Options options;
    options.serverApplication = APIAppl_ArchicadID + 1;
    EXPECT_EQ(loader.Load(options), Host::AddOnState::Refused);
    EXPECT_EQ(loader.CheckEnvironmentResult(), APIAddon_DontRegister);
    EXPECT_TRUE(loader.Environment().addOnInfo.name.IsEmpty());
    // A refused load logs CheckEnvironment alone: no interface, menu or service is registered and
    // Initialize never runs.
    EXPECT_EQ(StartUpCalls(), std::vector<std::string>{"CheckEnvironment"});
}

TEST_F(Module, ServesMenusAndProjectEventsThroughTheHost)
{
    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    // Counting from here leaves out requests made during Load, so the check below sees only the
    // menu commands and events.
    const int keeps = loader.KeepInMemoryRequests();

    // the settings dialog, cancelled
    bool ran = false;
    // Runs when modal dialog 32408 opens; clicking item 2 closes it, and the empty undo-step list
    // afterwards shows the cancelled dialog changed nothing in the project.
    DialogDriver::OnModal(32408, [&](short dialId) {
        ran = true;
        DialogDriver::Click(dialId, 2);
    });
    EXPECT_EQ(loader.InvokeMenuItem(32502, 1), NoError);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Host::ProjectDriver::UndoSteps().empty());

    // the palette: open, then closed
    EXPECT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    EXPECT_NE(DialogDriver::FindDialog(32406), 0);
    // The same menu item toggles the palette: a second invocation closes it, so FindDialog returns
    // 0.
    EXPECT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    EXPECT_EQ(DialogDriver::FindDialog(32406), 0);

    // AllInputFinished is fired twice, yet LESR must be logged only once.
    for (API_NotifyEventID event :
         {APINotify_Open, APINotify_NewAndReset, APINotify_AllInputFinished, APINotify_AllInputFinished})
        EXPECT_EQ(loader.FireProjectEvent(event), NoError);
    EXPECT_EQ(CallsTo("LESR"), 1);
    // Quit is the fifth event; with the three menu invocations that makes the 3 + 5 keep-in-memory
    // requests expected below.
    EXPECT_EQ(loader.FireProjectEvent(APINotify_Quit), NoError);
    EXPECT_EQ(CallsTo("LESU"), 1);
    // every menu command and event asked to stay loaded
    EXPECT_EQ(loader.KeepInMemoryRequests(), keeps + 3 + 5);

    loader.Unload();
    EXPECT_EQ(loader.GetState(), Host::AddOnState::Unloaded);
}

TEST_F(Module, ReservationChangesReachTheOpenPalette)
{
    // Teamwork with two members and the current user as member 1, so owner 2 below is another
    // member and owner 0 leaves the lockable free.
    Host::Project project = Host::NewEmptyProject();
    project.teamwork.enabled = true;
    project.teamwork.members = {{1, "me", "Me"}, {2, "other", "Other"}};
    project.info.userId = 1;
    Host::ProjectDriver::OpenProject(project);

    Host::AddOnLoader loader(ZELVANA_MODULE_PATH);
    ASSERT_EQ(loader.Load(), Host::AddOnState::Running);
    ASSERT_EQ(loader.InvokeMenuItem(32500, 1), NoError);
    const short palette = DialogDriver::FindDialog(32406);
    ASSERT_NE(palette, 0);
    // The palette stays open while ownership changes, so item 9's icon must follow each change
    // without the palette being reopened.
    ASSERT_TRUE(Host::ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 2));
    EXPECT_EQ(DialogDriver::GetItem(palette, 9)->iconId, 32693);  // reserved by another member
    ASSERT_TRUE(Host::ProjectDriver::SetLockableOwner("ClassificationsAndProperties", 0));
    EXPECT_EQ(DialogDriver::GetItem(palette, 9)->iconId, 32694);  // free
}

}  // namespace

// A module with thread-local storage leaves its TLS block registered with every thread after
// the host unloads it; the leak checker scanning threads at exit then reads freed memory. The
// add-on's code needs none, and this keeps it so.
TEST(ModuleFile, CarriesNoThreadLocalStorage)
{
    // Reads the 64-bit ELF header, then each program header at e_phoff + i * e_phentsize; for
    // example the third one starts at e_phoff + 2 * e_phentsize. Any PT_TLS segment fails the
    // test.
    std::FILE* file = std::fopen(ZELVANA_MODULE_PATH, "rb");
    ASSERT_NE(file, nullptr);
    Elf64_Ehdr header{};
    ASSERT_EQ(std::fread(&header, sizeof header, 1, file), 1u);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    int loadSegments = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        ASSERT_EQ(std::fseek(file, static_cast<long>(header.e_phoff + static_cast<Elf64_Off>(i) * header.e_phentsize),
                             SEEK_SET),
                  0);
        ASSERT_EQ(std::fread(&segment, sizeof segment, 1, file), 1u);
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_TLS)) << "program header " << i;
        loadSegments += segment.p_type == PT_LOAD;
    }
    std::fclose(file);
    // At least one PT_LOAD segment shows the program headers were really read from the right
    // place, so a header count of zero cannot pass without checking anything.
    EXPECT_GT(loadSegments, 0);
}
