/*
 * Keeps the one session of the process and converts the project's property, classification and
 * parameter records to and from the API's records. CheckChange and KeepElementsForUndo act on the
 * session from CurrentSession and depend on its inUndoableCommand flag. Definitions and values go
 * out through FillApi and FillValue, which write every field, so a caller's array can be filled
 * again element after element. They come back through the FromApi overloads, which check types,
 * enum keys and finiteness and give nullopt or an error code rather than a partial result.
 * Parameters travel in memory handles: ToHandle allocates them, FromHandle checks and reads them,
 * and DisposeParameterHandle frees them.
 */
#include "Session.hpp"

#include "GS/Memory.hpp"

#include <cmath>
#include <cstring>

namespace Host {

// A function-local static, built on the first call; every caller gets the same object.
Session& CurrentSession()
{
    static Session session;
    return session;
}

// The current database counts only while the project still finds it; otherwise the floor plan's
// guid is used, or a null Guid when there is no floor plan. For example, a current database that
// has since been removed falls back to the floor plan.
Guid CurrentDatabaseGuid()
{
    Session& s = CurrentSession();
    if (!s.currentDatabase.IsNull() && s.project.FindDatabase(s.currentDatabase) != nullptr)
        return s.currentDatabase;
    const Database* plan = s.project.FloorPlan();
    return plan != nullptr ? plan->guid : Guid{};
}

// Areas without a lockable set, Model among them, give nullptr, which CheckChange takes as needing
// no lock.
static const char* SetNameOf(ChangeArea area)
{
    switch (area) {
        case ChangeArea::PropertiesAndClassifications: return PropertiesSetName;
        case ChangeArea::BuildingMaterials: return BuildingMaterialsSetName;
        case ChangeArea::Layers: return LayersSetName;
        default: return nullptr;
    }
}

// The undo scope is checked first, so a change outside an undoable command fails even with
// teamwork off. With teamwork on, a guarded area needs its set to exist and be owned by this user;
// a missing set is refused just as one owned by someone else.
GSErrCode CheckChange(ChangeArea area)
{
    Session& s = CurrentSession();
    if (!s.inUndoableCommand)
        return APIERR_NEEDSUNDOSCOPE;
    const Teamwork& tw = s.project.teamwork;
    if (!tw.enabled)
        return NoError;
    const char* setName = SetNameOf(area);
    if (setName == nullptr)
        return NoError;
    const LockableSet* set = s.project.FindLockableSet(setName);
    if (set == nullptr || set->owner != s.project.info.userId)
        return APIERR_NOACCESSRIGHT;
    return NoError;
}

// Only the first call within a command takes the copy, while elementsBeforeCommand is still empty,
// so later calls keep the state from the command's start; outside a command nothing is kept.
void KeepElementsForUndo()
{
    Session& s = CurrentSession();
    if (s.inUndoableCommand && !s.elementsBeforeCommand)
        s.elementsBeforeCommand = s.project.elements;
}

// Any attribute type other than building materials and layers falls under Model, which has no
// lockable set.
ChangeArea AreaOf(int attributeType)
{
    switch (attributeType) {
        case BuildingMaterialType: return ChangeArea::BuildingMaterials;
        case LayerType: return ChangeArea::Layers;
        default: return ChangeArea::Model;
    }
}

GS::UniString ToUni(const std::string& text)
{
    return GS::UniString::FromUtf8(text);
}
std::string FromUni(const GS::UniString& text)
{
    return text.ToUtf8();
}

// `size` is the field's byte count including its terminator: at most size - 1 bytes are copied and
// the rest is zero-filled, so the field is always terminated. The step back runs only when the
// text was cut. For example, "aé" (61 C3 A9) into a 3-byte field gives n = 2; text[2] is a
// continuation byte, so n = 1 and the field holds "a" and two zeros.
void CopyToField(const std::string& text, char* field, std::size_t size)
{
    std::size_t n = std::min(text.size(), size - 1);
    // Do not cut a UTF-8 sequence in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}

// The same for UTF-16 fields, counted in units: when the cut would leave a high surrogate last, it
// is dropped as well. For example, 5 units into a 4-unit field give n = 3, and n = 2 if u[2] is a
// high surrogate.
void CopyToField(const std::string& text, GS::uchar_t* field, std::size_t units)
{
    std::u16string u = GS::Utf::Utf8ToUtf16(text);
    std::size_t n = std::min(u.size(), units - 1);
    if (n > 0 && n < u.size() && u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF)
        --n;
    std::memcpy(field, u.data(), n * sizeof(GS::uchar_t));
    std::memset(field + n, 0, (units - n) * sizeof(GS::uchar_t));
}

// Reads up to the first zero or to `units`, whichever comes first, so a field with no terminator
// is read to its end.
std::string FieldToString(const GS::uchar_t* field, std::size_t units)
{
    std::size_t n = 0;
    while (n < units && field[n] != 0)
        ++n;
    return GS::Utf::Utf16ToUtf8(std::u16string_view(field, n));
}

API_PropertyGroup ToApi(const PropertyGroup& group)
{
    // Any group type other than CustomGroup is reported as a static built-in group.
    API_PropertyGroup g;
    g.groupType = group.type == CustomGroup ? API_PropertyCustomGroupType : API_PropertyStaticBuiltInGroupType;
    g.guid = ToApi(group.guid);
    g.name = ToUni(group.name);
    g.description = ToUni(group.description);
    return g;
}

// Every field is written, so that a record can be filled again.
static void FillVariant(const Variant& v, API_Variant& a)
{
    const int type = v.type;  // read once: the record written might, for all the compiler knows, be it
    a.type = static_cast<API_VariantType>(type);
    a.intValue = type == IntegerValue ? static_cast<Int32>(v.integer) : 0;
    a.doubleValue = type == RealValue ? v.real : 0.0;
    a.boolValue = type == BooleanValue && v.boolean;
    if (type == StringValue)
        a.uniStringValue = v.text.Uni();
    else
        a.uniStringValue.Clear();
    a.guidValue = type == GuidValue ? ToApi(v.guid) : API_Guid{};
}

// A variant of `type` whose value is yet to be set: every other field as a new record has it.
static void FillEmpty(API_VariantType type, API_Variant& a)
{
    a.type = type;
    a.intValue = 0;
    a.doubleValue = 0.0;
    a.boolValue = false;
    a.uniStringValue.Clear();
    a.guidValue = API_Guid{};
}

// What a record holds for no value, as a new one does.
static void FillNoValue(API_PropertyValue& a)
{
    a.variantStatus = API_VariantStatusNull;
    FillEmpty(API_PropertyUndefinedValueType, a.singleVariant.variant);
    a.listVariant.variants.Clear();
}

// Single and single-enum collections use singleVariant and empty the list; with no items,
// FillNoValue overrides the Normal status set just before with Null. List collections reset the
// single variant and size the list to the items before filling each one.
static void FillValue(const PropertyValue& value, const PropertyDefinition& def, API_PropertyValue& a)
{
    a.variantStatus = API_VariantStatusNormal;
    if (def.collectionType == SingleCollection || def.collectionType == SingleEnumCollection) {
        if (value.items.empty()) {
            FillNoValue(a);
        } else {
            a.listVariant.variants.Clear();
            FillVariant(value.items.front(), a.singleVariant.variant);
        }
    } else {
        FillEmpty(API_PropertyUndefinedValueType, a.singleVariant.variant);
        a.listVariant.variants.SetSize(static_cast<USize>(value.items.size()));
        for (std::size_t i = 0; i < value.items.size(); ++i)
            FillVariant(value.items[i], a.listVariant.variants[static_cast<UIndex>(i)]);
    }
}

API_PropertyValue ToApi(const PropertyValue& value, const PropertyDefinition& def)
{
    API_PropertyValue a;
    FillValue(value, def, a);
    return a;
}

API_PropertyDefinition ToApi(const PropertyDefinition& def, const Guid& group)
{
    API_PropertyDefinition a;
    FillApi(def, group, a);
    return a;
}

// Always reported as a custom definition. The availability and enum arrays are sized first and
// then written through their content pointers. Each enum value becomes a guid key variant and a
// display variant of the definition's value type, with numbers parsed from the stored display
// text.
void FillApi(const PropertyDefinition& def, const Guid& group, API_PropertyDefinition& a)
{
    a.definitionType = API_PropertyCustomDefinitionType;
    a.guid = ToApi(def.guid);
    a.groupGuid = ToApi(group);
    a.name = def.name.Uni();
    a.description = def.description.Uni();
    a.collectionType = static_cast<API_PropertyCollectionType>(def.collectionType);
    a.valueType = static_cast<API_VariantType>(def.valueType);
    a.measureType = static_cast<API_PropertyMeasureType>(def.measureType);
    FillValue(def.defaultValue, def, a.defaultValue.basicValue);
    a.defaultValue.hasExpression = false;
    a.defaultValue.propertyExpressions.Clear();
    a.canValueBeEditable = def.editable;
    a.availability.SetSize(static_cast<USize>(def.availability.size()));
    API_Guid* item = a.availability.GetContent();
    for (const Guid& g : def.availability)
        *item++ = ToApi(g);
    a.possibleEnumValues.SetSize(static_cast<USize>(def.enumValues.size()));
    API_SingleEnumerationVariant* possible = a.possibleEnumValues.GetContent();
    for (const EnumValue& e : def.enumValues) {
        API_SingleEnumerationVariant& v = *possible++;
        FillEmpty(API_PropertyGuidValueType, v.keyVariant);
        v.keyVariant.guidValue = ToApi(e.key);
        FillEmpty(static_cast<API_VariantType>(def.valueType), v.displayVariant);
        switch (def.valueType) {
            case IntegerValue: GS::UniStringToValue(e.displayText.Uni(), v.displayVariant.intValue); break;
            case RealValue: GS::UniStringToValue(e.displayText.Uni(), v.displayVariant.doubleValue); break;
            // Only the exact text "true" gives true; "True" or "1" give false. DisplayText writes
            // booleans in this form.
            case BooleanValue: v.displayVariant.boolValue = e.displayText == "true"; break;
            default: v.displayVariant.uniStringValue = e.displayText.Uni(); break;
        }
    }
}

// The variant's type must match the definition's value type; a real that is NaN or infinite is
// refused, and value types other than the four scalars give nullopt.
static std::optional<Variant> ScalarFromApi(const API_Variant& a, int valueType)
{
    if (static_cast<int>(a.type) != valueType)
        return std::nullopt;
    switch (valueType) {
        case IntegerValue: return Variant::Integer(a.intValue);
        case RealValue:
            if (!std::isfinite(a.doubleValue))
                return std::nullopt;
            return Variant::Real(a.doubleValue);
        case BooleanValue: return Variant::Boolean(a.boolValue);
        case StringValue: return Variant::Text(FromUni(a.uniStringValue));
        default: return std::nullopt;
    }
}

// A guid is accepted only if it is one of the definition's enum keys.
static std::optional<Variant> KeyFromApi(const API_Variant& a, const PropertyDefinition& def)
{
    if (a.type != API_PropertyGuidValueType)
        return std::nullopt;
    Guid key = FromApi(a.guidValue);
    for (const EnumValue& e : def.enumValues)
        if (e.key == key)
            return Variant::Key(key);
    return std::nullopt;
}

// All or nothing: one unreadable variant makes the whole value nullopt. Any collection type other
// than the three named falls to the default case and is read as a list of enum keys; an empty list
// gives a value with no items.
std::optional<PropertyValue> FromApi(const API_PropertyValue& value, const PropertyDefinition& def)
{
    if (value.variantStatus != API_VariantStatusNormal)
        return std::nullopt;
    PropertyValue out;
    switch (def.collectionType) {
        case SingleCollection: {
            auto v = ScalarFromApi(value.singleVariant.variant, def.valueType);
            if (!v)
                return std::nullopt;
            out.items.push_back(*v);
            break;
        }
        case SingleEnumCollection: {
            auto v = KeyFromApi(value.singleVariant.variant, def);
            if (!v)
                return std::nullopt;
            out.items.push_back(*v);
            break;
        }
        case ListCollection:
            for (const API_Variant& a : value.listVariant.variants) {
                auto v = ScalarFromApi(a, def.valueType);
                if (!v)
                    return std::nullopt;
                out.items.push_back(*v);
            }
            break;
        default:
            for (const API_Variant& a : value.listVariant.variants) {
                auto v = KeyFromApi(a, def);
                if (!v)
                    return std::nullopt;
                out.items.push_back(*v);
            }
            break;
    }
    return out;
}

// Turns an enum's display variant into the text kept in EnumValue; FillApi parses it back by value
// type.
static std::string DisplayText(const API_Variant& v)
{
    switch (v.type) {
        case API_PropertyIntegerValueType: return FromUni(GS::ValueToUniString(v.intValue));
        case API_PropertyRealValueType: return FromUni(GS::ValueToUniString(v.doubleValue));
        case API_PropertyBooleanValueType: return v.boolValue ? "true" : "false";
        default: return FromUni(v.uniStringValue);
    }
}

// Builds into a local definition and moves it into `out` only on success, so `out` is untouched
// after any error. An empty name gives APIERR_BADNAME; a value or collection type out of range,
// enum values on a non-enum collection, a non-guid or null key or a repeated key give
// APIERR_BADPROPERTY.
GSErrCode FromApi(const API_PropertyDefinition& api, PropertyDefinition& out)
{
    PropertyDefinition d;
    d.name = FromUni(api.name);
    d.description = FromUni(api.description);
    if (d.name.empty())
        return APIERR_BADNAME;
    d.valueType = api.valueType;
    if (d.valueType < IntegerValue || d.valueType > BooleanValue)
        return APIERR_BADPROPERTY;
    d.collectionType = api.collectionType;
    if (d.collectionType < SingleCollection || d.collectionType > MultipleEnumCollection)
        return APIERR_BADPROPERTY;
    d.measureType = api.measureType;
    d.editable = api.canValueBeEditable;
    bool isEnum = d.collectionType == SingleEnumCollection || d.collectionType == MultipleEnumCollection;
    if (!isEnum && !api.possibleEnumValues.IsEmpty())
        return APIERR_BADPROPERTY;
    for (const API_SingleEnumerationVariant& e : api.possibleEnumValues) {
        if (e.keyVariant.type != API_PropertyGuidValueType || e.keyVariant.guidValue.IsNull())
            return APIERR_BADPROPERTY;
        EnumValue v{FromApi(e.keyVariant.guidValue), DisplayText(e.displayVariant)};
        for (const EnumValue& o : d.enumValues)
            if (o.key == v.key)
                return APIERR_BADPROPERTY;
        d.enumValues.push_back(v);
    }
    // Every availability item must be a classification item the project knows; one given twice is
    // kept once.
    for (const API_Guid& item : api.availability) {
        if (CurrentProject().FindClassificationItem(FromApi(item)) == nullptr)
            return APIERR_BADCLASSIFICATION;
        Guid g = FromApi(item);
        if (std::find(d.availability.begin(), d.availability.end(), g) == d.availability.end())
            d.availability.push_back(g);
    }
    const API_PropertyValue& def = api.defaultValue.basicValue;
    // A default with Normal status must convert. Without one, a single enum takes its first key,
    // and lists, or a single enum with no enum values, keep an empty default.
    if (def.variantStatus == API_VariantStatusNormal) {
        auto v = FromApi(def, d);
        if (!v)
            return APIERR_BADPROPERTY;
        d.defaultValue = *v;
    } else if (d.collectionType == SingleCollection) {
        // A single value always has a default: the type's empty value.
        switch (d.valueType) {
            case IntegerValue: d.defaultValue.items.push_back(Variant::Integer(0)); break;
            case RealValue: d.defaultValue.items.push_back(Variant::Real(0.0)); break;
            case BooleanValue: d.defaultValue.items.push_back(Variant::Boolean(false)); break;
            default: d.defaultValue.items.push_back(Variant::Text("")); break;
        }
    } else if (d.collectionType == SingleEnumCollection && !d.enumValues.empty()) {
        d.defaultValue.items.push_back(Variant::Key(d.enumValues.front().key));
    }
    out = std::move(d);
    return NoError;
}

// True when any of the classifications is in the definition's availability; an empty list gives
// false.
bool IsAvailable(const PropertyDefinition& def, const std::vector<Guid>& classifications)
{
    for (const Guid& item : classifications)
        if (std::find(def.availability.begin(), def.availability.end(), item) != def.availability.end())
            return true;
    return false;
}

GSErrCode GetAvailableDefinitions(const std::vector<Guid>& classifications, API_PropertyDefinitionFilter filter,
                                  GS::Array<API_PropertyDefinition>& definitions)
{
    // With the built-in filter asked for, the result is emptied.
    if (filter == API_PropertyDefinitionFilter_BuiltIn) {
        definitions.Clear();
        return NoError;  // the stand-in has no built-in properties
    }
    // Filled in place, in an array of the right size: a definition record is large, and an
    // array grown by doubling would move every one made before it again and again. A caller
    // that reads element after element into the same array has its records filled again, which
    // for the same definitions changes nothing but what differs. (The list of what is available
    // is kept between calls, so that it is not allocated for every element.)
    static std::vector<std::pair<const PropertyDefinition*, const Guid*>> available;
    // Shared between calls, so calls must not overlap. It holds pointers into the project's
    // groups, valid only while the project is left unchanged until the records are filled below.
    available.clear();
    for (const PropertyGroup& g : CurrentProject().propertyGroups)
        for (const PropertyDefinition& d : g.definitions)
            if (IsAvailable(d, classifications))
                available.emplace_back(&d, &g.guid);
    // Sized to the exact count first, then each record is filled in place.
    definitions.SetSize(static_cast<USize>(available.size()));
    for (std::size_t i = 0; i < available.size(); ++i)
        FillApi(*available[i].first, *available[i].second, definitions[static_cast<UIndex>(i)]);
    return NoError;
}

// For each asked definition: an unknown guid echoes the asked record back as not available; a
// known one not available for these classifications reports the project's definition as not
// available; otherwise it has a value, the stored one or the default, with isDefault set when
// nothing is stored.
GSErrCode GetValues(const std::vector<Guid>& classifications, const std::vector<StoredValue>& values,
                    const GS::Array<API_PropertyDefinition>& definitions, GS::Array<API_Property>& properties)
{
    // Filled in place, as the definitions are (see GetAvailableDefinitions).
    properties.SetSize(definitions.GetSize());
    Project& project = CurrentProject();
    for (UIndex i = 0; i < definitions.GetSize(); ++i) {
        const API_PropertyDefinition& asked = definitions[i];
        PropertyGroup* group = nullptr;
        const PropertyDefinition* def = project.FindDefinition(FromApi(asked.guid), &group);
        API_Property& p = properties[i];
        if (def == nullptr) {
            p.definition = asked;
            p.status = API_Property_NotAvailable;
            FillNoValue(p.value);
            p.isDefault = true;
            continue;
        }
        FillApi(*def, group->guid, p.definition);
        if (!IsAvailable(*def, classifications)) {
            p.status = API_Property_NotAvailable;
            FillNoValue(p.value);
            p.isDefault = true;
            continue;
        }
        p.status = API_Property_HasValue;
        auto stored =
            std::find_if(values.begin(), values.end(), [&](const StoredValue& v) { return v.definition == def->guid; });
        p.isDefault = stored == values.end();
        FillValue(p.isDefault ? def->defaultValue : stored->value, *def, p.value);
    }
    return NoError;
}

// Works on a copy that is written back only after every property passes, so an error leaves the
// owner's values as they were. Resetting to default needs no editable definition, because that
// check comes later. When one definition appears twice, the later entry wins.
GSErrCode SetValues(PropertyOwner owner, const GS::Array<API_Property>& properties)
{
    Project& project = CurrentProject();
    // For example, properties A = 5 then A = 7 leave A at 7, and A = 5 then A with isDefault leave
    // no stored A.
    std::vector<StoredValue> result = *owner.values;
    for (const API_Property& p : properties) {
        const PropertyDefinition* def = project.FindDefinition(FromApi(p.definition.guid));
        if (def == nullptr)
            return APIERR_BADID;
        if (!IsAvailable(*def, *owner.classifications))
            return APIERR_BADPROPERTY;
        auto stored =
            std::find_if(result.begin(), result.end(), [&](const StoredValue& v) { return v.definition == def->guid; });
        if (p.isDefault) {
            if (stored != result.end())
                result.erase(stored);
            continue;
        }
        if (!def->editable)
            return APIERR_READONLY;
        auto value = FromApi(p.value, *def);
        if (!value)
            return APIERR_BADPROPERTY;
        if (stored != result.end())
            stored->value = *value;
        else
            result.push_back(StoredValue{def->guid, *value});
    }
    *owner.values = std::move(result);
    return NoError;
}

// Pairs are (system, item); items the project no longer finds are skipped.
GSErrCode GetClassifications(const std::vector<Guid>& classifications, GS::Array<GS::Pair<API_Guid, API_Guid>>& pairs)
{
    pairs.Clear();
    for (const Guid& item : classifications) {
        ClassificationSystem* system = nullptr;
        if (CurrentProject().FindClassificationItem(item, &system) != nullptr)
            pairs.Push(GS::Pair<API_Guid, API_Guid>(ToApi(system->guid), ToApi(item)));
    }
    return NoError;
}

// An item unknown to the project gives APIERR_BADID. Giving an item already present replaces it
// with itself, so nothing is added twice.
GSErrCode AddClassification(std::vector<Guid>& classifications, const API_Guid& itemGuid)
{
    Project& project = CurrentProject();
    ClassificationSystem* system = nullptr;
    Guid item = FromApi(itemGuid);
    if (project.FindClassificationItem(item, &system) == nullptr)
        return APIERR_BADID;
    // One item per system: a new one of the same system takes the old one's place.
    for (Guid& existing : classifications) {
        ClassificationSystem* other = nullptr;
        if (project.FindClassificationItem(existing, &other) != nullptr && other == system) {
            existing = item;
            return NoError;
        }
    }
    classifications.push_back(item);
    return NoError;
}

// Parameter handles --------------------------------------------------------------------------

static GSHandle TextArrayHandle(const std::vector<std::string>& texts)
{
    std::u16string all;
    for (const auto& t : texts) {
        all += GS::Utf::Utf8ToUtf16(t);
        all += u'\0';
    }
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(all.size() * sizeof(char16_t)), ALLOCATE_CLEAR, 0);
    if (h != nullptr && !all.empty())
        std::memcpy(*h, all.data(), all.size() * sizeof(char16_t));
    return h;
}

// One record per parameter, its index its position; nullptr when the list handle cannot be
// allocated, and the result is freed with DisposeParameterHandle. An array has `count` = dim1 *
// max(dim2, 1) empty descriptions: dim1 = 3, dim2 = 0 give 3. The numeric array handle is sized
// from `numbers` as it is.
API_AddParType** ToHandle(const std::vector<Parameter>& parameters)
{
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(parameters.size() * sizeof(API_AddParType)), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return nullptr;
    auto** list = reinterpret_cast<API_AddParType**>(h);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        API_AddParType rec{};
        rec.typeID = static_cast<API_AddParID>(p.type);
        rec.index = static_cast<short>(i);
        rec.flags = static_cast<short>(p.flags);
        CopyToField(p.name, rec.name, sizeof rec.name);
        CopyToField(p.description, rec.uDescname, 256);
        if (p.isArray) {
            rec.typeMod = API_ParArray;
            rec.dim1 = p.dim1;
            rec.dim2 = p.dim2;
            std::size_t count = static_cast<std::size_t>(p.dim1) * static_cast<std::size_t>(std::max(p.dim2, 1));
            if (IsTextParameter(p.type)) {
                rec.value.array = TextArrayHandle(p.texts);
            } else {
                rec.value.array =
                    BMAllocateHandle(static_cast<GSSize>(p.numbers.size() * sizeof(double)), ALLOCATE_CLEAR, 0);
                if (rec.value.array != nullptr && !p.numbers.empty())
                    std::memcpy(*rec.value.array, p.numbers.data(), p.numbers.size() * sizeof(double));
            }
            rec.arrayDescriptions = TextArrayHandle(std::vector<std::string>(count));
        } else {
            rec.typeMod = API_ParSimple;
            if (IsTextParameter(p.type))
                CopyToField(p.text, rec.value.uStr, 256);
            else
                rec.value.real = p.number;
        }
        // The record is built in a local and copied as bytes into the handle's cleared memory.
        std::memcpy(&(*list)[i], &rec, sizeof rec);
    }
    return list;
}

