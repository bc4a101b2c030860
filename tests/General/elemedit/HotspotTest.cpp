// Hotspots placed from the tool's default, saved and read back.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace Host;

namespace {

// Each step works on the same fresh project, so the element count taken later and layer 1's lock
// state depend only on what this test does.
TEST(Hotspots, PlacedOnTheToolsLayer)
{
    ProjectDriver::NewProject();
    API_Guid placed;
    ASSERT_EQ(ACAPI_CallUndoableCommand("hotspot",
                                        [&] {
                                            placed = UACPlus::CreateHotspot(1.25, -2.5);
                                            return NoError;
                                        }),
              NoError);
    ASSERT_NE(placed, APINULLGuid);
    const Element* e = ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(placed));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, HotspotElement);
    // A new project's hotspot tool places on layer 1, which is why locking layer 1 below is enough
    // to refuse the next placement.
    EXPECT_EQ(e->layer, 1);
    EXPECT_EQ(e->x, 1.25);
    EXPECT_EQ(e->y, -2.5);
    API_Element read;
    read.header.guid = placed;
    // Reading the same guid back through ACAPI_Element_Get checks that the host's view of the
    // element matches the model's coordinates.
    ASSERT_EQ(ACAPI_Element_Get(&read), NoError);
    EXPECT_EQ(read.hotspot.pos.y, -2.5);

    // Refused: outside an undoable command, and on a locked layer.
    std::size_t count = ProjectDriver::Model().elements.size();
    EXPECT_EQ(UACPlus::CreateHotspot(0, 0), APINULLGuid);
    ProjectDriver::Model().FindAttribute(LayerType, 1)->locked = true;
    ACAPI_CallUndoableCommand("hotspot", [&] {
        EXPECT_EQ(UACPlus::CreateHotspot(0, 0), APINULLGuid);
        return NoError;
    });
    // Both refused calls must leave the element count unchanged, not just return APINULLGuid.
    EXPECT_EQ(ProjectDriver::Model().elements.size(), count);

    // A placed hotspot is saved and read back where it stands.
    const zelvana_test::ScratchFolder scratch("elemedit-hotspot");
    auto file = scratch.folder / "hotspot.json";
    ProjectDriver::Model().FindAttribute(LayerType, 1)->locked = false;
    ProjectDriver::SaveFile(file);
    // Opening the file replaces the model, so `e` has to be looked up again, and the guid `placed`
    // must survive the save and reopen.
    ProjectDriver::OpenFile(file);
    e = ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(placed));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, HotspotElement);
    EXPECT_EQ(e->x, 1.25);
}

}  // namespace
