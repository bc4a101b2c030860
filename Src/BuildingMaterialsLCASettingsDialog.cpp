/*
 * Shows the project's building materials with a drawn swatch and a name filter, plus the selected
 * material's values per used phase, and lets the user edit them. Init reads each material's
 * record, name, ID and properties into four arrays, kept in step by index and sorted by name; each
 * list row stores its index as user data. Edits change only the property arrays and add the edited
 * attribute indices to modifiedMaterials; OK answers 1 and leaves the writing to the caller. In
 * Teamwork a reservation row follows the materials' lockable set, and OK is refused while that set
 * is not editable.
 */
#include "BuildingMaterialsLCASettingsDialog.hpp"

#include "AddOnDialog.hpp"
#include "DG.h"
#include "LCAMaterialProperties.hpp"
#include "PropertiesReservation.hpp"
#include "ResourceIds.hpp"
#include "TeamworkRow.hpp"
#include "UACPlus.hpp"
#include "UInterface.hpp"
#include "Zelvana.hpp"

#include <climits>
#include <cstdint>
#include <cmath>
#include <vector>

namespace {

using AddOnDialog::EnableItem;
using AddOnDialog::NumberText;
using AddOnDialog::ShowItem;
using AddOnDialog::Text;

using ResourceIds::MaterialsDialogStringList;  // "Name", "ID", "Phase", "Value", "Editable: "
// Indices into MaterialsDialogStringList for the list headers and the selection-count label.
constexpr Int32 NameHeaderIndex = 1;
constexpr Int32 IdHeaderIndex = 2;
constexpr Int32 PhaseHeaderIndex = 3;
constexpr Int32 ValueHeaderIndex = 4;
constexpr Int32 EditableIndex = 5;

// Tab-field numbers, counted from 1 in each list: the material list has swatch, name and ID
// fields, and the phase list has phase and value fields.
constexpr short SwatchTab = 1;
constexpr short NameTab = 2;
constexpr short IdTab = 3;
constexpr short PhaseTab = 1;
constexpr short ValueTab = 2;
// The margin UInterface::UpdateOnTabItems gets when the value editor sits on a phase row.
constexpr short TabEditMargin = 2;

// Looked up by name on each call, so it follows the project's current Teamwork set.
API_Guid MaterialsSetGuid()
{
    return ACAPI_Teamwork_FindLockableObjectSet(BuildingMaterialsLCASettingsDialog::lockableSetName);
}

// The selected rows of a list, in the order the dialog manager gives them.
std::vector<short> SelectedRows(short dialId, short list)
{
    // A count of zero or less gives an empty vector; the vector is shrunk to what
    // DGListGetSelItems actually returned.
    const short count = DGListGetSelCount(dialId, list);
    if (count <= 0)
        return {};
    std::vector<short> rows(static_cast<size_t>(count));
    const short got = DGListGetSelItems(dialId, list, rows.data(), count);
    rows.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return rows;
}

// A pen's colour as 8-bit components; false when the pen cannot be read.
bool PenColor(short pen, double& red, double& green, double& blue)
{
    // Pen indices start at 1, so a pen of 0 or below is refused before the attribute is read.
    API_Attribute attribute;
    attribute.header.typeID = API_PenID;
    attribute.header.index = pen;
    if (pen <= 0 || ACAPI_Attribute_Get(&attribute) != NoError)
        return false;
    red = attribute.pen.rgb.f_red;
    green = attribute.pen.rgb.f_green;
    blue = attribute.pen.rgb.f_blue;
    return true;
}

// A colour component of 0 to 1 (clamped) in 8 bits.
UChar Component(double c)
{
    // E.g. 0.5 gives lround(127.5) = 128, and 1.2 is clamped to 255.
    const double clamped = c < 0.0 ? 0.0 : c > 1.0 ? 1.0 : c;
    return static_cast<UChar>(std::lround(clamped * 255.0));
}

std::uint32_t Pixel(double red, double green, double blue)
{
    // Packs an opaque pixel with alpha in the top byte: red 1, green 0.5 and blue 0 give
    // 0xFFFF8000.
    return 0xFF000000u | (std::uint32_t(Component(red)) << 16) | (std::uint32_t(Component(green)) << 8) |
           Component(blue);
}

}  // namespace

