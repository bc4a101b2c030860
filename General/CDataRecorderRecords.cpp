// Host records through the record serialiser, field by field at natural widths.
//
// Version markers count down: a record of version -23 is newer than one of -18. Elements carry a
// version byte (this writer's is -26, the byte 230) and library-part parameters a 32-bit version
// (-23); a record without a marker is of version -17. What changed between versions:
//   -18  a parameter carries its value description and its array-descriptions handle;
//   -22  an optional attribute index is a plain 16-bit index, always present (as before);
//   -23  attribute indices (an element's layer, its fills and materials) are 32-bit, and an
//        optional one carries its has-value byte.
// The property, classification and attribute records carry the format byte 26 instead.
#include "CDataRecorder.hpp"

#include "ACAPinc.h"
#include "Utf8Copy.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Assumed for any record whose first field is not a negative marker: both the parameter reader and
// the element reader set dataVersion to it before they look for one.
constexpr signed char InitialVersion = -17;
// Parameters of this version or newer carry a value description and a descriptions handle after
// the reserved fields. Since(-23, -18) holds, so what the writer produces always includes them.
constexpr signed char DescriptionsVersion = -18;
// From this version on, ReadIndex reads 32-bit indices and ReadOptionalIndex reads a value plus a
// has-value byte. Older versions get 16-bit indices.
constexpr signed char WideIndexVersion = -23;
// Written into dataVersion after an element header is written. It is also the version
// operator>>(APIOptional<Int32>) reads at, and -26 counts as newer than -23, so that read always
// takes the wide form with its has-value byte.
constexpr signed char ElementVersion = -26;  // SaveACVersion (true) writes it
// Written as the first Int32 of every parameter. Being negative, it tells the reader that a
// marker, not the type, comes first.
constexpr Int32 ParameterVersion = -23;
// Opens the property, property-definition, property-group and attribute-header records. ReadFormat
// refuses any other byte.
constexpr unsigned char RecordFormat = 26;

// The fewest bytes a stored parameter can take (no marker, empty texts, no value): the bound
// that a stored record count is checked against before anything is allocated.
constexpr unsigned long long MinParameterBytes = 4 + 2 + 2 + 4 + 4 + 4 + 4 + 2 + 2 + 4;

// Markers count down, so a version is at or after `first` when it is numerically smaller or equal.
// Since(-26, -23) is true; Since(-18, -23) is false.
bool Since(signed char version, signed char first)
{
    return version <= first;
}

// Reads a record into a working copy: on failure the target keeps its value and the stream goes
// back to where the record started.
template <typename Record, typename Reader>
bool ReadWhole(CDataRecorder& recorder, Record& target, Record work, Reader read)
{
    // The position is taken before anything is read, so a failure at any field of the record can
    // rewind all of it.
    const unsigned int start = recorder.GetPosition();
    // `work` arrives by value, so the reader fills a copy the caller never sees unless it
    // succeeds.
    if (!read(work)) {
        recorder.SetPosition(start);
        return false;
    }
    // The target is written only here, after the whole record was read.
    target = std::move(work);
    return true;
}

// A 16-bit enumeration value; values the enumeration does not name are refused.
template <typename Enum>
bool ReadEnum(CDataRecorder& recorder, Enum& value, short last)
{
    short raw = 0;
    // The range 0..last presumes the enumeration's values run from 0 up to its last name without
    // gaps. Callers pass that last name as `last`.
    if (!(recorder >> raw) || raw < 0 || raw > last)
        return false;
    value = static_cast<Enum>(raw);
    return true;
}

bool ReadFormat(CDataRecorder& recorder)
{
    unsigned char format = 0;
    // Fails both on a short stream and on a byte other than 26. The caller's ReadWhole then
    // rewinds.
    return (recorder >> format) && format == RecordFormat;
}

// A zero-terminated UTF-16 text of a fixed field, at most `capacity` units with its terminator.
GS::UniString FieldText(const GS::uchar_t* units, std::size_t capacity)
{
    std::size_t length = 0;
    // The scan stops at the terminator or at `capacity`. A field with no terminator yields all
    // `capacity` units.
    while (length < capacity && units[length] != 0)
        ++length;
    return GS::UniString(units, static_cast<USize>(length));
}

void CopyToField(const GS::UniString& text, GS::uchar_t* out, std::size_t capacity)
{
    // At most capacity - 1 units are copied, leaving room for the terminator. Example: a 40-unit
    // text into a 32-unit field keeps 31 units and sets out[31] = 0. capacity must be at least 1.
    const std::size_t length = std::min<std::size_t>(text.GetLength(), capacity - 1);
    std::memcpy(out, text.ToUStr(), length * sizeof(GS::uchar_t));
    out[length] = 0;
}

}  // namespace

// --- plain records ------------------------------------------------------------------------

