#include "EnergyEvaluationExchange.hpp"

#include "GSXML.hpp"
#include "ObjectStateProcessor.hpp"
#include "ResourceIds.hpp"
#include "UXML.hpp"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Builds a parameter list, sends it and frees it; the first failing step ends the call with
// its error. `fill` adds the records and may read the answers back after the call.
template <typename Fill, typename ReadBack>
GSErrCode SendWithParameters(const API_ModulID& eds, GSType command, Fill&& fill, ReadBack&& readBack)
{
    GSHandle params = nullptr;
    GSErrCode err = ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&params);
    if (err == NoError)
        err = fill(params);
    if (err == NoError)
        err = ACAPI_AddOnAddOnCommunication_Call(&eds, command, EDSCommandVersion, params, nullptr, false);
    if (err == NoError)
        err = readBack(params);
    ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&params);
    return err;
}

GSErrCode NoReadBack(GSHandle)
{
    return NoError;
}

API_MDCLParameter Parameter(const char* name, Int32 type)
{
    API_MDCLParameter parameter{};
    parameter.name = name;
    parameter.type = type;
    return parameter;
}

GSErrCode AddModuleId(GSHandle params, const API_ModulID& own)
{
    API_MDCLParameter mdid = Parameter("mdid", MDCLPar_pointer);
    mdid.ptr_par = const_cast<API_ModulID*>(&own);
    return ACAPI_AddOnAddOnCommunication_AddMDCLParameter(params, &mdid);
}

GSErrCode AddIntParameter(GSHandle params, const char* name, Int32 value)
{
    API_MDCLParameter parameter = Parameter(name, MDCLPar_int);
    parameter.int_par = value;
    return ACAPI_AddOnAddOnCommunication_AddMDCLParameter(params, &parameter);
}

double ReadReal(const GSXML::DOMReader& reader, const char* name)
{
    double value = 0.0;
    if (reader.ReadValue(name, value) != NoError)
        return 0.0;
    return value;
}

void NoteStore(EDSResultTarget& target, GSErrCode& firstStoreError)
{
    GSErrCode err = target.Store();
    if (firstStoreError == NoError)
        firstStoreError = err;
}

void ReadElectricity(GSXML::DOMReader& reader, EDSResultTarget& target, GSErrCode& storeError)
{
    if (reader.StartElement("energySourcesFactor") != NoError)
        return;
    if (reader.StartElement("dataArray") == NoError) {
        int entries = UXML::GetChildrenNumber(reader.GetCurrentElement(), "list_value");
        for (int i = 0; i < entries; ++i) {
            if (reader.StartElement("list_value") != NoError)
                break;
            GS::UniString source;
            reader.ReadValue("source", source);
            if (source == "Electricity") {
                target.TakeElectricityFactor(ReadReal(reader, "carbonFootprint"));
                NoteStore(target, storeError);
            }
            reader.EndElement();
        }
        reader.EndElement();
    }
    reader.EndElement();
}

void ReadAreaAndEmission(GSXML::DOMReader& reader, EDSResultTarget& target, GSErrCode& storeError)
{
    if (reader.StartElement("projectKeyValuesData") != NoError)
        return;
    target.TakeAreaAndEmission(ReadReal(reader, "grossFloorArea"), ReadReal(reader, "co2emission"));
    NoteStore(target, storeError);
    reader.EndElement();
}

GSErrCode ReadSolarEntry(GSXML::DOMReader& reader, EDSResultTarget& target, GSErrCode& storeError)
{
    GSErrCode err = reader.StartElement("first");
    if (err != NoError)
        return err;
    GS::UniString category;
    reader.ReadValue("energyCatagoriesToXLSReportDesc", category);
    reader.EndElement();
    if (category != "SolarPhotovoltaic")
        return NoError;
    if ((err = reader.StartElement("second")) != NoError)
        return err;
    target.TakeSolarProduction(ReadReal(reader, "values"));
    NoteStore(target, storeError);
    reader.EndElement();
    return NoError;
}

