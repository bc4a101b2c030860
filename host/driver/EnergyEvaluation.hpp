// The stand-in for the host's energy-evaluation add-on (EcoDesigner Star). It answers, under
// its own module id, the calls add-ons make to it (is it enabled, enable it, disable the
// default simulation, register and unregister an export target), and it runs an export of
// simulation results to the registered targets: first the result schema ('GRSC'), whose
// answer says which result lists the target wants, then the result data ('SRDT') holding
// only those lists.
//
// The results come from a JSON file: an object whose top-level fields are the result lists
// (for example "projectKeyValuesData", "energySourcesFactor", "xlsValues"). The schema offers
// each of them with "enableExport" false and "levelOfDetail" "Monthly"; the stand-in holds
// yearly figures only and delivers them whatever level the target asks for.
#pragma once

#include "ACAPI/AddOn.hpp"
#include "GS/Memory.hpp"
#include "GS/ObjectState.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Host {

class EnergyEvaluation {
public:
    static constexpr API_ModulID ModuleId{0x47732F64u, 0x4A819AE7u};

    struct ExportTarget {
        API_ModulID mdid;
        std::string menuText;  // "uiStr" of the registration
        Int32 exportType = 0;
    };

    struct ExportRun {
        API_ModulID target;
        GSErrCode schemaResult = NoError;
        GSErrCode dataResult = NoError;
        GS::ObjectState schemaSent;
        GS::ObjectState schemaReturned;
        GS::ObjectState dataSent;  // empty when the schema step failed or nothing was wanted
        bool dataDelivered = false;
    };

    // Installs the stand-in under ModuleId; it stays until destroyed. `enabled` is its state
    // at start: a disabled module refuses registrations until enabled ('EEDS').
    explicit EnergyEvaluation(bool enabled = false);
    ~EnergyEvaluation();
    EnergyEvaluation(const EnergyEvaluation&) = delete;
    EnergyEvaluation& operator=(const EnergyEvaluation&) = delete;

    bool IsEnabled() const { return enabled; }
    const std::vector<ExportTarget>& Targets() const { return targets; }
    const std::vector<API_ModulID>& DefaultSimulationDisabledFor() const { return defaultSimulationDisabled; }
    // Every command received, as its four characters, in order.
    const std::vector<std::string>& Calls() const { return calls; }

    // A result file holds a few hundred figures; anything this large is not one.
    static constexpr std::uint64_t MaxResultFileBytes = std::uint64_t{256} << 20;

    // Loads the results to export. False with `error` set when the file cannot be read, is not
    // a regular file, is larger than MaxResultFileBytes, nests deeper than JSON::MaxNesting or
    // is not a JSON object.
    bool LoadResults(const std::filesystem::path& resultFile, std::string& error);
    // The same from the text of a result file; `fileName` only names it in messages.
    bool ReadResults(const std::string& text, const std::string& fileName, std::string& error);
    void SetResults(const GS::ObjectState& results)
    {
        this->results = results;
        shapeProblems.clear();
        repeatedKeys.clear();
    }
    // The loaded results, as the schema offers them and the data delivers them.
    const GS::ObjectState& Results() const { return results; }
    // The add-on reads the results by element names, and each entry of a list is an element
    // named so: where it expects a list, an object holding a member of this name reads as a list
    // of that one entry.
    static constexpr const char* ListEntryName = "list_value";
    // The JSON type of a value as the messages name it: "a text", "an array", "null", ...
    static const char* TypeName(GS::ObjectState::FieldType type);
    // The member of `value` the add-on reads as the one entry of a list, or null.
    static const GS::ObjectState::Value* OnlyListEntry(const GS::ObjectState::Value& value);
    // What the add-on reads as an object or a list (a result list, "dataArray" and its entries,
    // the way to the solar figures) that the loaded file holds as another JSON type, null
    // included: the add-on takes nothing from it, as if it were left out. (It reads the entries
    // of a list by their element name, "list_value": where it expects a list, an object holding a
    // member of that name is a list of that one entry, and no problem.) Each as
    // "<JSON pointer>: expected ..., found ...", in the order the add-on reads them.
    const std::vector<std::string>& ShapeProblems() const { return shapeProblems; }
    // A key written more than once in one object the add-on reads keys of (the results, a result
    // list, "dataArray" and its entries, "multiThermalBlockXLSData" and its first block,
    // "xlsQuantities" and its entries, their "first" and "second"): the results hold only its last
    // value, and a last null removes it. Its JSON pointer as the file spells the way there, how
    // often it is written, and the values written as JSON texts ("an object", "an array" for
    // those), the first ones and the last: of more than MaxValues, the last in the last place.
    struct RepeatedKey {
        std::string pointer;
        std::size_t count = 0;
        std::vector<std::string> values;
        static constexpr std::size_t MaxValues = 5;
    };
    const std::vector<RepeatedKey>& RepeatedKeys() const { return repeatedKeys; }

    // The schema offered for the loaded results.
    GS::ObjectState MakeSchema() const;
    // The data the returned schema asks for: the result lists whose "enableExport" is true.
    GS::ObjectState SelectData(const GS::ObjectState& returnedSchema) const;

    // Exports the loaded results to one target / to every registered target, in registration
    // order.
    ExportRun ExportTo(const API_ModulID& target) const;
    std::vector<ExportRun> ExportToAll() const;

    // An export as the user starts it from the module's menu: the loaded results go to every
    // registered target. False, with `error` telling why, when no add-on is registered, when
    // a target refused the schema or the data, or when a target wanted none of the results.
    bool DeliverToAll(std::string& error) const;

private:
    GSErrCode HandleCommand(GSType cmdID, Int32 cmdVersion, GSHandle params, GSPtr resultData);

    bool enabled;
    std::vector<ExportTarget> targets;
    std::vector<API_ModulID> defaultSimulationDisabled;
    std::vector<std::string> calls;
    GS::ObjectState results;
    std::vector<std::string> shapeProblems;
    std::vector<RepeatedKey> repeatedKeys;
};

}  // namespace Host