// The record count comes from the handle's size. Only array records own a value handle, because
// simple records hold their value inline; every record's description handle is freed. The caller's
// pointer is then set to null, so a second call returns at once.
void DisposeParameterHandle(API_AddParType*** handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    GSHandle h = reinterpret_cast<GSHandle>(*handle);
    std::size_t count = static_cast<std::size_t>(BMGetHandleSize(h)) / sizeof(API_AddParType);
    for (std::size_t i = 0; i < count; ++i) {
        API_AddParType& rec = (**handle)[i];
        if (rec.typeMod == API_ParArray)
            BMKillHandle(&rec.value.array);
        BMKillHandle(&rec.arrayDescriptions);
    }
    BMKillHandle(&h);
    *handle = nullptr;
}

// Reads `count` zero-terminated UTF-16 strings from the front of the handle and ignores anything
// after them. A string with no terminator before the end gives nullopt, and so does a null handle
// when count is above zero.
static std::optional<std::vector<std::string>> ReadTexts(GSHandle h, std::size_t count)
{
    std::vector<std::string> out;
    std::size_t units = h == nullptr ? 0 : static_cast<std::size_t>(BMGetHandleSize(h)) / sizeof(char16_t);
    const char16_t* p = h == nullptr ? nullptr : reinterpret_cast<const char16_t*>(*h);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t start = at;
        while (at < units && p[at] != 0)
            ++at;
        if (at >= units)
            return std::nullopt;  // a string runs past the end of the handle
        out.push_back(GS::Utf::Utf16ToUtf8(std::u16string_view(p + start, at - start)));
        ++at;
    }
    return out;
}