bool CDataRecorder::operator<<(const API_Coord& c)
{
    // The && chain stops at the first failed write, so no later field follows a failure.
    return (*this << c.x) && (*this << c.y);
}
bool CDataRecorder::operator<<(const API_Coord3D& c)
{
    return (*this << c.x) && (*this << c.y) && (*this << c.z);
}
bool CDataRecorder::operator<<(const API_RGBColor& c)
{
    return (*this << c.f_red) && (*this << c.f_green) && (*this << c.f_blue);
}
bool CDataRecorder::operator<<(const API_Polygon& p)
{
    return (*this << p.nCoords) && (*this << p.nSubPolys) && (*this << p.nArcs);
}
bool CDataRecorder::operator<<(const API_Tranmat& t)
{
    // Every element of tmx, in order. The reader below fills the same elements in the same order.
    for (double value : t.tmx)
        if (!(*this << value))
            return false;
    return true;
}
bool CDataRecorder::operator<<(const APIOptional<Int32>& index)
{
    // Always the wide form: the value (0 when empty), then the has-value flag. This matches what
    // operator>>(APIOptional<Int32>) reads at ElementVersion.
    return (*this << index.value_or(0)) && (*this << index.has_value());
}
bool CDataRecorder::operator<<(const APIOptional<short>& value)
{
    // An empty optional is stored as 0 followed by false. The reader below drops the value when
    // the flag is false.
    return (*this << value.value_or(static_cast<short>(0))) && (*this << value.has_value());
}
bool CDataRecorder::operator<<(const API_ExtendedPenType& pen)
{
    return (*this << pen.penIndex) && (*this << pen.colorOverridePenIndex);
}
bool CDataRecorder::operator<<(const API_LinkToSettings& link)
{
    return (*this << link.settingsIndex) && (*this << link.linked);
}
bool CDataRecorder::operator<<(const API_StoryVisibility& v)
{
    return (*this << v.showOnHome) && (*this << v.showAllAbove) && (*this << v.showAllBelow) &&
           (*this << v.showRelAbove) && (*this << v.showRelBelow);
}
bool CDataRecorder::operator<<(const API_MarkerData& m)
{
    return (*this << m.markerType) && (*this << m.markerPen) && (*this << m.markerSize);
}
bool CDataRecorder::operator<<(const API_HatchOrientation& o)
{
    return (*this << o.type) && (*this << o.flags) && (*this << o.referenceEdge) && (*this << o.origin) &&
           (*this << o.matrix00) && (*this << o.matrix10) && (*this << o.matrix01) && (*this << o.matrix11) &&
           (*this << o.innerRadius);
}

bool CDataRecorder::operator>>(API_Coord& c)
{
    // Each reader passes a default-constructed copy to ReadWhole, so a failed read leaves the
    // caller's value unchanged and the stream back at its start.
    return ReadWhole(*this, c, API_Coord{}, [this](API_Coord& r) { return (*this >> r.x) && (*this >> r.y); });
}
bool CDataRecorder::operator>>(API_Coord3D& c)
{
    return ReadWhole(*this, c, API_Coord3D{},
                     [this](API_Coord3D& r) { return (*this >> r.x) && (*this >> r.y) && (*this >> r.z); });
}
bool CDataRecorder::operator>>(API_RGBColor& c)
{
    return ReadWhole(*this, c, API_RGBColor{}, [this](API_RGBColor& r) {
        return (*this >> r.f_red) && (*this >> r.f_green) && (*this >> r.f_blue);
    });
}
bool CDataRecorder::operator>>(API_Polygon& p)
{
    return ReadWhole(*this, p, API_Polygon{}, [this](API_Polygon& r) {
        return (*this >> r.nCoords) && (*this >> r.nSubPolys) && (*this >> r.nArcs);
    });
}
bool CDataRecorder::operator>>(API_Tranmat& t)
{
    return ReadWhole(*this, t, API_Tranmat{}, [this](API_Tranmat& r) {
        for (double& value : r.tmx)
            if (!(*this >> value))
                return false;
        return true;
    });
}
bool CDataRecorder::operator>>(APIOptional<Int32>& index)
{
    // Read at ElementVersion, which is the wide form, because a stand-alone optional index is
    // always written wide with its flag.
    return ReadWhole(*this, index, APIOptional<Int32>{},
                     [this](APIOptional<Int32>& r) { return ReadOptionalIndex(r, ElementVersion); });
}
bool CDataRecorder::operator>>(APIOptional<short>& value)
{
    return ReadWhole(*this, value, APIOptional<short>{}, [this](APIOptional<short>& r) {
        short read = 0;
        bool has = false;
        if (!(*this >> read) || !(*this >> has))
            return false;
        // A stored value whose flag is false is discarded, so the round trip of an empty optional
        // gives back an empty one.
        r = has ? APIOptional<short>(read) : std::nullopt;
        return true;
    });
}
bool CDataRecorder::operator>>(API_ExtendedPenType& pen)
{
    return ReadWhole(*this, pen, API_ExtendedPenType{}, [this](API_ExtendedPenType& r) {
        return (*this >> r.penIndex) && (*this >> r.colorOverridePenIndex);
    });
}
bool CDataRecorder::operator>>(API_LinkToSettings& link)
{
    return ReadWhole(*this, link, API_LinkToSettings{},
                     [this](API_LinkToSettings& r) { return (*this >> r.settingsIndex) && (*this >> r.linked); });
}
bool CDataRecorder::operator>>(API_StoryVisibility& v)
{
    return ReadWhole(*this, v, API_StoryVisibility{}, [this](API_StoryVisibility& r) {
        return (*this >> r.showOnHome) && (*this >> r.showAllAbove) && (*this >> r.showAllBelow) &&
               (*this >> r.showRelAbove) && (*this >> r.showRelBelow);
    });
}
bool CDataRecorder::operator>>(API_MarkerData& m)
{
    return ReadWhole(*this, m, API_MarkerData{}, [this](API_MarkerData& r) {
        return (*this >> r.markerType) && (*this >> r.markerPen) && (*this >> r.markerSize);
    });
}
bool CDataRecorder::operator>>(API_HatchOrientation& o)
{
    return ReadWhole(*this, o, API_HatchOrientation{}, [this](API_HatchOrientation& r) {
        return (*this >> r.type) && (*this >> r.flags) && (*this >> r.referenceEdge) && (*this >> r.origin) &&
               (*this >> r.matrix00) && (*this >> r.matrix10) && (*this >> r.matrix01) && (*this >> r.matrix11) &&
               (*this >> r.innerRadius);
    });
}

// --- versioned attribute indices ----------------------------------------------------------