GSErrCode ReadSolar(GSXML::DOMReader& reader, EDSResultTarget& target, GSErrCode& storeError)
{
    static const char* const path[] = {"xlsValues", "multiThermalBlockXLSData", "list_value", "xlsQuantities"};
    int opened = 0;
    GSErrCode result = NoError;
    for (const char* step : path) {
        if ((result = reader.StartElement(step)) != NoError)
            break;
        ++opened;
    }
    if (opened == 4) {
        int entries = UXML::GetChildrenNumber(reader.GetCurrentElement(), "list_value");
        for (int i = 0; i < entries; ++i) {
            if ((result = reader.StartElement("list_value")) != NoError)
                break;
            result = ReadSolarEntry(reader, target, storeError);
            reader.EndElement();
        }
    }
    for (; opened > 0; --opened)
        reader.EndElement();
    return result;
}

// ---- What of a delivery the readers above can reach ----------------------------------------
//
// The XML form of a delivery takes many times the memory of what it holds, about a kilobyte an
// element, and the XML library's document pools every element name in a table of a fixed size,
// so an object of many fields there costs the square of their number: a hundred thousand thermal
// blocks took gigabytes, two million quantities 2 GB, 400,000 key values 70 s. So the readers
// are given only what they act on. They find each element by its name (a field of another name
// gives an element of another name) and walk the "list_value" elements of a list, so the part
// kept is every field they open, every entry whose values they take, and the last entry of the
// solar walk, whose status is the walk's result: they take, store and return exactly what they
// would from the whole delivery.

using Value = GS::ObjectState::Value;

// A value the readers take as text alone. An object or a list holds no text but the blanks
// between its elements, as an empty one of the same kind does: no number and no name.
Value AsText(const Value& value)
{
    switch (value.GetType()) {
        case GS::ObjectState::FieldType::Object: return Value(GS::ObjectState());
        case GS::ObjectState::FieldType::List: return Value(GS::ObjectState::List());
        default: return value;
    }
}

// A value the readers open and read the fields `names` of, each kept as `keep` makes it. A list
// has no field they ask for (its elements are all "list_value"), nor has a plain value.
template <typename Keep>
Value Inside(const Value& value, std::initializer_list<const char*> names, Keep keep)
{
    const GS::ObjectState* object = value.GetObject();
    if (object == nullptr)
        return AsText(value);
    GS::ObjectState kept;
    for (const char* name : names)
        if (const Value* field = object->GetValue(name))
            kept.Add(name, keep(*field));
    return Value(std::move(kept));
}

// A value whose "list_value" elements the readers walk: the items of a list, or the one field of
// that name of an object. Of a list, the items `wanted(item, index, last)` are kept, each as
// `keep` makes it; the one entry of an object is always kept.
template <typename Wanted, typename Keep>
Value Entries(const Value& value, Wanted wanted, Keep keep)
{
    if (const GS::ObjectState::List* list = value.GetList()) {
        GS::ObjectState::List kept;
        for (UIndex i = 0; i < list->GetSize(); ++i)
            if (wanted(list->GetItem(i), i, i + 1 == list->GetSize()))
                kept.Push(keep(list->GetItem(i)));
        return Value(std::move(kept));
    }
    return value.GetObject() != nullptr ? Inside(value, {"list_value"}, keep) : value;
}

// Whether `entry` has the text `text` in its field `name`, or in the field `name` of its field
// `object` when that is given. Only a text reads as a name.
bool Names(const Value& entry, const char* object, const char* name, const char* text)
{
    const GS::ObjectState* fields = entry.GetObject();
    if (fields != nullptr && object != nullptr)
        fields = fields->GetObject(object);
    GS::UniString value;
    return fields != nullptr && fields->GetFieldType(name) == GS::ObjectState::FieldType::String &&
           fields->Get(name, value) && value == text;
}

Value Electricity(const Value& entry)
{
    return Inside(entry, {"source", "carbonFootprint"}, AsText);
}

