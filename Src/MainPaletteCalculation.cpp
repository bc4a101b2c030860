// The GWP calculation over the model.
//
// One pass over the elements shown in 3D, read from the floor plan. Windows and doors count
// with their own element GWP; every other included element counts, layer by layer, the
// material's GWP factor times the layer's quantity in the material's unit times its
// replacement factor over the considered period, scaled by the element's percentage.
//
// A building material's properties do not change while the calculation runs, so each is
// read from the host once per calculation: large models repeat a handful of materials over
// hundreds of thousands of layers, and the property lookup is by far the dearest step.
#include "MainPalette.hpp"

#include "AddOnDialog.hpp"
#include "LCAElementProperties.hpp"
#include "LCAMaterialProperties.hpp"
#include "ResourceIds.hpp"
#include "Zelvana.hpp"

#include <unordered_map>

namespace {

using ResourceIds::AlertStringList;
constexpr Int32 ProcessTitleIndex = 9;
constexpr Int32 ProcessPhaseIndex = 10;
constexpr Int32 ProgressUpdates = 20;

struct MaterialData {
    double factor = 0.0;  // kg CO2e per unit, summed over the used phases
    GS::UniString unit;
    int serviceLife = 0;
    double density = 0.0;
};

GS::UniString ProcessText(Int32 index)
{
    return AddOnDialog::Text(AlertStringList, index);
}

}  // namespace

int MainPalette::Replacements(int period, int serviceLife)
{
    if (period <= 0 || serviceLife <= 0)
        return 0;
    return period / serviceLife + (period % serviceLife > 0 ? 1 : 0);
}

void MainPalette::UpdateGWPValues()
{
    // The project data and the per-layer table are the main object's: without it (before
    // Initialize, after FreeData) there is nothing to calculate with.
    if (addOn == nullptr)
        return;
    LCAProjectData& data = addOn->projectData;
    data.RestoreFromACProperties();

    addOn->layerMaterialGWP.Clear();
    layerIndex = KeyIndex();
    materialIndexes.clear();
    componentsSum = 0.0;
    windowsSum = 0.0;
    doorsSum = 0.0;

    API_DatabaseInfo previousDatabase{};
    ACAPI_Database_GetCurrentDatabase(&previousDatabase);
    const bool switchedDatabase = previousDatabase.typeID != APIWind_FloorPlanID;
    if (switchedDatabase) {
        API_DatabaseInfo floorPlan{};
        floorPlan.typeID = APIWind_FloorPlanID;
        ACAPI_Database_ChangeCurrentDatabase(&floorPlan);
    }

    GS::Array<API_Guid> elements;
    ACAPI_Element_GetElemList(API_ElemType(), &elements, APIFilt_In3D | APIFilt_FromFloorplan, APINULLGuid);
    Int32 count = static_cast<Int32>(elements.GetSize());

    GS::UniString title = ProcessText(ProcessTitleIndex);
    GS::UniString phase = ProcessText(ProcessPhaseIndex);
    Int32 phases = 1;
    bool showPercent = true;
    ACAPI_ProcessWindow_InitProcessWindow(&title, &phases, API_MenuCommandEnabled);
    ACAPI_ProcessWindow_SetNextProcessPhase(&phase, &count, &showPercent);
    const Int32 step = count / ProgressUpdates > 0 ? count / ProgressUpdates : 1;
    Int32 progress = 1;
    ACAPI_ProcessWindow_SetProcessValue(&progress);

    const int period = data.serviceLife;
    const LCAProperties::PhaseSet usedPhases(data.usedPhases);
    std::unordered_map<API_AttributeIndex, MaterialData> materials;
    GS::Array<API_CompositeQuantity> composites;

    Int32 i = 0;
    for (; i < count; ++i) {
        if (i % step == 0) {
            progress = i;
            ACAPI_ProcessWindow_SetProcessValue(&progress);
        }
        API_Element element{};
        element.header.guid = elements[static_cast<UIndex>(i)];
        ACAPI_Element_Get(&element, APIElemMask_FromFloorplan);

        double gwp = 0.0;
        bool include = true;
        double percent = 100.0;
        LCAProperties::GetElementProperties(element.header.guid, gwp, include, percent);
        if (!include)
            continue;
        const double share = percent / 100.0;

        const API_ElemTypeID type = element.header.type.typeID;
        if (type == API_WindowID) {
            windowsSum += share * gwp;
            continue;
        }
        if (type == API_DoorID) {
            doorsSum += share * gwp;
            continue;
        }

        composites.Clear();
        API_ElementQuantity elementQuantity;
        API_Quantities quantities;
        quantities.elements = &elementQuantity;
        quantities.composites = &composites;
        API_QuantityPar quantityPar{};
        API_QuantitiesMask mask = API_QuantitiesMaskFull();
        ACAPI_Element_GetQuantities(element.header.guid, &quantityPar, &quantities, &mask);

        for (UIndex c = 0; c < composites.GetSize(); ++c) {
            API_CompositeQuantity& composite = composites[c];
            auto found = materials.find(composite.buildMatIndex);
            if (found == materials.end()) {
                MaterialData material;
                LCAProperties::GetBuildingMaterialProperties(composite.buildMatIndex, usedPhases, material.factor,
                                                             material.unit, material.serviceLife, material.density);
                found = materials.emplace(composite.buildMatIndex, std::move(material)).first;
            }
            const MaterialData& material = found->second;

            double g = share * material.factor;
            if (material.unit == "m3")
                g *= composite.volume;
            else if (material.unit == "m2")
                g *= composite.projectedArea;
            else
                g *= composite.volume * material.density;
            if (material.serviceLife > 0)
                g *= Replacements(period, material.serviceLife);

            componentsSum += g;
            CalculateGWP(element, composite, g);
        }
    }

    progress = i;
    ACAPI_ProcessWindow_SetProcessValue(&progress);
    ACAPI_ProcessWindow_CloseProcessWindow();

    if (switchedDatabase)
        ACAPI_Database_ChangeCurrentDatabase(&previousDatabase);
}