bool CDataRecorder::ReadIndex(Int32& index, signed char version)
{
    // Versions at or after -23 store a 32-bit index. Older ones store a short, which is
    // sign-extended on assignment: a stored -1 at version -18 reads back as -1.
    if (Since(version, WideIndexVersion))
        return *this >> index;
    short narrow = 0;
    if (!(*this >> narrow))
        return false;
    index = narrow;
    return true;
}

bool CDataRecorder::ReadOptionalIndex(APIOptional<Int32>& index, signed char version)
{
    // Before -23 an optional index has no has-value byte. Its plain index is always present, so
    // the result always holds a value, even a stored 0.
    if (!Since(version, WideIndexVersion)) {
        Int32 narrow = 0;
        if (!ReadIndex(narrow, version))
            return false;
        index = narrow;
        return true;
    }
    // From -23 on, the layout is the same as the one operator<<(APIOptional<Int32>) writes: value
    // first, then flag.
    Int32 value = 0;
    bool has = false;
    if (!(*this >> value) || !(*this >> has))
        return false;
    index = has ? APIOptional<Int32>(value) : std::nullopt;
    return true;
}

// --- properties and classifications -------------------------------------------------------

bool CDataRecorder::operator<<(const API_Variant& v)
{
    // The type goes first as a short. Only the five types below add a value; any other type writes
    // the type alone, and the reader's default case expects exactly that.
    if (!(*this << static_cast<short>(v.type)))
        return false;
    switch (v.type) {
        case API_PropertyIntegerValueType: return *this << v.intValue;
        case API_PropertyRealValueType: return *this << v.doubleValue;
        case API_PropertyStringValueType: return *this << v.uniStringValue;
        // A boolean is written as one byte, 0 or 1, rather than as the bool itself.
        case API_PropertyBooleanValueType: return *this << static_cast<unsigned char>(v.boolValue ? 1 : 0);
        case API_PropertyGuidValueType: return *this << v.guidValue;
        default: return true;
    }
}

bool CDataRecorder::operator>>(API_Variant& v)
{
    return ReadWhole(*this, v, API_Variant{}, [this](API_Variant& r) {
        short type = 0;
        // The stored type decides which member is read. r.type is set only for the types that have
        // a value, so for others it keeps its default-constructed value.
        if (!(*this >> type))
            return false;
        switch (type) {
            case API_PropertyIntegerValueType: r.type = API_PropertyIntegerValueType; return *this >> r.intValue;
            case API_PropertyRealValueType: r.type = API_PropertyRealValueType; return *this >> r.doubleValue;
            case API_PropertyStringValueType: r.type = API_PropertyStringValueType; return *this >> r.uniStringValue;
            case API_PropertyBooleanValueType: r.type = API_PropertyBooleanValueType; return *this >> r.boolValue;
            case API_PropertyGuidValueType: r.type = API_PropertyGuidValueType; return *this >> r.guidValue;
            default: return true;  // a type without a value (or one unknown here) carries nothing more
        }
    });
}

bool CDataRecorder::operator<<(const API_PropertyValue& value)
{
    // Layout: format byte, status as a short, the single variant, the list count as Int32, then
    // the list variants.
    bool ok = (*this << RecordFormat) && (*this << static_cast<short>(value.variantStatus)) &&
              (*this << value.singleVariant.variant) &&
              (*this << static_cast<Int32>(value.listVariant.variants.GetSize()));
    // The loop stops at the first failed write, and `ok` carries that failure on to the return.
    for (UIndex i = 0; ok && i < value.listVariant.variants.GetSize(); ++i)
        ok = *this << value.listVariant.variants[i];
    // Two variants and a count kept for the older readers of the format: always empty.
    return ok && (*this << API_Variant{}) && (*this << API_Variant{}) && (*this << static_cast<Int32>(0));
}

bool CDataRecorder::operator>>(API_PropertyValue& value)
{
    return ReadWhole(*this, value, API_PropertyValue{}, [this](API_PropertyValue& r) {
        Int32 count = 0;
        // Holds(count, 2) bounds the count by 2 bytes per item, the fewest a variant takes (its
        // 16-bit type alone), before any item is pushed.
        if (!ReadFormat(*this) || !ReadEnum(*this, r.variantStatus, API_VariantStatusNormal) ||
            !(*this >> r.singleVariant.variant) || !(*this >> count) || !Holds(count, 2))
            return false;
        for (Int32 i = 0; i < count; ++i) {
            API_Variant item;
            if (!(*this >> item))
                return false;
            r.listVariant.variants.Push(std::move(item));
        }
        // The two trailing variants and the count are read only to move past them. The count's
        // value is not compared against zero.
        API_Variant unused;
        Int32 zero = 0;
        return (*this >> unused) && (*this >> unused) && (*this >> zero);
    });
}

bool CDataRecorder::operator<<(const API_PropertyDefinition& d)
{
    // Each enumeration is written as a short. The reader bounds each one by the enumeration's last
    // name.
    bool ok = (*this << RecordFormat) && (*this << static_cast<short>(d.definitionType)) && (*this << d.guid) &&
              (*this << d.groupGuid) && (*this << d.name) && (*this << d.description) &&
              (*this << static_cast<short>(d.collectionType)) && (*this << static_cast<short>(d.valueType)) &&
              (*this << static_cast<short>(d.measureType)) && (*this << d.defaultValue.basicValue);
    ok = ok && (*this << d.defaultValue.hasExpression) &&
         (*this << static_cast<Int32>(d.defaultValue.propertyExpressions.GetSize()));
    // Expressions, then the availability GUIDs, then the enumeration entries, each list as an
    // Int32 count followed by its items.
    for (UIndex i = 0; ok && i < d.defaultValue.propertyExpressions.GetSize(); ++i)
        ok = *this << d.defaultValue.propertyExpressions[i];
    ok = ok && (*this << d.canValueBeEditable) && (*this << static_cast<Int32>(d.availability.GetSize()));
    for (UIndex i = 0; ok && i < d.availability.GetSize(); ++i)
        ok = *this << d.availability[i];
    ok = ok && (*this << static_cast<Int32>(d.possibleEnumValues.GetSize()));
    for (UIndex i = 0; ok && i < d.possibleEnumValues.GetSize(); ++i)
        ok = (*this << d.possibleEnumValues[i].keyVariant) && (*this << d.possibleEnumValues[i].displayVariant);
    return ok;
}

