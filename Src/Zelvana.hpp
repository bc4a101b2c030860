// The add-on's one main object: it owns the palette, the three dialogs, the project's LCA data
// and the per-layer material GWP table, and carries out the menu commands and project events.
// Everything else reaches it through the global `addOn`, which is null before Initialize and
// after FreeData.
#pragma once

#include "ACAPinc.h"
#include "BuildingMaterialsLCASettingsDialog.hpp"
#include "LCAProjectData.hpp"
#include "MainPalette.hpp"
#include "MaterialCO2ReportDialog.hpp"
#include "ResourceIds.hpp"
#include "ZelvanaSettingsDialog.hpp"

// (building-material attribute index, GWP in kg CO2e) in first-seen order.
using MaterialGWPList = GS::Array<GS::Pair<int, double>>;
// (layer attribute index, its materials) in first-seen order; each layer occurs once.
using LayerMaterialGWPTable = GS::Array<GS::Pair<int, MaterialGWPList>>;

class Zelvana {
public:
    // Menus: their string lists, which are also the ids the host addresses them by.
    using enum ResourceIds::MenuId;
    static constexpr int PaletteControlFlags = 503;

    // Report library parts: main GUID and revision GUID, joined by a hyphen.
    static const char mainPaletteGDLGuid[];
    static const char materialCO2ReportGDLGuid[];

    // The add-on's own module id (its MDID resource) and the energy-evaluation add-on's.
    static API_ModulID OwnModuleId();
    static API_ModulID EcoDesignerStarModuleId();

    Zelvana();
    ~Zelvana();
    Zelvana(const Zelvana&) = delete;
    Zelvana& operator=(const Zelvana&) = delete;

    void MenuHandler(const API_MenuParams* menuParams);
    void EditBuildingMaterials();
    void ChangeSettings();
    GSErrCode ProjectEvent(API_NotifyEventID event, Int32 param);
    // Lets the open windows redraw the Teamwork state of their lockable sets.
    void ReservationChanged();

    // Module commands served to the energy-evaluation add-on.
    static GSErrCode EDSDataExportGetResultSchema(GSHandle params, GSPtr resultData, bool silentMode);
    static GSErrCode EDSDataExportProcessResultData(GSHandle params, GSPtr resultData, bool silentMode);

    // The members, in construction order. The palette comes first.
    MainPalette palette;
    BuildingMaterialsLCASettingsDialog buildingMaterialsDialog;
    ZelvanaSettingsDialog settingsDialog;
    MaterialCO2ReportDialog materialCO2ReportDialog;
    LCAProjectData projectData;
    LayerMaterialGWPTable layerMaterialGWP;
    // Whether the add-on has offered itself to the energy-evaluation add-on during this load.
    // Held here rather than in a function static, so a reloaded add-on offers itself again.
    bool registeredToEDS = false;
};

extern Zelvana* addOn;

// Offering the add-on to the energy-evaluation add-on as an export target, and withdrawing
// the offer.
GSErrCode RegisterExternalAddonToEDS(const API_ModulID& own, const API_ModulID& eds);
GSErrCode UnregisterExternalAddonFromEDS(const API_ModulID& own, const API_ModulID& eds);