Value Quantity(const Value& entry)
{
    const GS::ObjectState* fields = entry.GetObject();
    if (fields == nullptr)
        return AsText(entry);
    GS::ObjectState kept;
    if (const Value* first = fields->GetValue("first"))
        kept.Add("first", Inside(*first, {"energyCatagoriesToXLSReportDesc"}, AsText));
    if (const Value* second = fields->GetValue("second"))
        kept.Add("second", Inside(*second, {"values"}, AsText));
    return Value(std::move(kept));
}

Value ThermalBlock(const Value& block)
{
    return Inside(block, {"xlsQuantities"}, [](const Value& quantities) {
        return Entries(
            quantities,
            [](const Value& entry, UIndex, bool last) {
                return last || Names(entry, "first", "energyCatagoriesToXLSReportDesc", "SolarPhotovoltaic");
            },
            Quantity);
    });
}

GS::ObjectState ReadablePart(const GS::ObjectState& data)
{
    GS::ObjectState part;
    if (const Value* sources = data.GetValue("energySourcesFactor"))
        part.Add(
            "energySourcesFactor", Inside(*sources, {"dataArray"}, [](const Value& entries) {
                return Entries(
                    entries,
                    [](const Value& entry, UIndex, bool) { return Names(entry, nullptr, "source", "Electricity"); },
                    Electricity);
            }));
    if (const Value* keyValues = data.GetValue("projectKeyValuesData"))
        part.Add("projectKeyValuesData", Inside(*keyValues, {"grossFloorArea", "co2emission"}, AsText));
    if (const Value* xls = data.GetValue("xlsValues"))
        part.Add("xlsValues", Inside(*xls, {"multiThermalBlockXLSData"}, [](const Value& blocks) {
                     return Entries(
                         blocks, [](const Value&, UIndex index, bool) { return index == 0; }, ThermalBlock);
                 }));
    return part;
}

GSErrCode ReadResultXML(const GS::ObjectState& data, EDSResultTarget& target)
{
    std::string xml = GSXML::CreateFromObjectState(data, "root").ToUtf8();
    GSXML::DOMReader reader(xml.c_str(), xml.size(), "root");
    if (reader.GetStatus() != NoError)
        return reader.GetStatus();

    GSErrCode storeError = NoError;
    ReadElectricity(reader, target, storeError);
    ReadAreaAndEmission(reader, target, storeError);
    GSErrCode result = ReadSolar(reader, target, storeError);
    return storeError != NoError ? storeError : result;
}

}  // namespace

bool IsEcoDesignerStarEnabled(const API_ModulID& eds)
{
    bool enabled = false;
    GSErrCode err = SendWithParameters(
        eds, EDSIsEnabledCmd, [](GSHandle params) { return AddIntParameter(params, "isEcoDesignerStarEnabled", 0); },
        [&](GSHandle params) {
            API_MDCLParameter answer = Parameter("isEcoDesignerStarEnabled", MDCLPar_int);
            GSErrCode readErr = ACAPI_AddOnAddOnCommunication_GetMDCLParameter(params, &answer);
            enabled = readErr == NoError && answer.type == MDCLPar_int && answer.int_par == 1;
            return readErr;
        });
    return err == NoError && enabled;
}

GSErrCode EnableEcoDesignerStar(const API_ModulID& eds)
{
    if (IsEcoDesignerStarEnabled(eds))
        return NoError;
    return ACAPI_AddOnAddOnCommunication_Call(&eds, EDSEnableCmd, EDSCommandVersion, nullptr, nullptr, false);
}

GSErrCode RegisterExternalAddonToEDS(const API_ModulID& own, const API_ModulID& eds)
{
    if (GSErrCode err = EnableEcoDesignerStar(eds); err != NoError)
        return err;
    std::vector<char> uiText(1024, '\0');
    ACAPI_Resource_GetLocStr(uiText.data(), ResourceIds::ExportTargetStringList, 1, ACAPI_GetOwnResModule(),
                             uiText.size());
    return SendWithParameters(
        eds, EDSRegisterExportCmd,
        [&](GSHandle params) {
            GSErrCode err = AddModuleId(params, own);
            if (err == NoError) {
                API_MDCLParameter ui = Parameter("uiStr", MDCLPar_string);
                ui.string_par = uiText.data();
                err = ACAPI_AddOnAddOnCommunication_AddMDCLParameter(params, &ui);
            }
            if (err == NoError)
                err = AddIntParameter(params, "exportType", 1);
            return err;
        },
        NoReadBack);
}