// A null handle gives an empty list, and a size that is not a whole number of records is refused.
// Each record must have a terminated, non-empty name, a known type, a known type modifier and, for
// an array, dimensions that are not negative; one bad record makes the whole result nullopt.
std::optional<std::vector<Parameter>> FromHandle(API_AddParType** handle)
{
    std::vector<Parameter> out;
    if (handle == nullptr)
        return out;
    GSHandle h = reinterpret_cast<GSHandle>(handle);
    GSSize size = BMGetHandleSize(h);
    if (size % static_cast<GSSize>(sizeof(API_AddParType)) != 0)
        return std::nullopt;
    std::size_t count = static_cast<std::size_t>(size) / sizeof(API_AddParType);
    for (std::size_t i = 0; i < count; ++i) {
        const API_AddParType& rec = (*handle)[i];
        Parameter p;
        if (std::memchr(rec.name, 0, sizeof rec.name) == nullptr)
            return std::nullopt;
        p.name = rec.name;
        p.type = rec.typeID;
        if (!IsKnownParameterType(p.type) || p.name.empty())
            return std::nullopt;
        p.flags = static_cast<UInt16>(rec.flags);
        p.description = FieldToString(rec.uDescname, 256);
        if (rec.typeMod == API_ParArray) {
            if (rec.dim1 < 0 || rec.dim2 < 0)
                return std::nullopt;
            p.isArray = true;
            p.dim1 = rec.dim1;
            p.dim2 = rec.dim2;
            // dim1 = 2 and dim2 = 3 give 6 values; dim2 = 0 gives dim1.
            std::size_t n = static_cast<std::size_t>(rec.dim1) * static_cast<std::size_t>(std::max(rec.dim2, 1));
            if (IsTextParameter(p.type)) {
                auto texts = ReadTexts(rec.value.array, n);
                if (!texts)
                    return std::nullopt;
                p.texts = std::move(*texts);
            } else {
                GSSize bytes = BMGetHandleSize(rec.value.array);
                // The handle may hold more than n doubles: only the first n are read, and every
                // one of them must be finite.
                if (bytes < static_cast<GSSize>(n * sizeof(double)))
                    return std::nullopt;
                p.numbers.resize(n);
                if (n > 0)
                    std::memcpy(p.numbers.data(), *rec.value.array, n * sizeof(double));
                for (double d : p.numbers)
                    if (!std::isfinite(d))
                        return std::nullopt;
            }
        } else if (rec.typeMod == API_ParSimple) {
            if (IsTextParameter(p.type)) {
                p.text = FieldToString(rec.value.uStr, 256);
            } else {
                p.number = rec.value.real;
                if (!std::isfinite(p.number))
                    return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace Host