// Parsed into paletteGuid by the constructor.
const char BuildingMaterialsLCASettingsDialog::dialogGuidText[] = "{E5880DFD-3C2D-46B4-B5BD-2BE2EF126327}";
// The name MaterialsSetGuid uses to look up the Teamwork lockable set.
const char BuildingMaterialsLCASettingsDialog::lockableSetName[] = "BuildingMaterials";

BuildingMaterialsLCASettingsDialog::BuildingMaterialsLCASettingsDialog() : CDialogBase(LayoutId)
{
    paletteGuid = APIGuidFromString(dialogGuidText);
}

BuildingMaterialsLCASettingsDialog::~BuildingMaterialsLCASettingsDialog() = default;

bool BuildingMaterialsLCASettingsDialog::MaterialsEditable()
{
    // Outside Teamwork, materials are always editable; in Teamwork, only while the set's status is
    // editable.
    return !PropertiesReservation::InTeamwork() ||
           ACAPI_Teamwork_GetLockableStatus(MaterialsSetGuid()) == APILockableStatus_Editable;
}

GS::Array<GS::UniString>& BuildingMaterialsLCASettingsDialog::UsedPhases()
{
    // Uses the add-on object's project data when there is one, so SortPhasesList reorders that
    // array; otherwise the dialog's own projectData.
    return addOn != nullptr ? addOn->projectData.usedPhases : projectData.usedPhases;
}

Int32 BuildingMaterialsLCASettingsDialog::MaterialOfRow(short row) const
{
    const short id = GetDialogID();
    // Rows count from 1, and rows hidden by the search do not exist, so a row number is mapped
    // through its user data and never used as an index.
    if (row < 1 || row > DGListGetItemCount(id, MaterialList))
        return -1;
    const DGUserData data = DGListGetItemUserData(id, MaterialList, row);
    // The index must fit both materials and materialProperties, since callers read both.
    if (data < 0 || data >= static_cast<DGUserData>(materials.GetSize()) ||
        data >= static_cast<DGUserData>(materialProperties.GetSize()))
        return -1;
    return static_cast<Int32>(data);
}

Int32 BuildingMaterialsLCASettingsDialog::FirstSelectedMaterial() const
{
    // Asks for the first selected row; with no selection the row is 0 and the result -1.
    return MaterialOfRow(DGListGetSelected(GetDialogID(), MaterialList, 1));
}

void BuildingMaterialsLCASettingsDialog::EnableMaterialEditors(bool enable)
{
    const short id = GetDialogID();
    // The phase list and the two material-wide editors are switched together, on only while a
    // material is selected.
    for (short item : {PhaseList, ServiceLifeEdit, UnitPopUp})
        EnableItem(id, item, enable);
}

