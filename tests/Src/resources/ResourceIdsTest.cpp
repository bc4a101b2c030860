// Every id of ResourceIds.hpp names something the add-on's own resources hold: a string list
// with texts, an icon file, a layout that has each item the header names. A misnumbered id
// fails here rather than as an empty text or a missing item in a window.
#include "ResourceIds.hpp"

#include "ACAPinc.h"
#include "DG.h"
#include "DialogDriverTest.hpp"

#include <string>
#include <vector>

namespace {

using namespace ResourceIds;

// A fixture with nothing of its own, kept so these tests run under DialogDriverTest's setup and
// teardown, which the dialog drivers below rely on.
class ResourceIdsInResources : public DialogDriverTest {};

// Each id must name a string list in the add-on's own resource module that holds at least one
// string, so an id that points at no list or an empty one fails here.
TEST_F(ResourceIdsInResources, StringListsAndMenusHaveTexts)
{
    const GSResModule own = ACAPI_GetOwnResModule();
    // The menu ids are cast to short so the mixed list has one element type, since a braced list
    // that a range-for deduces from must agree on the type of every element.
    for (short list : {short(PaletteMenu),
                       short(BuildingMaterialsMenu),
                       short(SettingsMenu),
                       short(InfoMenu),
                       short(MaterialCO2ReportMenu),
                       short(PaletteMenuPrompt),
                       short(BuildingMaterialsMenuPrompt),
                       short(SettingsMenuPrompt),
                       short(InfoMenuPrompt),
                       short(MaterialCO2ReportMenuPrompt),
                       PaletteMenuTextStringList,
                       AddOnNameStringList,
                       AlertStringList,
                       ExportTargetStringList,
                       PropertyNameStringList,
                       ReportStringList,
                       PhasesStringList,
                       PaletteStringList,
                       MaterialsDialogStringList,
                       ReportHeaderStringList,
                       TeamworkStringList,
                       WebPageStringList,
                       MaterialReportStringList,
                       MaterialHeaderStringList})
        EXPECT_GT(RSGetIndStringCount(list, own), 0) << "list " << list;
}

// Each icon id must have a PNG in the own module under "icons/<id>.png"; for id 7, for example,
// the lookup is "icons/7.png".
TEST_F(ResourceIdsInResources, IconsHaveTheirFiles)
{
    const GSResModule own = ACAPI_GetOwnResModule();
    for (short icon : {TeamworkReservedByOtherIcon, TeamworkFreeIcon, TeamworkEditableIcon, SettingsLockedIcon,
                       SettingsFreeIcon, SettingsEditableIcon, UpdateIcon}) {
        // Only the lookup's return value is checked; the data pointer and size it fills stay
        // unused.
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(RSGetResourceFile(own, ("icons/" + std::to_string(icon) + ".png").c_str(), &data, &size))
            << "icon " << icon;
    }
}

TEST_F(ResourceIdsInResources, EveryNamedItemIsInItsLayout)
{
    // The flag palette picks how the layout is opened: as a dockable palette, or as a modal dialog
    // that a callback has to close.
    struct Window {
        short layout;
        bool palette;
        std::vector<short> items;
    };
    // Each window lists every item id the header gives it, so an item added to the header but not
    // the layout, or numbered wrongly, fails.
    const Window windows[] = {
        {Palette::Layout,
         true,
         {Palette::ServiceLifeEdit, Palette::ContributionEdit, Palette::GWPEdit, Palette::GWPPerAreaYearEdit,
          Palette::ElementListItem, Palette::ThresholdText, Palette::SettingsButton, Palette::UpdateButton,
          Palette::ReportButton, Palette::HiddenIcon, Palette::LastUpdateLabel, Palette::LastUpdateTextItem,
          Palette::PieChartItem, Palette::BarChartItem, Palette::MaterialReportButton, Palette::PlaceButtonItem}},
        {MaterialsDialog::Layout, false, {MaterialsDialog::OKButton,          MaterialsDialog::CancelButton,
                                          MaterialsDialog::SearchEdit,        MaterialsDialog::ClearSearchButton,
                                          MaterialsDialog::MaterialList,      MaterialsDialog::EditableText,
                                          MaterialsDialog::PhasesLabel,       MaterialsDialog::PhaseValueEdit,
                                          MaterialsDialog::PhaseList,         MaterialsDialog::TeamworkButton,
                                          MaterialsDialog::TeamworkIcon,      MaterialsDialog::TeamworkText,
                                          MaterialsDialog::TeamworkLabel,     MaterialsDialog::TeamworkGroup,
                                          MaterialsDialog::VerticalSeparator, MaterialsDialog::HorizontalSeparator,
                                          MaterialsDialog::ServiceLifeLabel,  MaterialsDialog::ServiceLifeEdit,
                                          MaterialsDialog::YearsLabel,        MaterialsDialog::UnitLabel,
                                          MaterialsDialog::UnitPopUp}},
        {SettingsDialog::Layout,
         false,
         {SettingsDialog::OKButton,
          SettingsDialog::CancelButton,
          SettingsDialog::StandardNameEdit,
          SettingsDialog::StandardValueEdit,
          SettingsDialog::PhasesList,
          SettingsDialog::StandardsList,
          SettingsDialog::PeriodEdit,
          SettingsDialog::GrossFloorAreaEdit,
          SettingsDialog::OperationalCO2Edit,
          SettingsDialog::ReferenceFloorAreaEdit,
          SettingsDialog::UnitPopUp,
          SettingsDialog::AddButton,
          SettingsDialog::RemoveButton,
          SettingsDialog::TeamworkIcon,
          SettingsDialog::TeamworkText,
          SettingsDialog::TeamworkButton,
          SettingsDialog::TeamworkLabel,
          SettingsDialog::TeamworkGroup,
          SettingsDialog::GrossFloorAreaCheck,
          SettingsDialog::OperationalCO2Check,
          SettingsDialog::ReferenceFloorAreaCheck,
          SettingsDialog::SolarPanelsCheck,
          SettingsDialog::MaxSolarCheck,
          SettingsDialog::ElectricityCheck,
          SettingsDialog::SolarPanelsEdit,
          SettingsDialog::MaxSolarEdit,
          SettingsDialog::ElectricityEdit}},
        {MaterialReport::Layout,
         false,
         {MaterialReport::PlaceButton, MaterialReport::CloseButton, MaterialReport::ReportList,
          MaterialReport::SettingsPopUp}},
    };
    const GSResModule own = ACAPI_GetOwnResModule();
    for (const Window& window : windows) {
        // Labels every failure in the loop with the layout under test, since the item messages
        // alone do not say which window they came from.
        SCOPED_TRACE("layout " + std::to_string(window.layout));
        // Set only inside check, so the EXPECT_TRUE(seen) at the end fails when a window opened
        // but its items were never looked at, for example when the modal callback never ran.
        bool seen = false;
        auto check = [&](short dialId) {
            seen = true;
            for (short item : window.items)
                EXPECT_TRUE(DialogDriver::GetItem(dialId, item).has_value()) << "item " << item;
        };
        if (window.palette) {
            // A returned id of 0 means the palette was not created, and then there is nothing to
            // check.
            const short id = DGCreateDockablePalette(own, window.layout, own, nullptr, 0, APINULLGuid);
            ASSERT_NE(id, 0);
            check(id);
            // Closing the palette keeps it from staying open into the next window and the next
            // test.
            DGModelessClose(id);
        } else {
            // Registered before DGModalDialog because that call does not return until the dialog
            // closes; the callback checks the items and then aborts the dialog, which is what lets
            // DGModalDialog return.
            DialogDriver::OnModal(window.layout, [&](short dialId) {
                check(dialId);
                DGAbortModalDialog(dialId);
            });
            DGModalDialog(own, window.layout, own, nullptr, 0);
        }
        EXPECT_TRUE(seen);
    }
}

}  // namespace
