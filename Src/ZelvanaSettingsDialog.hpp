// The project settings dialog: the considered period, the six floor settings with the check
// boxes that take them from the energy evaluation, the used life-cycle phases and the GWP
// standards with their unit. It edits a working copy of the project's LCA data and copies it
// into the main object's data on OK; storing it into the project is the caller's business.
// In Teamwork it shows who holds the project's properties and lets the user reserve or
// release them; OK is enabled only while they are editable.
#pragma once

#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "LCAProjectData.hpp"
#include "ResourceIds.hpp"

class ZelvanaSettingsDialog : public CDialogBase {
public:
    static constexpr short LayoutId = ResourceIds::SettingsDialog::Layout;
    static const char dialogGuidText[];

    // Items of the layout.
    using enum ResourceIds::SettingsDialog::Item;

    ZelvanaSettingsDialog();
    ~ZelvanaSettingsDialog() override;

    short DialogHandler(short message, short dialId, short item, long long msgData) override;

    void Init();
    void SetPhasesList();
    void SetStandardList();
    void RefreshValues();
    void UpdateOnTabItems();
    void PhasesListsResize();
    void StandardsListsResize();
    void RefreshStandardsList(bool keepRows);

    // Each floor setting's check box decides whether its value comes from the energy
    // evaluation (edit disabled) or is typed (edit enabled); the two solar check boxes
    // exclude each other.
    void SetGrossFloorAreaInputEnable();
    void SetOperationalCO2EmissionInputEnable();
    void SetReferenceFloorAreaInputEnable();
    void SetSolarPanelsInputEnable();
    void SetMaxSolarContributionInputEnable();
    void SetElectricityContributionInputEnable();

    // Shows the reservation state of the project's properties; also called by the host's
    // reservation-change handler while the dialog is open.
    void UpdateTWState();
    // Reserves the project's properties when they are free or held by another member (the
    // host asks the holder), releases them when this user holds them.
    void ReleaseReserveProperiesTW();
    void SetEnableEditing(bool enable);

    LCAProjectData projectData;  // the working copy
    CDialogResizer resizer;

private:
    // A floor setting's check box: on means the value comes from the energy evaluation.
    void SetFloorSettingInputEnable(short checkBox, short edit, FloorSetting setting);
    // The selected row of the standards list that names a standard, 0 when none does.
    short SelectedStandardRow() const;
};