void BuildingMaterialsLCASettingsDialog::Init()
{
    const short id = GetDialogID();
    // Every array is cleared, so Init can run again without duplicating rows.
    materials.Clear();
    materialNames.Clear();
    materialIds.Clear();
    materialProperties.Clear();
    modifiedMaterials.Clear();

    const bool teamwork = PropertiesReservation::InTeamwork();

    GS::Array<API_Attribute> listed;
    ACAPI_Attribute_GetAttributesByType(API_BuildingMaterialID, listed);
    for (API_Attribute attribute : listed) {
        GS::UniString name, materialId;
        // The name and ID are read into these locals through pointers in the record.
        attribute.header.uniStringNamePtr = &name;
        attribute.buildingMaterial.id = &materialId;
        if (ACAPI_Attribute_Get(&attribute) != NoError)
            continue;
        // The record is kept after the two texts are gone.
        attribute.header.uniStringNamePtr = nullptr;
        attribute.buildingMaterial.id = nullptr;

        GS::Array<API_PropertyDefinition> definitions;
        GS::Array<API_Property> properties;
        // The property calls' results are not checked: a material whose properties cannot be read
        // is kept with fewer or none.
        ACAPI_Attribute_GetPropertyDefinitions(attribute.header, API_PropertyDefinitionFilter_All, definitions);
        ACAPI_Attribute_GetPropertyValues(attribute.header, definitions, properties);

        // All four arrays are pushed together, so index i means the same material in each.
        materials.Push(attribute);
        materialNames.Push(name);
        materialIds.Push(materialId);
        materialProperties.Push(properties);
    }
    // Sorting comes before the lists are filled, because rows store array indices.
    SortBuildingMaterialsNamesIDs();

    SetBuildingMaterialsList();
    SetPhasesPropertyList();
    UpdateTWState();

    // The Teamwork row is shown only in Teamwork projects.
    for (short item : {TeamworkButton, TeamworkIcon, TeamworkText, TeamworkLabel, TeamworkGroup})
        ShowItem(id, item, teamwork);

    resizer.Initialize();
    resizer.SetDialogId(id, true);
    static constexpr CDialogResizer::Adjustment adjustments[] = {
        {OKButton, 1, 1, 0, 0},      {CancelButton, 1, 1, 0, 0},        {TeamworkButton, 1, 1, 0, 0},
        {TeamworkIcon, 0, 1, 0, 0},  {TeamworkLabel, 0, 1, 0, 0},       {TeamworkText, 0, 1, 0, 0},
        {TeamworkGroup, 1, 1, 0, 0}, {HorizontalSeparator, 0, 1, 1, 0}, {VerticalSeparator, 1, 0, 0, 1},
        {MaterialList, 0, 0, 1, 1},  {PhaseList, 1, 0, 0, 1},           {PhasesLabel, 1, 0, 0, 0},
        {EditableText, 1, 0, 0, 0},  {SearchEdit, 0, 0, 1, 0},          {ClearSearchButton, 1, 0, 0, 0}};
    resizer.AddAdjustableItems(id, adjustments);
    for (short item : {ServiceLifeLabel, ServiceLifeEdit, YearsLabel, UnitLabel, UnitPopUp})
        resizer.AddAdjustableItem(id, item, 1, 0, 0, 0, false);

    // The value editor starts hidden; PhasesUpdateOnTabItems later attaches it to the selected
    // phase row's value field.
    DGHideItem(id, PhaseValueEdit);
}

void BuildingMaterialsLCASettingsDialog::SortBuildingMaterialsNamesIDs()
{
    const UIndex count = materials.GetSize();
    // Returns with the order unchanged when the arrays are out of step, so they never get sorted
    // apart.
    if (count < 2 || materialNames.GetSize() != count || materialIds.GetSize() != count ||
        materialProperties.GetSize() != count)
        return;
    for (UIndex i = 1; i < count; ++i) {
        // The element at i is copied out first, since shifting overwrites its slot; names c, a, b
        // become a, c, b and then a, b, c.
        const API_Attribute attribute = materials[i];
        const GS::UniString name = materialNames[i];
        const GS::UniString materialId = materialIds[i];
        GS::Array<API_Property> properties = materialProperties[i];
        // Elements before i that are greater than or equal move one place up, so that an
        // element equal to one before it ends in front of it.
        UIndex j = i;
        while (j > 0 && name <= materialNames[j - 1]) {
            materials[j] = materials[j - 1];
            materialNames[j] = materialNames[j - 1];
            materialIds[j] = materialIds[j - 1];
            materialProperties[j] = materialProperties[j - 1];
            --j;
        }
        materials[j] = attribute;
        materialNames[j] = name;
        materialIds[j] = materialId;
        materialProperties[j] = std::move(properties);
    }
}