template <typename List>
UIndex MainPalette::KeyIndex::Find(const List& list, int key)
{
    auto restart = [&] {
        places.clear();
        seen = 0;
        ++restarts;
    };
    if (seen > list.GetSize())
        restart();
    auto found = places.find(key);
    if (found != places.end()) {
        if (found->second < list.GetSize() && list[found->second].first == key)
            return found->second;
        restart();
    }
    // The first of equal keys keeps its place, as a walk from the start finds it.
    for (; seen < list.GetSize(); ++seen)
        places.try_emplace(list[seen].first, seen);
    found = places.find(key);
    return found != places.end() ? found->second : GS::MaxUIndex;
}

void MainPalette::CalculateGWP(API_Element& element, API_CompositeQuantity& composite, double gwp)
{
    if (addOn == nullptr)
        return;
    const int layer = element.header.layer;
    const int material = composite.buildMatIndex;
    LayerMaterialGWPTable& table = addOn->layerMaterialGWP;

    const UIndex restarts = layerIndex.restarts;
    const UIndex e = layerIndex.Find(table, layer);
    // The lists' indexes belong to the places of the table they were made for.
    if (layerIndex.restarts != restarts)
        materialIndexes.clear();
    if (e == GS::MaxUIndex) {
        MaterialGWPList pairs;
        pairs.Push(GS::Pair<int, double>(material, gwp));
        table.Push(GS::Pair<int, MaterialGWPList>(layer, pairs));
        return;
    }
    if (materialIndexes.size() < table.GetSize())
        materialIndexes.resize(table.GetSize());
    MaterialGWPList& pairs = table[e].second;
    const UIndex p = materialIndexes[e].Find(pairs, material);
    if (p != GS::MaxUIndex)
        pairs[p].second += gwp;
    else
        pairs.Push(GS::Pair<int, double>(material, gwp));
}