GSErrCode UnregisterExternalAddonFromEDS(const API_ModulID& own, const API_ModulID& eds)
{
    return SendWithParameters(
        eds, EDSUnregisterExportCmd, [&](GSHandle params) { return AddModuleId(params, own); }, NoReadBack);
}

GSErrCode DisableDefaultSimulation(const API_ModulID& own, const API_ModulID& eds)
{
    return SendWithParameters(
        eds, EDSDisableDefaultSimCmd,
        [&](GSHandle params) {
            GSErrCode err = AddModuleId(params, own);
            return err == NoError ? AddIntParameter(params, "disableDefaultSimulation", 1) : err;
        },
        NoReadBack);
}

const GS::ObjectState* EDSObjectStateOf(GSHandle params)
{
    if (params == nullptr || *params == nullptr ||
        BMGetHandleSize(params) < static_cast<GSSize>(sizeof(GS::ObjectState*)))
        return nullptr;
    const GS::ObjectState* object = nullptr;
    std::memcpy(&object, *params, sizeof object);
    return object;
}

GSErrCode EDSBuildResultSchema(GSHandle params, GSPtr resultData)
{
    if (params == nullptr)
        return EDSNoParameterHandle;
    const GS::ObjectState* schema = EDSObjectStateOf(params);
    if (schema == nullptr || resultData == nullptr)
        return EDSNoObjectState;

    Extensions::Utilities::ObjectStateProcessor processor;
    for (const char* resultList : {"projectKeyValuesData", "energySourcesFactor", "xlsValues"}) {
        processor.AddValueToModify("enableExport", resultList, true);
        processor.AddValueToModify("levelOfDetail", resultList, GS::UniString("Yearly"));
    }
    schema->Enumerate(processor);
    *reinterpret_cast<GS::ObjectState*>(resultData) = processor.GetCopiedObjectState();
    return NoError;
}

GSErrCode EDSReadResultData(const GS::ObjectState& data, EDSResultTarget& target)
{
    return ReadResultXML(ReadablePart(data), target);
}

GSErrCode EDSReadWholeResultData(const GS::ObjectState& data, EDSResultTarget& target)
{
    return ReadResultXML(data, target);
}

EDSProjectDataTarget::EDSProjectDataTarget(LCAProjectData& data) : data(data), lastStored(data) {}

void EDSProjectDataTarget::TakeElectricityFactor(double carbonFootprint)
{
    data.SetFloorSettingsValue(ElectricityFactor, true, carbonFootprint);
    data.SetElectricityEco(true);
}

void EDSProjectDataTarget::TakeAreaAndEmission(double grossFloorArea, double co2Emission)
{
    data.SetFloorSettingsValue(GrossFloorArea, true, grossFloorArea);
    data.floorSettings[ReferenceFloorArea] = grossFloorArea;
    data.SetFloorSettingsValue(OperationalCO2Emission, true, co2Emission);
    data.SetOperationalCO2EmissionEco(true);
    data.SetGrossFloorAreaEco(true);
}

void EDSProjectDataTarget::TakeSolarProduction(double production)
{
    data.SetFloorSettingsValue(SolarPanels, true, production);
    data.SetSolarPanelsEco(true);
    data.SetMaxSolarContribution(false);
}

GSErrCode EDSProjectDataTarget::Store()
{
    GSErrCode err = data.StoreToACProperties();
    if (err == NoError)
        lastStored = data;
    else
        data = lastStored;
    return err;
}

GSErrCode EDSTakeResultData(GSHandle params, LCAProjectData& data)
{
    if (params == nullptr)
        return EDSNoParameterHandle;
    const GS::ObjectState* delivery = EDSObjectStateOf(params);
    if (delivery == nullptr)
        return EDSNoObjectState;
    EDSProjectDataTarget target(data);
    return EDSReadResultData(*delivery, target);
}