void BuildingMaterialsLCASettingsDialog::SetBuildingMaterialsList()
{
    const short id = GetDialogID();
    // Rebuilding the rows clears the selection, so the editors stay off until a material is picked
    // again.
    EnableMaterialEditors(false);

    // Three header items and three tab fields; the swatch header is centred, and all three headers
    // are at least 20 wide.
    DGListSetHeaderItemCount(id, MaterialList, 3);
    DGListSetTabFieldCount(id, MaterialList, 3);
    // The swatch of a material's surface and cut fill.
    DGListSetTabFieldOwnerDrawFlag(id, MaterialList, SwatchTab, true);
    DGListSetHeaderFlags(id, MaterialList, true, false, false);
    DGListSetHeaderItemFlags(id, MaterialList, 1, DG_IS_CENTER, false);
    DGListSetHeaderItemMinSize(id, MaterialList, 1, 20);
    DGListSetHeaderItemMinSize(id, MaterialList, 2, 20);
    DGListSetHeaderItemFlags(id, MaterialList, 2, DG_IS_TRUNCEND, true);
    DGListSetHeaderItemFlags(id, MaterialList, 3, DG_IS_TRUNCEND, true);
    DGListSetHeaderItemMinSize(id, MaterialList, 3, 20);

    DGSetItemText(id, EditableText, Text(MaterialsDialogStringList, EditableIndex));

    // The tab fields are laid out before the rows are filled.
    BuildingMaterialListResize();
    DGListSetHeaderItemText(id, MaterialList, NameTab, Text(MaterialsDialogStringList, NameHeaderIndex));
    DGListSetHeaderItemText(id, MaterialList, IdTab, Text(MaterialsDialogStringList, IdHeaderIndex));
    RefreshBuildingMaterialList();

    // The rows are new and none is selected: the phase rows no longer show a material's values
    // and the value editor leaves them.
    if (DGListGetItemCount(id, PhaseList) > 0) {
        RefreshPhasesPropertyList(true);
        PhasesUpdateOnTabItems();
    }
}

void BuildingMaterialsLCASettingsDialog::BuildingMaterialListResize()
{
    const short id = GetDialogID();
    const short width = DGListGetItemWidth(id, MaterialList);
    // Drawing is held off while the fields change, then the list is redrawn once.
    DGListDisableDraw(id, MaterialList);
    // For list width w: swatch 5 to 55, name 56 to w - 80, ID w - 79 to w; w = 400 gives name 56
    // to 320 and ID 321 to 400.
    DGListSetTabFieldData(id, MaterialList, SwatchTab, 5, 55, DG_IS_CENTER, DG_IS_NOTRUNC, false, true);
    DGListSetTabFieldData(id, MaterialList, NameTab, 56, static_cast<short>(width - 80), DG_IS_LEFT, DG_IS_TRUNCEND,
                          false, true);
    DGListSetTabFieldData(id, MaterialList, IdTab, static_cast<short>(width - 79), width, DG_IS_LEFT, DG_IS_TRUNCEND,
                          false, true);
    DGListEnableDraw(id, MaterialList);
    DGRedrawItem(id, MaterialList);
}

void BuildingMaterialsLCASettingsDialog::RefreshBuildingMaterialList()
{
    const short id = GetDialogID();
    DGListDeleteItem(id, MaterialList, DG_ALL_ITEMS);
    // The filter is a case-insensitive substring test on the lower-cased name; an empty filter
    // lists every material.
    const GS::UniString search = DGGetItemText(id, SearchEdit).ToLowerCase();
    for (UIndex i = 0; i < materials.GetSize() && i < materialNames.GetSize(); ++i) {
        // Only names are searched: IDs are codes the user does not type from memory.
        if (!search.IsEmpty() && !materialNames[i].ToLowerCase().Contains(search))
            continue;
        DGListInsertItem(id, MaterialList, DG_LIST_BOTTOM);
        // The new row is the last, so its number is the item count after the insert.
        const short row = DGListGetItemCount(id, MaterialList);
        // The row keeps the array index i, which MaterialOfRow reads back.
        DGListSetItemUserData(id, MaterialList, row, static_cast<DGUserData>(i));
        DGListSetTabItemText(id, MaterialList, row, NameTab, materialNames[i]);
        DGListSetTabItemText(id, MaterialList, row, IdTab,
                             i < materialIds.GetSize() ? materialIds[i] : GS::UniString());
    }
}

