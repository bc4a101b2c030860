// Copies an object state while it enumerates itself, replacing chosen values on the way.
//
// A replacement is registered for a (value name, parent name) pair: the value named so is
// replaced wherever it lies below an object or list of that parent name, at any depth; when
// several enclosing parents have a replacement, the outermost wins. The copy keeps the shape
// of the source exactly: the same fields in the same order, lists of values stay lists of
// values, lists of objects stay lists of objects (also when every object holds one field), and
// lists nested in lists stay nested.
//
// The file operations at the end write and read object states as JSON or XML files.
#pragma once

#include "GS/Array.hpp"
#include "GS/HashSet.hpp"
#include "GS/HashTable.hpp"
#include "GS/ObjectState.hpp"
#include "GS/Pair.hpp"
#include "IO/Location.hpp"

#include <type_traits>

namespace Extensions::Utilities {

class ObjectStateProcessor : public GS::ObjectState::Processor {
public:
    // One open object or list on the way down, outermost first.
    struct LastParent {
        bool isObject = true;  // false for a list
        GS::String name;
    };

    ObjectStateProcessor();
    ~ObjectStateProcessor() override;

    // The copy built so far; complete once the source's Enumerate has returned.
    GS::ObjectState& GetCopiedObjectState() { return copy; }
    const GS::ObjectState& GetCopiedObjectState() const { return copy; }

    // Registers `value` for the field `valueName` below any object or list named `parentName`.
    // Ignored when a name is empty or when the pair is already registered, for whatever type:
    // the first registration wins. T is bool, long long, unsigned long long, double,
    // GS::UniString, GS::ObjectState (replaces a whole object) or GS::Array<GS::ObjectState>
    // (replaces a whole list); other integers and texts convert to the nearest of those.
    template <typename T>
    void AddValueToModify(const GS::String& valueName, const GS::String& parentName, const T& value);

    void BoolFound(const GS::String& name, bool value) override;
    void IntFound(const GS::String& name, long long value) override;
    void UIntFound(const GS::String& name, unsigned long long value) override;
    void RealFound(const GS::String& name, double value) override;
    void StringFound(const GS::String& name, const GS::UniString& value) override;
    void ObjectEntered(const GS::String& name) override;
    void ObjectExited(const GS::String& name) override;
    void ListEntered(const GS::String& name) override;
    void ListExited(const GS::String& name) override;

private:
    using NamePair = GS::Pair<GS::String, GS::String>;  // (value name, parent name)

    bool Register(const GS::String& valueName, const GS::String& parentName);
    template <typename T>
    const T* FindReplacement(const GS::String& name, const GS::HashTable<NamePair, T>& table) const;
    void Place(const GS::String& name, GS::ObjectState::Value&& value);

    GS::ObjectState copy;
    GS::ArrayFB<GS::ObjectState, 8> openObjects;
    GS::Array<GS::ObjectState::List> openLists;
    GS::Array<LastParent> parents;
    GS::HashSet<GS::String> replacedNames;
    GS::HashSet<NamePair> registeredPairs;
    GS::HashTable<NamePair, bool> boolReplacements;
    GS::HashTable<NamePair, long long> intReplacements;
    GS::HashTable<NamePair, unsigned long long> uintReplacements;
    GS::HashTable<NamePair, double> realReplacements;
    GS::HashTable<NamePair, GS::UniString> stringReplacements;
    GS::HashTable<NamePair, GS::ObjectState> objectReplacements;
    GS::HashTable<NamePair, GS::Array<GS::ObjectState>> listReplacements;
};

template <typename T>
void ObjectStateProcessor::AddValueToModify(const GS::String& valueName, const GS::String& parentName, const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (Register(valueName, parentName))
            boolReplacements.Put(NamePair(valueName, parentName), value);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        if (Register(valueName, parentName))
            intReplacements.Put(NamePair(valueName, parentName), static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<T>) {
        if (Register(valueName, parentName))
            uintReplacements.Put(NamePair(valueName, parentName), static_cast<unsigned long long>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        if (Register(valueName, parentName))
            realReplacements.Put(NamePair(valueName, parentName), static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, GS::ObjectState>) {
        if (Register(valueName, parentName))
            objectReplacements.Put(NamePair(valueName, parentName), value);
    } else if constexpr (std::is_same_v<T, GS::Array<GS::ObjectState>>) {
        if (Register(valueName, parentName))
            listReplacements.Put(NamePair(valueName, parentName), value);
    } else {
        static_assert(std::is_convertible_v<const T&, GS::UniString>, "no replacement table for this type");
        if (Register(valueName, parentName))
            stringReplacements.Put(NamePair(valueName, parentName), GS::UniString(value));
    }
}

// ---- File operations ------------------------------------------------------------------------

// The file to use for JSON input or output. Unless `ask`, the last chosen file is returned when
// there is one; otherwise the host's file dialog asks (an open or a save dialog by `save`),
// starting in the last folder used. Cancel gives -7003.
GSErrCode GetJSONFileLoc(IO::Location& loc, bool ask, bool save, const GS::UniString& typeName = "JSON Files",
                         const GS::UniString& extension = "json");

GSErrCode WriteObjectStateToJSONFile(const GS::ObjectState& objectState, bool ask);
GSErrCode WriteObjectStateToJSONFile(const GS::ObjectState& objectState, const IO::Location& loc);
GSErrCode ReadObjectStateFromJSONFile(GS::ObjectState& objectState);
GSErrCode WriteObjectStateToXMLFile(const GS::ObjectState& objectState, const IO::Location& loc,
                                    const GS::String& root);
GSErrCode ReadObjectStateFromXMLFile(IO::Location loc, const GS::String& root, GS::ObjectState& objectState);

}  // namespace Extensions::Utilities