bool CDataRecorder::operator>>(API_PropertyDefinition& definition)
{
    return ReadWhole(*this, definition, API_PropertyDefinition{}, [this](API_PropertyDefinition& r) {
        // Fields are read in exactly the order operator<<(API_PropertyDefinition) writes them. One
        // out-of-range enumeration fails the whole definition.
        if (!ReadFormat(*this) || !ReadEnum(*this, r.definitionType, API_PropertyCustomDefinitionType) ||
            !(*this >> r.guid) || !(*this >> r.groupGuid) || !(*this >> r.name) || !(*this >> r.description) ||
            !ReadEnum(*this, r.collectionType, API_PropertyMultipleChoiceEnumerationCollectionType) ||
            !ReadEnum(*this, r.valueType, API_PropertyGuidValueType) ||
            !ReadEnum(*this, r.measureType, API_PropertyAngleMeasureType) || !(*this >> r.defaultValue.basicValue))
            return false;
        Int32 count = 0;
        // Each expression count is bounded at 4 bytes per item before the loop pushes anything.
        if (!(*this >> r.defaultValue.hasExpression) || !(*this >> count) || !Holds(count, 4))
            return false;
        for (Int32 i = 0; i < count; ++i) {
            GS::UniString expression;
            if (!(*this >> expression))
                return false;
            r.defaultValue.propertyExpressions.Push(std::move(expression));
        }
        // 16 bytes per availability entry, one GUID each.
        if (!(*this >> r.canValueBeEditable) || !(*this >> count) || !Holds(count, 16))
            return false;
        for (Int32 i = 0; i < count; ++i) {
            API_Guid guid;
            if (!(*this >> guid))
                return false;
            r.availability.Push(guid);
        }
        // 4 bytes per enumeration entry: a key variant and a display variant of at least 2 bytes
        // each.
        if (!(*this >> count) || !Holds(count, 4))
            return false;
        for (Int32 i = 0; i < count; ++i) {
            API_SingleEnumerationVariant entry;
            if (!(*this >> entry.keyVariant) || !(*this >> entry.displayVariant))
                return false;
            r.possibleEnumValues.Push(std::move(entry));
        }
        return true;
    });
}

bool CDataRecorder::operator<<(const API_PropertyGroup& group)
{
    // Format byte, group type as a short, GUID, name. The reader refuses group types beyond
    // API_PropertyDynamicBuiltInGroupType.
    return (*this << RecordFormat) && (*this << static_cast<short>(group.groupType)) && (*this << group.guid) &&
           (*this << group.name);
}

bool CDataRecorder::operator>>(API_PropertyGroup& group)
{
    return ReadWhole(*this, group, API_PropertyGroup{}, [this](API_PropertyGroup& r) {
        return ReadFormat(*this) && ReadEnum(*this, r.groupType, API_PropertyDynamicBuiltInGroupType) &&
               (*this >> r.guid) && (*this >> r.name);
    });
}

bool CDataRecorder::operator<<(const API_ClassificationSystem& s)
{
    // The edition date is stored as three shorts, year, month and day, after the texts.
    return (*this << s.guid) && (*this << s.name) && (*this << s.description) && (*this << s.source) &&
           (*this << s.editionVersion) && (*this << static_cast<short>(s.editionDate.year)) &&
           (*this << static_cast<short>(s.editionDate.month)) && (*this << static_cast<short>(s.editionDate.day));
}

bool CDataRecorder::operator>>(API_ClassificationSystem& system)
{
    return ReadWhole(*this, system, API_ClassificationSystem{}, [this](API_ClassificationSystem& r) {
        short year = 0, month = 0, day = 0;
        if (!(*this >> r.guid) || !(*this >> r.name) || !(*this >> r.description) || !(*this >> r.source) ||
            !(*this >> r.editionVersion) || !(*this >> year) || !(*this >> month) || !(*this >> day))
            return false;
        // The date is assigned only after all three parts were read, so a short stream leaves no
        // partial date in the working copy.
        r.editionDate = {year, month, day};
        return true;
    });
}

bool CDataRecorder::operator<<(const API_ClassificationItem& item)
{
    // No format byte here, unlike the property records; the reader below expects none either.
    return (*this << item.guid) && (*this << item.id) && (*this << item.name) && (*this << item.description);
}

bool CDataRecorder::operator>>(API_ClassificationItem& item)
{
    return ReadWhole(*this, item, API_ClassificationItem{}, [this](API_ClassificationItem& r) {
        return (*this >> r.guid) && (*this >> r.id) && (*this >> r.name) && (*this >> r.description);
    });
}

// --- library-part parameters --------------------------------------------------------------