void BuildingMaterialsLCASettingsDialog::SetPhasesPropertyList()
{
    const short id = GetDialogID();
    DGListSetHeaderItemCount(id, PhaseList, 2);
    DGListSetTabFieldCount(id, PhaseList, 2);
    DGListSetHeaderFlags(id, PhaseList, true, false, false);
    for (short header : {PhaseTab, ValueTab}) {
        DGListSetHeaderItemFlags(id, PhaseList, header, 0, false);
        DGListSetHeaderItemMinSize(id, PhaseList, header, 20);
    }
    PhasesPropertyListResize();
    DGListSetHeaderItemText(id, PhaseList, PhaseTab, Text(MaterialsDialogStringList, PhaseHeaderIndex));
    DGListSetHeaderItemText(id, PhaseList, ValueTab, Text(MaterialsDialogStringList, ValueHeaderIndex));
    // false deletes all rows and rebuilds them from the phases.
    RefreshPhasesPropertyList(false);
}

void BuildingMaterialsLCASettingsDialog::PhasesPropertyListResize()
{
    const short id = GetDialogID();
    EnableMaterialEditors(false);
    const short width = DGListGetItemWidth(id, PhaseList);
    // The value field is the right-hand 260; width 500 gives the phase field 0 to 240 and the
    // value field 239 to 500.
    const short split = static_cast<short>(width - 260);
    DGListDisableDraw(id, PhaseList);
    DGListSetTabFieldData(id, PhaseList, PhaseTab, 0, split, DG_IS_CENTER, DG_IS_NOTRUNC, false, true);
    DGListSetHeaderItemSize(id, PhaseList, PhaseTab, split);
    DGListSetTabFieldData(id, PhaseList, ValueTab, static_cast<short>(width - 261), width, DG_IS_LEFT, DG_IS_NOTRUNC,
                          false, true);
    DGListSetHeaderItemSize(id, PhaseList, ValueTab, 260);
    DGListEnableDraw(id, PhaseList);
    DGRedrawItem(id, PhaseList);
}

void BuildingMaterialsLCASettingsDialog::SortPhasesList()
{
    // Sorts in place the array UsedPhases returns, so the new order holds wherever that array is
    // read.
    GS::Array<GS::UniString>& phases = UsedPhases();
    for (UIndex i = 1; i < phases.GetSize(); ++i) {
        const GS::UniString phase = phases[i];
        UIndex j = i;
        while (j > 0 && phase <= phases[j - 1]) {
            phases[j] = phases[j - 1];
            --j;
        }
        phases[j] = phase;
    }
}

