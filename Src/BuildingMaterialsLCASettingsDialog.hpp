// The building materials' LCA dialog: keeps the edited property values of the materials in
// memory and records which materials changed; the main object writes those after OK.
#pragma once

#include "ACAPinc.h"
#include "CDialogBase.hpp"
#include "CDialogResizer.hpp"
#include "GS/HashSet.hpp"
#include "LCAProjectData.hpp"

class BuildingMaterialsLCASettingsDialog : public CDialogBase {
public:
    static constexpr short LayoutId = 32407;
    static const char      dialogGuidText[];

    BuildingMaterialsLCASettingsDialog();
    ~BuildingMaterialsLCASettingsDialog() override;

    short DialogHandler(short message, short dialId, short item, long long msgData) override;
    void  UpdateTWState();

    CDialogResizer                       resizer;
    LCAProjectData                       projectData;  // filled by the caller before each run
    // Parallel arrays, one entry per building material, in list order.
    GS::Array<API_Attribute>             materials;
    GS::Array<GS::UniString>             materialNames;
    GS::Array<GS::UniString>             materialIds;
    GS::Array<GS::Array<API_Property>>   materialProperties;
    // The materials changed in this run, each once, in the order of their first change.
    GS::HashSet<API_AttributeIndex>      modifiedMaterials;
};