bool CDataRecorder::operator<<(const API_AddParType& p)
{
    // strnlen keeps the name inside its fixed field even when the field has no terminator.
    const std::string name(p.name, strnlen(p.name, sizeof p.name));
    const GSSize descriptionsSize = BMGetHandleSize(p.arrayDescriptions);
    // Layout: marker, type as Int32, index, typeMod, name, description, dimensions, flags, a zero
    // short, a zero Int32, value description, the byte size of the descriptions handle, then its
    // raw bytes, which are skipped when the size is 0.
    bool ok = (*this << ParameterVersion) && (*this << static_cast<Int32>(p.typeID)) && (*this << p.index) &&
              (*this << p.typeMod) && (*this << name.c_str()) &&
              (*this << FieldText(p.uDescname, std::size(p.uDescname))) && (*this << p.dim1) && (*this << p.dim2) &&
              (*this << p.flags) && (*this << static_cast<short>(0)) && (*this << static_cast<Int32>(0)) &&
              (*this << FieldText(p.valueDescription, std::size(p.valueDescription))) &&
              (*this << static_cast<Int32>(descriptionsSize)) &&
              (descriptionsSize == 0 || SaveData(*p.arrayDescriptions, static_cast<unsigned long>(descriptionsSize)));
    if (!ok)
        return false;
    // Set only once the header is out, so a failed write leaves dataVersion as it was.
    dataVersion = static_cast<signed char>(ParameterVersion);
    // Array parameters store their value handle as a byte count plus raw bytes, whatever their
    // type.
    if (p.typeMod == API_ParArray) {
        const GSSize size = BMGetHandleSize(p.value.array);
        return (*this << static_cast<Int32>(size)) &&
               (size == 0 || SaveData(*p.value.array, static_cast<unsigned long>(size)));
    }
    // Type 0 and separators carry no value. Text and title types carry their fixed-field text.
    // Every other type stores the real.
    switch (static_cast<Int32>(p.typeID)) {
        case 0:
        case APIParT_Separator: return true;
        case APIParT_CString:
        case APIParT_Title: return *this << FieldText(p.value.uStr, std::size(p.value.uStr));
        default: return *this << p.value.real;
    }
}

bool CDataRecorder::operator>>(API_AddParType& parameter)
{
    // ReadParameter fills a local record and frees its own handles on failure. This wrapper adds
    // the rewind, so `parameter` is assigned only from a complete record.
    const unsigned int start = GetPosition();
    API_AddParType read;
    if (!ReadParameter(read)) {
        SetPosition(start);
        return false;
    }
    parameter = read;
    return true;
}

namespace {

// A handle of stored bytes, swapped unit by unit from the source's byte order when asked.
template <typename Unit>
bool SwapUnits(GSHandle handle, bool swap)
{
    const GSSize size = BMGetHandleSize(handle);
    // A size that is not a whole number of units is refused even when no swap is asked for. A
    // 6-byte handle checked as doubles fails.
    if (size % static_cast<GSSize>(sizeof(Unit)) != 0)
        return false;
    if (swap)
        for (GSSize at = 0; at < size; at += sizeof(Unit))
            std::reverse(*handle + at, *handle + at + sizeof(Unit));
    return true;
}

// The number of zero-terminated texts in a descriptions handle, or -1 when it is not a sequence
// of them.
long long CountTexts(GSConstHandle handle)
{
    const GSSize size = BMGetHandleSize(handle);
    // An empty handle holds no texts. A wanted count of 0 therefore matches it, and it is kept.
    if (size == 0)
        return 0;
    const auto* units = reinterpret_cast<const char16_t*>(*handle);
    // The handle is read as 2-byte units; an odd trailing byte is ignored.
    const GSSize count = size / 2;
    // The last unit must end a text, otherwise the handle is not a sequence of zero-terminated
    // texts.
    if (units[count - 1] != 0)
        return -1;
    long long texts = 0;
    // Each zero unit ends one text. The units a, 0, 0, b, 0 count as three texts, the middle one
    // empty.
    for (GSSize i = 0; i < count; ++i)
        texts += units[i] == 0 ? 1 : 0;
    return texts;
}

}  // namespace