void BuildingMaterialsLCASettingsDialog::RefreshPhasesPropertyList(bool keepRows)
{
    const short id = GetDialogID();
    // The selected phase row is read before rows may be deleted, so it can be selected again
    // below.
    const short phaseRow = DGListGetSelected(id, PhaseList, 1);
    const Int32 material = FirstSelectedMaterial();

    DGListDisableDraw(id, PhaseList);
    // With keepRows the rows stay, and with them the selection; they are re-texted, and only
    // missing rows are added.
    if (!keepRows)
        DGListDeleteItem(id, PhaseList, DG_ALL_ITEMS);

    SortPhasesList();
    const GS::Array<GS::UniString>& phases = UsedPhases();

    if (material >= 0) {
        // The material's own values, also when no phase is used.
        double value = 0.0;
        GS::UniString unit;
        int years = 0;
        // An empty phase name reads the material-wide unit and service life. With no material
        // selected, those editors keep their old contents.
        LCAProperties::GetBuildingMaterialProperties(materialProperties[material], GS::UniString(), value, unit,
                                                     &years);
        DGSetItemValLong(id, ServiceLifeEdit, years);
        UInterface::SelectPopupText(id, UnitPopUp, unit);
    }

    // Row i + 1 shows phases[i]; the SHRT_MAX bound keeps the row number within a short.
    for (UIndex i = 0; i < phases.GetSize() && i < SHRT_MAX; ++i) {
        const short row = static_cast<short>(i + 1);
        if (!keepRows || row > DGListGetItemCount(id, PhaseList))
            DGListInsertItem(id, PhaseList, DG_LIST_BOTTOM);
        DGListSetTabItemText(id, PhaseList, row, PhaseTab, phases[i]);
        if (material >= 0) {
            double value = 0.0;
            GS::UniString unit;
            LCAProperties::GetBuildingMaterialProperties(materialProperties[material], phases[i], value, unit, nullptr);
            DGListSetTabItemText(id, PhaseList, row, ValueTab, NumberText(value));
        } else {
            // A dash fills the value field while no material is selected.
            DGListSetTabItemText(id, PhaseList, row, ValueTab, GS::UniString("-"));
        }
    }
    // Rows of phases no longer used go.
    while (DGListGetItemCount(id, PhaseList) > static_cast<short>(phases.GetSize()))
        DGListDeleteItem(id, PhaseList, DGListGetItemCount(id, PhaseList));

    // Only after a full rebuild is the old row number selected again, and only if it still exists;
    // it then selects whichever phase sorting put there.
    if (!keepRows && phaseRow > 0 && phaseRow <= DGListGetItemCount(id, PhaseList))
        DGListSelectItem(id, PhaseList, phaseRow);
    DGListEnableDraw(id, PhaseList);
    DGRedrawItem(id, PhaseList);
}

void BuildingMaterialsLCASettingsDialog::PhasesUpdateOnTabItems()
{
    const short id = GetDialogID();
    const short phaseRow = DGListGetSelected(id, PhaseList, 1);
    const Int32 material = FirstSelectedMaterial();
    const GS::Array<GS::UniString>& phases = UsedPhases();
    // With no selected phase row, no material, or a row past the phases, the editor is detached
    // from the list (item 0).
    if (phaseRow < 1 || material < 0 || static_cast<UIndex>(phaseRow) > phases.GetSize()) {
        DGListSetDialItemOnTabField(id, PhaseList, ValueTab, 0);
        return;
    }
    double value = 0.0;
    GS::UniString unit;
    LCAProperties::GetBuildingMaterialProperties(materialProperties[material], phases[phaseRow - 1], value, unit,
                                                 nullptr);
    // The editor is loaded before it is placed, so it opens on the stored value.
    DGSetItemValDouble(id, PhaseValueEdit, value);
    DGListSetDialItemOnTabField(id, PhaseList, ValueTab, PhaseValueEdit);
}

