// The main object: its construction, the menu commands and the project events.
#include "Zelvana.hpp"

#include "ACAPI/ModuleIdText.hpp"
#include "AddOnDialog.hpp"
#include "ACAPI/Resources.hpp"
#include "DG.h"
#include "LCAMaterialProperties.hpp"
#include "ResourceIds.hpp"
#include "USystem.hpp"

Zelvana* addOn = nullptr;

const char Zelvana::mainPaletteGDLGuid[] =
    "{BFD2234E-6658-4AC6-9F8E-667246531455}-{3380CEB5-E9DA-4725-AC37-2CCA427100AA}";
const char Zelvana::materialCO2ReportGDLGuid[] =
    "{E87C2E41-A5DA-4D30-9833-5BA5C29D91DE}-{1C081D52-65D7-480D-A6BB-B72F3D8A7B0B}";

API_ModulID Zelvana::OwnModuleId()
{
    // The id the host knows the add-on by is a resource of its own (mdid.txt), so that the
    // host, other add-ons and the add-on itself read one number.
    static const API_ModulID own = [] {
        API_ModulID id;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        if (RSGetResourceFile(ACAPI_GetOwnResModule(), "mdid.txt", &data, &size))
            ParseModuleIdText(std::string_view(reinterpret_cast<const char*>(data), size), id);
        return id;
    }();
    return own;
}

API_ModulID Zelvana::EcoDesignerStarModuleId()
{
    return API_ModulID{0x47732F64, 0x4A819AE7};
}

Zelvana::Zelvana()
{
    palette.SetControlFlags(PaletteControlFlags);
    CDialogBase::AddPaletteToCallback(ResourceIds::Palette::Layout, &palette);
}

// The members go in reverse order: the table, the project data, the dialogs, the palette last.
Zelvana::~Zelvana() = default;

void Zelvana::MenuHandler(const API_MenuParams* menuParams)
{
    if (menuParams == nullptr || menuParams->menuItemRef.itemIndex != 1)
        return;
    switch (menuParams->menuItemRef.menuResID) {
        case PaletteMenu:
            if (palette.GetDialogType() != 0)
                palette.Close();
            else
                palette.MakePaletteDialog(PaletteControlFlags, true, 100, 100, 3, 4, 0, 0);
            break;
        case BuildingMaterialsMenu: EditBuildingMaterials(); break;
        case SettingsMenu: ChangeSettings(); break;
        case InfoMenu: USystem::OpenURL(AddOnDialog::Text(ResourceIds::WebPageStringList, 1).ToCStr().Get()); break;
        case MaterialCO2ReportMenu:
            palette.UpdateGWPValues();
            if (materialCO2ReportDialog.MakeModalDialog() == 1)
                materialCO2ReportDialog.PlaceListObject();
            break;
        default: break;
    }
}

void Zelvana::EditBuildingMaterials()
{
    buildingMaterialsDialog.projectData = projectData;
    if (buildingMaterialsDialog.MakeModalDialog() != 1)
        return;
    const GSErrCode result = ACAPI_CallUndoableCommand("", [this]() -> GSErrCode {
        const BuildingMaterialsLCASettingsDialog& dialog = buildingMaterialsDialog;
        for (UIndex i = 0; i < dialog.materials.GetSize() && i < dialog.materialProperties.GetSize(); ++i) {
            const API_AttributeIndex index = dialog.materials[i].header.index;
            if (!dialog.modifiedMaterials.Contains(index))
                continue;
            // A material the project refuses ends the command: the host then takes back what
            // was written before it, so the project never holds half of the user's edits.
            if (GSErrCode err =
                    LCAProperties::SetBuildingMaterialPropertiesInAC(index, dialog.materialProperties[i], false);
                err != NoError)
                return err;
        }
        return NoError;
    });
    if (result != NoError) {
        // Saying nothing would let the edits look stored until the next read of the materials.
        AddOnDialog::AlertStoreFailed();
        return;
    }
    if (palette.GetDialogType() != 0)
        palette.RefreshElementList(true);
}

void Zelvana::ChangeSettings()
{
    projectData.RestoreFromACProperties();
    const LCAProjectData restored = projectData;
    settingsDialog.projectData = projectData;
    if (settingsDialog.MakeModalDialog() != 1)
        return;
    projectData = settingsDialog.projectData;
    if (projectData.StoreToACProperties() != NoError) {
        // The project refused the settings. Saying nothing would let them look accepted until
        // the next read from the project silently took them back.
        projectData = restored;
        AddOnDialog::AlertStoreFailed();
        return;
    }
    if (palette.GetDialogType() != 0) {
        palette.UpdateGWPValues();
        palette.RefreshElementList(true);
        // The editors on the selected row show values derived from the period and the areas.
        palette.UpdateOnTabItems();
    }
}

GSErrCode Zelvana::ProjectEvent(API_NotifyEventID event, Int32 /*param*/)
{
    switch (event) {
        case APINotify_New:
        case APINotify_Open:
            // A project without LCA data of its own leaves every field untouched on restore.
            // Starting from fresh data (a reset keeps the standards and the manual GWPs) keeps
            // the previous project's values out of this one.
            projectData = LCAProjectData();
            projectData.RestoreFromACProperties();
            break;
        case APINotify_NewAndReset: projectData.Reset(); break;
        case APINotify_Quit: UnregisterExternalAddonFromEDS(OwnModuleId(), EcoDesignerStarModuleId()); break;
        case APINotify_ChangeWindow:
            if (palette.GetDialogType() != 0)
                palette.ChangePlaceButtonEnable();
            break;
        case APINotify_AllInputFinished:
            if (!registeredToEDS) {
                RegisterExternalAddonToEDS(OwnModuleId(), EcoDesignerStarModuleId());
                registeredToEDS = true;
            }
            break;
        default: break;
    }
    return NoError;
}

void Zelvana::ReservationChanged()
{
    if (palette.GetDialogType() != 0)
        palette.UpdateTWState();
    if (buildingMaterialsDialog.GetDialogType() != 0)
        buildingMaterialsDialog.UpdateTWState();
    if (settingsDialog.GetDialogType() != 0)
        settingsDialog.UpdateTWState();
}