// The handles this allocates belong to `p` only once the whole record was read.
bool CDataRecorder::ReadParameter(API_AddParType& p)
{
    GSHandle descriptions = nullptr, array = nullptr;
    // Every failure after a handle may have been allocated goes through this, so neither handle
    // outlives a failed read.
    auto fail = [&] {
        BMKillHandle(&descriptions);
        BMKillHandle(&array);
        return false;
    };
    dataVersion = InitialVersion;
    Int32 first = 0, type = 0;
    // The first Int32 is either a version marker (negative) or, in records without one, already
    // the type.
    if (!(*this >> first))
        return false;
    if (first < 0) {
        // A marker must fit the signed char that dataVersion holds. -23 is taken as the version
        // and the type follows; 5 means version -17 with type 5.
        if (first < -128)
            return false;
        dataVersion = static_cast<signed char>(first);
        if (!(*this >> type))
            return false;
    } else {
        type = first;
    }
    // Types the parameter record can hold: up to the largest value its enumeration can take.
    if (type < 0 || type > 31)
        return false;
    p.typeID = static_cast<API_AddParID>(type);
    std::string name;
    GS::UniString text;
    short reservedShort = 0;
    Int32 reservedInt = 0, size = 0;
    // The two reserved fields are read only to move past them; their values are not checked.
    if (!(*this >> p.index) || !(*this >> p.typeMod) || !(*this >> name) || !(*this >> text) || !(*this >> p.dim1) ||
        !(*this >> p.dim2) || !(*this >> p.flags) || !(*this >> reservedShort) || !(*this >> reservedInt))
        return false;
    // The name is copied into its fixed char field, bounded by the field's size.
    General::CopyUtf8(name, p.name, sizeof p.name);
    CopyToField(text, p.uDescname, std::size(p.uDescname));
    if (Since(dataVersion, DescriptionsVersion)) {
        // `text` is reused for the value description. The descriptions size is a byte count,
        // bounded at 1 byte per byte before allocation.
        if (!(*this >> text) || !(*this >> size) || !Holds(size, 1))
            return false;
        CopyToField(text, p.valueDescription, std::size(p.valueDescription));
        if (size > 0) {
            // The stored bytes are swapped as 2-byte units when the stream's byte order differs.
            // An odd size fails here.
            descriptions = BMAllocateHandle(size, ALLOCATE_CLEAR, 0);
            if (descriptions == nullptr || !LoadData(*descriptions, static_cast<unsigned long>(size)) ||
                !SwapUnits<char16_t>(descriptions, Swapped()))
                return fail();
        }
        // Descriptions that do not match the array's size become as many empty ones, also when
        // none were stored: a reader indexes them by the dimensions. The dimensions are the
        // stream's word: believe them only as far as the stream can still hold the texts.
        const long long wanted = p.dim1 > 0 && p.dim2 > 0 ? static_cast<long long>(p.dim1) * p.dim2 : 0;
        // Example: dim1 2 and dim2 3 want 6 texts. A stored handle with 4 texts is freed and
        // replaced by 12 cleared bytes, that is, 6 empty texts of one zero unit each.
        if (CountTexts(descriptions) != wanted) {
            BMKillHandle(&descriptions);
            if (wanted > 0) {
                if (!Holds(wanted, 2))
                    return fail();
                descriptions = BMAllocateHandle(wanted * 2, ALLOCATE_CLEAR, 0);
                if (descriptions == nullptr)
                    return fail();
            }
        }
    }
    // The descriptions are placed in the working record here; fail() still frees them if a later
    // step fails.
    p.arrayDescriptions = descriptions;
    // The value is cleared so that no field of the earlier value survives into a record of another
    // type.
    p.value = {};
    if (p.typeMod == API_ParArray) {
        // The array's byte count is bounded at 1 byte per byte, the same as the descriptions.
        if (!(*this >> size) || !Holds(size, 1))
            return fail();
        if (size > 0) {
            array = BMAllocateHandle(size, ALLOCATE_CLEAR, 0);
            // Text arrays are swapped as 2-byte units and every other array as 8-byte doubles, so
            // the size must be a multiple of the unit.
            const bool texts = p.typeID == APIParT_CString;
            if (array == nullptr || !LoadData(*array, static_cast<unsigned long>(size)) ||
                !(texts ? SwapUnits<char16_t>(array, Swapped()) : SwapUnits<double>(array, Swapped())))
                return fail();
        }
        p.value.array = array;
        return true;
    }
    switch (static_cast<Int32>(p.typeID)) {
        case 0:
        case APIParT_Separator: return true;
        case APIParT_CString:
        case APIParT_Title:
            if (!(*this >> text))
                return fail();
            CopyToField(text, p.value.uStr, std::size(p.value.uStr));
            return true;
        // The `|| fail()` frees the handles and yields false only when the real cannot be read.
        default: return (*this >> p.value.real) || fail();
    }
}

bool CDataRecorder::operator<<(API_AddParType** parameters)
{
    // The count comes from the handle's size divided by the record size.
    const GSSize count =
        BMGetHandleSize(reinterpret_cast<GSConstHandle>(parameters)) / static_cast<GSSize>(sizeof(API_AddParType));
    // The count is written as Int32 first, then each parameter with its own marker.
    if (!(*this << static_cast<Int32>(count)))
        return false;
    for (GSSize i = 0; i < count; ++i)
        if (!(*this << (*parameters)[i]))
            return false;
    return true;
}

bool CDataRecorder::operator>>(API_AddParType**& parameters)
{
    const unsigned int start = GetPosition();
    Int32 count = 0;
    // Nothing has moved the stream yet, so a failure here needs no rewind.
    if (!(*this >> count))
        return false;
    // The count is checked against the smallest stored parameter before it drives an allocation.
    if (!Holds(count, MinParameterBytes)) {
        SetPosition(start);
        return false;
    }
    API_AddParType** list = nullptr;
    // A count of 0 leaves `list` null. The caller's handle is then freed and replaced by null.
    if (count > 0) {
        list = reinterpret_cast<API_AddParType**>(BMAllocateHandle(
            static_cast<GSSize>(count) * static_cast<GSSize>(sizeof(API_AddParType)), ALLOCATE_CLEAR, 0));
        if (list == nullptr) {
            SetPosition(start);
            return false;
        }
        // Any failed item frees the partly filled list and rewinds to the count, so the caller's
        // handle stays untouched.
        for (Int32 i = 0; i < count; ++i)
            if (!(*this >> (*list)[i])) {
                ACAPI_DisposeAddParHdl(&list);
                SetPosition(start);
                return false;
            }
    }
    // The old handle is freed only once the new list is complete, and never when both are the same
    // handle.
    if (parameters != list)
        ACAPI_DisposeAddParHdl(&parameters);
    parameters = list;
    return true;
}

// --- elements -----------------------------------------------------------------------------

namespace {

// The bit in the stored flags byte that records hasMemo.
constexpr unsigned char ElemHasMemo = 0x01;

}  // namespace