void BuildingMaterialsLCASettingsDialog::ModifyBMProperty(short item)
{
    const short id = GetDialogID();
    // Edits apply to every selected material, not only the first.
    const std::vector<short> rows = SelectedRows(id, MaterialList);
    const short phaseRow = DGListGetSelected(id, PhaseList, 1);
    const GS::Array<GS::UniString>& phases = UsedPhases();

    GS::UniString phase;
    double value = 0.0;
    // With no phase row selected, the phase stays empty and the value stays 0.
    if (phaseRow > 0 && static_cast<UIndex>(phaseRow) <= phases.GetSize()) {
        phase = phases[phaseRow - 1];
        value = DGGetItemValDouble(id, PhaseValueEdit);
    }
    // Read as long long so that a value past INT_MAX can be refused rather than cut.
    const long long typedYears = DGGetItemValLong(id, ServiceLifeEdit);
    GS::UniString unit = DGPopUpGetItemText(id, UnitPopUp, DGPopUpGetSelected(id, UnitPopUp));

    // The changed item picks the one value to write, and any other item writes all three:
    // ServiceLifeEdit sets only the years, while item 0 sets all three.
    const bool setValue = item == PhaseValueEdit || (item != ServiceLifeEdit && item != UnitPopUp);
    const bool setYears = item == ServiceLifeEdit || (item != PhaseValueEdit && item != UnitPopUp);
    const bool setUnit = item == UnitPopUp || (item != PhaseValueEdit && item != ServiceLifeEdit);

    // A value that is no number would be stored as a text that reads back as 0; a service life
    // below one year would make the replacement factor endless. Either is refused and the
    // editor shows the material's value again.
    if (setValue && !std::isfinite(value)) {
        PhasesUpdateOnTabItems();
        return;
    }
    if (setYears && (typedYears < 1 || typedYears > INT_MAX)) {
        RefreshPhasesPropertyList(true);
        return;
    }
    // years is passed only when setYears is true, and then it has passed the range check.
    int years = static_cast<int>(typedYears);

    for (short row : rows) {
        const Int32 material = MaterialOfRow(row);
        if (material < 0)
            continue;
        // A null pointer leaves that property unchanged.
        LCAProperties::SetBuildingMaterialProperties(materialProperties[material], phase, setValue ? &value : nullptr,
                                                     setUnit ? &unit : nullptr, setYears ? &years : nullptr);
        const API_AttributeIndex index = materials[material].header.index;
        // The attribute index is recorded, not the array index, so the caller can find the
        // attribute in the project.
        modifiedMaterials.Add(index);
    }
    // keepRows leaves the phase selection in place after the edit.
    RefreshPhasesPropertyList(true);
}

void BuildingMaterialsLCASettingsDialog::RedrawList(DG::ListBoxUpdateEventArg* update)
{
    // Only the swatch field is owner-drawn; every other field returns at once.
    if (update == nullptr || update->GetTabFieldIndex() != SwatchTab)
        return;
    const Int32 material = MaterialOfRow(update->GetListItem());
    if (material < 0)
        return;
    NewDisplay::NativeContext& context = update->GetDrawContext();
    const double left = update->GetLeft();
    const double top = update->GetTop();
    const API_BuildingMaterialType& record = materials[material].buildingMaterial;

    // The surface colour in the right box; nothing there when the surface cannot be read.
    API_Attribute surface;
    surface.header.typeID = API_MaterialID;
    // A failed read of the connected surface leaves the right box unfilled.
    surface.header.index = record.connectedSurface;
    if (ACAPI_Attribute_Get(&surface) == NoError) {
        const API_RGBColor& rgb = surface.material.surfaceRGB;
        context.SetForeColor(Gfx::Color(Component(rgb.f_red), Component(rgb.f_green), Component(rgb.f_blue)));
        context.FillRect(Box2DData{left + 24, top + 2, left + 45, top + 18});
    }

    // The cut fill's pattern in its pen colours in the left box.
    API_Attribute fill;
    fill.header.typeID = API_FilltypeID;
    fill.header.index = record.cutFill;
    if (ACAPI_Attribute_Get(&fill) == NoError) {
        constexpr int Size = 25;
        double r = 0.0, g = 0.0, b = 0.0;
        // Without a readable cut-fill pen, the pattern is black; without a background pen, the
        // gaps are 0 pixels.
        const std::uint32_t foreground = PenColor(record.cutFillPen, r, g, b) ? Pixel(r, g, b) : Pixel(0, 0, 0);
        const std::uint32_t background =
            record.cutFillBackgroundPen > 0 && PenColor(record.cutFillBackgroundPen, r, g, b) ? Pixel(r, g, b) : 0u;
        // A 25 × 25 image with only x 1 to 20 and y 2 to 17 filled; the rest stays 0.
        std::vector<UInt32> pixels(Size * Size, 0u);
        // The fill's 8 × 8 bit pattern repeats: row y % 8 and bit 128 >> (x % 8), so x = 1 tests
        // bit 64.
        for (int y = 2; y <= 17; ++y)
            for (int x = 1; x <= 20; ++x)
                pixels[y * Size + x] = (fill.filltype.bitPat[y % 8] & (128 >> (x % 8))) != 0 ? foreground : background;
        context.DrawImage(NewDisplay::NativeImage(Size, Size, 32, pixels.data()), left, top);
    }

    context.SetForeColor(Gfx::Color::Black);
    // Both frames are drawn last, in black, over the fills.
    context.FrameRect(Box2DData{left + 0.5, top + 1.5, left + 22.5, top + 19.5});
    context.FrameRect(Box2DData{left + 23.5, top + 1.5, left + 45.5, top + 19.5});
}

