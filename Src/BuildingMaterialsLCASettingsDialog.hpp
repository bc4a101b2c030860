// The building materials' LCA dialog: lists every building material of the project with its
// GWP per unit for each used life-cycle phase, its service life and its GWP unit type, keeps the
// user's edits in memory and records which materials changed. It writes nothing to the project
// itself: after OK the main object writes the recorded materials in one undoable command.
// In Teamwork it shows who holds the building materials and lets the user reserve or release
// them; OK is enabled only while they are editable.
#pragma once

#include "ACAPinc.h"
#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "DG/ListBoxUpdateEventArg.hpp"
#include "GS/Array.hpp"
#include "GS/HashSet.hpp"
#include "GS/UniString.hpp"
#include "LCAProjectData.hpp"
#include "ResourceIds.hpp"

class BuildingMaterialsLCASettingsDialog : public CDialogBase {
public:
    static constexpr short LayoutId = ResourceIds::MaterialsDialog::Layout;
    static const char dialogGuidText[];
    // The host's lockable set that guards building materials.
    static const char lockableSetName[];

    // Items of the layout.
    using enum ResourceIds::MaterialsDialog::Item;

    BuildingMaterialsLCASettingsDialog();
    ~BuildingMaterialsLCASettingsDialog() override;

    short DialogHandler(short message, short dialId, short item, long long msgData) override;

    void Init();
    // Sorts the four parallel material arrays by name, ascending; equal names end in the
    // reverse of their previous order.
    void SortBuildingMaterialsNamesIDs();
    void SetBuildingMaterialsList();
    void RefreshBuildingMaterialList();
    void BuildingMaterialListResize();
    void SetPhasesPropertyList();
    void PhasesPropertyListResize();
    void SortPhasesList();
    // With keepRows the phase rows stay and only their texts change.
    void RefreshPhasesPropertyList(bool keepRows);
    // Puts the value editor on the selected phase row, or takes it off.
    void PhasesUpdateOnTabItems();
    // Writes an editor's value into every selected material (the phase value, the service life
    // or the unit; any other item: all three) and records the materials as changed.
    void ModifyBMProperty(short item);
    void RedrawList(DG::ListBoxUpdateEventArg* update);

    // Shows the reservation state of the building materials; also called by the host's
    // reservation-change handler while the dialog is open.
    void UpdateTWState();
    // Reserves the building materials when they are free or held by another member (the host
    // asks the holder), releases them when this user holds them.
    void ReleaseReserveBuildingMatTW();
    void SetEnableEditing(bool enable);

    // Whether the current user may change building materials now: always outside Teamwork,
    // inside only while the user holds the set.
    static bool MaterialsEditable();

    CDialogResizer resizer;
    LCAProjectData projectData;  // filled by the caller before each run
    // Parallel arrays, one entry per building material, in list order (sorted by name).
    GS::Array<API_Attribute> materials;
    GS::Array<GS::UniString> materialNames;
    GS::Array<GS::UniString> materialIds;
    GS::Array<GS::Array<API_Property>> materialProperties;
    // The materials changed in this run, each once, in the order of their first change.
    GS::HashSet<API_AttributeIndex> modifiedMaterials;

private:
    // The phases the list shows: the main object's used phases.
    GS::Array<GS::UniString>& UsedPhases();
    // The material position held by a row of the material list; -1 when it holds none.
    Int32 MaterialOfRow(short row) const;
    // The material of the first selected row; -1 when no row is selected.
    Int32 FirstSelectedMaterial() const;
    // Enables the phase list, the service-life edit and the unit pop-up.
    void EnableMaterialEditors(bool enable);
};