bool CDataRecorder::operator<<(const API_Element& e)
{
    const API_Elem_Head& h = e.header;
    // The version byte comes first, then flags, type, variation, GUIDs, the layer as a 32-bit
    // index, floor, lock and the draw index as a char.
    bool ok = SaveACVersion(true) && (*this << static_cast<unsigned char>(h.hasMemo ? ElemHasMemo : 0)) &&
              (*this << static_cast<Int32>(h.type.typeID)) && (*this << h.type.variationID) && (*this << h.guid) &&
              (*this << h.groupGuid) && (*this << h.layer) && (*this << h.floorInd) && (*this << h.lockId) &&
              (*this << static_cast<char>(h.drawIndex));
    if (!ok)
        return false;
    // Set after the header is written, the same way the parameter writer does it.
    dataVersion = ElementVersion;
    // Only four element types carry fields past the header; every other type is stored as the
    // header alone.
    switch (h.type.typeID) {
        case API_ObjectID:
            return (*this << e.object.libInd) && (*this << e.object.pos) && (*this << e.object.angle) &&
                   (*this << e.object.owner);
        case API_DimensionID:
            return (*this << e.dimension.linePen) && (*this << e.dimension.markerData) &&
                   (*this << e.dimension.witnessLength) && (*this << e.dimension.textPos) &&
                   (*this << e.dimension.linkToSettings);
        case API_HatchID:
            // The fill index is written wide and the building material with its has-value byte,
            // the layout the reader expects from version -23 on.
            return (*this << e.hatch.contourPen) && (*this << e.hatch.fillPen) && (*this << e.hatch.fillIndex) &&
                   (*this << e.hatch.buildingMaterial) && (*this << e.hatch.backgroundPen) &&
                   (*this << e.hatch.hatchOrientation) && (*this << e.hatch.poly) && (*this << e.hatch.linkToSettings);
        case API_MorphID:
            return (*this << e.morph.tranmat) && (*this << e.morph.boxMin) && (*this << e.morph.boxMax) &&
                   (*this << e.morph.material) && (*this << e.morph.visibility);
        default: return true;
    }
}

bool CDataRecorder::operator>>(API_Element& element)
{
    return ReadWhole(*this, element, API_Element{}, [this](API_Element& e) {
        API_Elem_Head& h = e.header;
        dataVersion = InitialVersion;
        char first = 0, flags = 0, drawIndex = 0;
        // A negative first byte is a version marker (the writer's 230 reads as -26). Otherwise
        // that byte is already the flags of an unmarked record.
        if (!(*this >> first))
            return false;
        if (first < 0) {
            dataVersion = static_cast<signed char>(first);
            if (!(*this >> flags))
                return false;
        } else {
            flags = first;
        }
        Int32 type = 0;
        // The layer, the fill index and the material indices below are all read at this version.
        const signed char version = dataVersion;
        if (!(*this >> type) || !(*this >> h.type.variationID) || !(*this >> h.guid) || !(*this >> h.groupGuid) ||
            !ReadIndex(h.layer, version) || !(*this >> h.floorInd) || !(*this >> h.lockId) || !(*this >> drawIndex))
            return false;
        h.type.typeID = static_cast<API_ElemTypeID>(type);
        // Only the ElemHasMemo bit is read from the flags; any other bit is ignored.
        h.hasMemo = (flags & ElemHasMemo) != 0;
        h.drawIndex = static_cast<signed char>(drawIndex);
        switch (type) {
            case API_ObjectID:
                return (*this >> e.object.libInd) && (*this >> e.object.pos) && (*this >> e.object.angle) &&
                       (*this >> e.object.owner);
            case API_DimensionID:
                return (*this >> e.dimension.linePen) && (*this >> e.dimension.markerData) &&
                       (*this >> e.dimension.witnessLength) && (*this >> e.dimension.textPos) &&
                       (*this >> e.dimension.linkToSettings);
            case API_HatchID:
                // Only the fill and material indices change layout with the version; the other
                // hatch fields are read the same way in every version.
                return (*this >> e.hatch.contourPen) && (*this >> e.hatch.fillPen) &&
                       ReadIndex(e.hatch.fillIndex, version) && ReadOptionalIndex(e.hatch.buildingMaterial, version) &&
                       (*this >> e.hatch.backgroundPen) && (*this >> e.hatch.hatchOrientation) &&
                       (*this >> e.hatch.poly) && (*this >> e.hatch.linkToSettings);
            case API_MorphID:
                // Before -23 the material index is plain and always present; from -23 on it
                // carries its has-value byte.
                return (*this >> e.morph.tranmat) && (*this >> e.morph.boxMin) && (*this >> e.morph.boxMax) &&
                       ReadOptionalIndex(e.morph.material, version) && (*this >> e.morph.visibility);
            default: return true;
        }
    });
}

// --- attributes ---------------------------------------------------------------------------

namespace {

// Stored type codes skip 6: the codes from 6 on are stored one higher.
constexpr short FirstShiftedType = 6;

}  // namespace

bool CDataRecorder::WriteAttributeHeader(const API_Attr_Head& head)
{
    // Codes from 6 on are stored one higher: typeID 5 is stored as 5, typeID 6 as 7.
    const short code = static_cast<short>(head.typeID + (head.typeID >= FirstShiftedType ? 1 : 0));
    // The stored index is 16-bit: an index beyond it would come back as another attribute.
    if (head.index < -32768 || head.index > 32767)
        return false;
    // The full name behind uniStringNamePtr is preferred. Without that pointer the fixed char name
    // is written.
    const GS::UniString name = head.uniStringNamePtr != nullptr ? *head.uniStringNamePtr : GS::UniString(head.name);
    return (*this << RecordFormat) && (*this << code) && (*this << static_cast<short>(head.index)) && (*this << name) &&
           (*this << head.guid) && (*this << head.flags);
}

// Reads into `head` (a working copy) and `name`: the header keeps a cut UTF-8 copy, the caller
// hands the whole name to the header's text pointer once it takes the record.
bool CDataRecorder::ReadAttributeHeader(API_Attr_Head& head, GS::UniString& name)
{
    short code = 0, index = 0;
    if (!ReadFormat(*this) || !(*this >> code) || !(*this >> index) || !(*this >> name) || !(*this >> head.guid) ||
        !(*this >> head.flags))
        return false;
    // Negative codes, 6 itself (never written) and codes past the shifted building-material code
    // are refused.
    if (code < 0 || code == FirstShiftedType || code > API_BuildingMaterialID + 1)
        return false;
    // The shift is undone: a stored 7 becomes typeID 6.
    head.typeID = static_cast<API_AttrTypeID>(code > FirstShiftedType ? code - 1 : code);
    head.index = index;
    // head.name receives a cut UTF-8 copy bounded by its size; `name` keeps the whole text.
    General::CopyUtf8(name.ToUtf8(), head.name, sizeof head.name);
    return true;
}