void BuildingMaterialsLCASettingsDialog::UpdateTWState()
{
    // The row's icon, text and button, and the OK button, go to TeamworkRow::Update with the set
    // lookup.
    TeamworkRow::Update(GetDialogID(), MaterialsSetGuid, {TeamworkIcon, TeamworkText, TeamworkButton, OKButton});
}

void BuildingMaterialsLCASettingsDialog::ReleaseReserveBuildingMatTW()
{
    // The row is refreshed only when the toggle reports true.
    if (TeamworkRow::ToggleReservation(MaterialsSetGuid))
        UpdateTWState();
}

void BuildingMaterialsLCASettingsDialog::SetEnableEditing(bool enable)
{
    EnableItem(GetDialogID(), OKButton, enable);
}

short BuildingMaterialsLCASettingsDialog::DialogHandler(short message, short dialId, short item, long long msgData)
{
    // 0 keeps the dialog open; OK returns 1, and Cancel and closing return 2.
    switch (message) {
        case DG_MSG_INIT: Init(); return 0;
        case DG_MSG_CLOSE: return 2;
        case DG_MSG_CLICK:
            switch (item) {
                case OKButton:
                    // The caller writes the materials at once: a reservation lost since the row
                    // was last shown (without the host telling) would make that write fail, so
                    // the row shows the truth and the dialog stays open with the edits.
                    if (!MaterialsEditable()) {
                        UpdateTWState();
                        return 0;
                    }
                    return 1;
                case CancelButton: return 2;
                case ClearSearchButton:
                    DGSetItemText(dialId, SearchEdit, GS::UniString());
                    SetBuildingMaterialsList();
                    return 0;
                case TeamworkButton:
                    // Refreshing first makes the row current before the reservation is toggled.
                    UpdateTWState();
                    ReleaseReserveBuildingMatTW();
                    return 0;
                default: return 0;
            }
        case DG_MSG_CHANGE:
            switch (item) {
                // A new filter rebuilds the list, which clears the material selection.
                case SearchEdit: SetBuildingMaterialsList(); break;
                case MaterialList: {
                    const short selected = DGListGetSelCount(dialId, MaterialList);
                    // The label shows the number of selected materials after the Editable text.
                    DGSetItemText(dialId, EditableText,
                                  Text(MaterialsDialogStringList, EditableIndex) + UACPlus::ValueToUniString(selected));
                    RefreshPhasesPropertyList(true);
                    PhasesUpdateOnTabItems();
                    // Editors without a material to write to stay off.
                    EnableMaterialEditors(selected > 0);
                    break;
                }
                case PhaseValueEdit:
                case ServiceLifeEdit:
                // Each editor change is written at once to every selected material.
                case UnitPopUp: ModifyBMProperty(item); break;
                case PhaseList:
                    PhasesUpdateOnTabItems();
                    UInterface::UpdateOnTabItems(dialId, PhaseList, TabEditMargin);
                    break;
                default: break;
            }
            return 0;
        case DG_MSG_RESIZE:
            DGBeginMoveGrowItems(dialId);
            resizer.AdjustItems(true, nullptr, nullptr);
            // The material list's fields follow its new width once the resizer has moved the
            // items.
            BuildingMaterialListResize();
            DGEndMoveGrowItems(dialId);
            return 0;
        case DG_MSG_UPDATE:
            // For this message, msgData holds the list's update event and is cast back to it.
            if (item == MaterialList)
                RedrawList(reinterpret_cast<DG::ListBoxUpdateEventArg*>(msgData));
            return 0;
        default: return 0;
    }
}