bool CDataRecorder::operator<<(const API_Attribute& a)
{
    if (!WriteAttributeHeader(a.header))
        return false;
    switch (a.header.typeID) {
        case API_PenID: return (*this << a.pen.rgb) && (*this << a.pen.width);
        // The fill pattern goes out as raw bytes of its fixed size.
        case API_FilltypeID: return SaveData(a.filltype.bitPat, sizeof a.filltype.bitPat);
        case API_MaterialID: return *this << a.material.surfaceRGB;
        case API_BuildingMaterialID: {
            const API_BuildingMaterialType& m = a.buildingMaterial;
            // A null id pointer is written as an empty text, so the record's layout does not
            // change with it.
            return (*this << (m.id != nullptr ? *m.id : GS::UniString())) && (*this << m.density) &&
                   (*this << m.cutFill) && (*this << m.cutFillPen) && (*this << m.cutFillBackgroundPen) &&
                   (*this << m.connectedSurface);
        }
        default: return true;
    }
}

bool CDataRecorder::operator>>(API_Attribute& attribute)
{
    GS::UniString name, id;
    // The working copy starts from the caller's attribute, so its text pointers carry over into
    // the result. The pen, fill and material parts are cleared so that a record leaves none of the
    // earlier values there.
    API_Attribute work = attribute;
    work.pen = {};
    work.filltype = {};
    work.material = {};
    // The name and id are captured outside the working copy and reach the caller's strings only
    // after the whole read succeeded.
    const bool ok = ReadWhole(*this, attribute, work, [&](API_Attribute& a) {
        if (!ReadAttributeHeader(a.header, name))
            return false;
        switch (a.header.typeID) {
            case API_PenID: return (*this >> a.pen.rgb) && (*this >> a.pen.width);
            case API_FilltypeID: return LoadData(a.filltype.bitPat, sizeof a.filltype.bitPat);
            case API_MaterialID: return *this >> a.material.surfaceRGB;
            case API_BuildingMaterialID: {
                API_BuildingMaterialType& m = a.buildingMaterial;
                return (*this >> id) && (*this >> m.density) && (*this >> m.cutFill) && (*this >> m.cutFillPen) &&
                       (*this >> m.cutFillBackgroundPen) && (*this >> m.connectedSurface);
            }
            default: return true;
        }
    });
    if (ok && attribute.header.uniStringNamePtr != nullptr)
        *attribute.header.uniStringNamePtr = name;
    // The id is delivered only for building-material records, and only when the caller supplied a
    // target string.
    if (ok && attribute.header.typeID == API_BuildingMaterialID && attribute.buildingMaterial.id != nullptr)
        *attribute.buildingMaterial.id = id;
    return ok;
}

bool CDataRecorder::operator<<(const API_AttributeDef& d)
{
    if (!WriteAttributeHeader(d.header))
        return false;
    switch (d.header.typeID) {
        case API_LinetypeID: {
            // Each list is written as an Int32 count followed by its pairs. Types other than these
            // two write the header alone.
            bool ok = *this << static_cast<Int32>(d.dashItems.GetSize());
            for (UIndex i = 0; ok && i < d.dashItems.GetSize(); ++i)
                ok = (*this << d.dashItems[i].dash) && (*this << d.dashItems[i].gap);
            return ok;
        }
        case API_LayerCombID: {
            bool ok = *this << static_cast<Int32>(d.layerStatItems.GetSize());
            for (UIndex i = 0; ok && i < d.layerStatItems.GetSize(); ++i)
                ok = (*this << d.layerStatItems[i].layer) && (*this << d.layerStatItems[i].flags);
            return ok;
        }
        default: return true;
    }
}

bool CDataRecorder::operator>>(API_AttributeDef& definition)
{
    API_AttributeDef work;
    // Only the name pointer is taken from the caller, so a successful read replaces every other
    // field of the definition.
    work.header.uniStringNamePtr = definition.header.uniStringNamePtr;
    GS::UniString name;
    const bool ok = ReadWhole(*this, definition, work, [&](API_AttributeDef& d) {
        if (!ReadAttributeHeader(d.header, name))
            return false;
        Int32 count = 0;
        switch (d.header.typeID) {
            case API_LinetypeID:
                // 16 bytes per dash item, its dash and its gap, before any item is pushed.
                if (!(*this >> count) || !Holds(count, 16))
                    return false;
                for (Int32 i = 0; i < count; ++i) {
                    API_DashItem item;
                    if (!(*this >> item.dash) || !(*this >> item.gap))
                        return false;
                    d.dashItems.Push(item);
                }
                return true;
            case API_LayerCombID:
                // 8 bytes per layer entry, its layer and its flags.
                if (!(*this >> count) || !Holds(count, 8))
                    return false;
                for (Int32 i = 0; i < count; ++i) {
                    API_LayerStat item;
                    if (!(*this >> item.layer) || !(*this >> item.flags))
                        return false;
                    d.layerStatItems.Push(item);
                }
                return true;
            default: return true;
        }
    });
    // The full name is delivered only after a successful read and only when the caller's header
    // points at a string.
    if (ok && definition.header.uniStringNamePtr != nullptr)
        *definition.header.uniStringNamePtr = name;
    return ok;
}
