// Every host record through the record serialiser: the bytes written match the layout written by
// hand here; the record comes back whole from memory, a C file and a host file; a big-endian
// source reads back the same; and every truncated copy fails without moving.
#include "CDataRecorder.hpp"
#include "RecordLayout.hpp"

#include "ACAPinc.h"
#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Two fixed GUIDs that differ in every part, so a writer that swapped two records' GUIDs or mixed
// up the parts of one GUID would produce bytes unlike the layout.
const API_Guid GuidA = APIGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");
const API_Guid GuidB = APIGuidFromString("{FEDCBA98-7654-3210-FEDC-BA9876543210}");

// One record under test: the same list of cases drives all four tests, which use the writer, the
// reader with its comparison, and the hand-built byte layout that both must agree with.
struct RecordCase {
    std::string name;
    std::function<bool(CDataRecorder&)> write;
    std::function<bool(CDataRecorder&)> readAndCompare;  // false: not read, or read differently
    std::function<void(RecordLayout&)> layout;
};

// Builds a case from a value: the writer streams a copy of it with <<, and the reader reads into a
// fresh Record with >> and then compares. Compare defaults to std::equal_to, so a record type
// without operator== needs an explicit comparer.
template <typename Record, typename Compare = std::equal_to<Record>>
RecordCase Case(std::string name, Record value, std::function<void(RecordLayout&)> layout, Compare same = {})
{
    return {std::move(name), [value](CDataRecorder& r) { return r << value; },
            [value, same](CDataRecorder& r) {
                // Value-initialised so the reader starts from a known state; && means the comparer
                // only runs when the read itself succeeded.
                Record read{};
                return (r >> read) && same(read, value);
            },
            std::move(layout)};
}

// --- values of every record and their layouts --------------------------------------------

API_Variant Variant(API_VariantType type)
{
    // Every value field is filled whatever the type, but VariantLayout stores only the field that
    // matches the type. The writer must therefore choose the field by type, and the comparison
    // must not depend on the fields that are not stored.
    API_Variant v;
    v.type = type;
    v.intValue = -7;
    v.doubleValue = 2.5;
    v.boolValue = true;
    v.uniStringValue = GS::UniString(u"\u00e9t\u00e9");
    v.guidValue = GuidA;
    return v;
}

void VariantLayout(RecordLayout& l, API_VariantType type)
{
    // The type goes first as 16 bits, then only the matching payload. Types without a case store
    // nothing more, so the undefined variant is just its 2 type bytes.
    l.I16(type);
    switch (type) {
        case API_PropertyIntegerValueType: l.I32(-7); break;
        case API_PropertyRealValueType: l.F64(2.5); break;
        case API_PropertyStringValueType: l.Text16(u"\u00e9t\u00e9"); break;
        case API_PropertyBooleanValueType: l.U8(1); break;
        case API_PropertyGuidValueType: l.Guid(GuidA); break;
        default: break;
    }
}

API_PropertyValue PropertyValue()
{
    API_PropertyValue value;
    value.variantStatus = API_VariantStatusNormal;
    value.singleVariant.variant = Variant(API_PropertyRealValueType);
    value.listVariant.variants.Push(Variant(API_PropertyIntegerValueType));
    value.listVariant.variants.Push(Variant(API_PropertyStringValueType));
    return value;
}

void PropertyValueLayout(RecordLayout& l)
{
    // Worked size: 1 + 2 head bytes, a real variant of 2 + 8, a count of 4, an integer variant of
    // 2 + 4, a string variant of 2 + 4 + 3 × 2, and 8 trailing bytes, which comes to 43 bytes in
    // all.
    l.U8(26).I16(API_VariantStatusNormal);
    VariantLayout(l, API_PropertyRealValueType);
    // The list count is 32 bits and is followed by exactly that many variants, in push order.
    l.I32(2);
    VariantLayout(l, API_PropertyIntegerValueType);
    VariantLayout(l, API_PropertyStringValueType);
    l.I16(0).I16(0).I32(0);  // two empty variants and a zero
}

API_PropertyDefinition PropertyDefinition()
{
    API_PropertyDefinition d;
    d.definitionType = API_PropertyCustomDefinitionType;
    d.guid = GuidA;
    d.groupGuid = GuidB;
    d.name = GS::UniString("GWP");
    d.description = GS::UniString("LCAID=\"GWP\"");
    d.collectionType = API_PropertySingleChoiceEnumerationCollectionType;
    d.valueType = API_PropertyGuidValueType;
    d.measureType = API_PropertyAreaMeasureType;
    d.defaultValue.basicValue = PropertyValue();
    d.defaultValue.hasExpression = true;
    d.defaultValue.propertyExpressions.Push(GS::UniString("=1"));
    d.canValueBeEditable = true;
    d.availability.Push(GuidB);
    d.possibleEnumValues.Push({Variant(API_PropertyGuidValueType), Variant(API_PropertyBooleanValueType)});
    return d;
}

void PropertyDefinitionLayout(RecordLayout& l)
{
    // The fields are stored in declaration order: the definition type, both GUIDs, then name and
    // description as UTF-16 texts with a unit count.
    l.U8(26).I16(API_PropertyCustomDefinitionType).Guid(GuidA).Guid(GuidB).Text16(u"GWP").Text16(u"LCAID=\"GWP\"");
    l.I16(API_PropertySingleChoiceEnumerationCollectionType)
        .I16(API_PropertyGuidValueType)
        .I16(API_PropertyAreaMeasureType);
    PropertyValueLayout(l);
    // The hasExpression flag, then a count of 1 expression and its text.
    l.U8(1).I32(1).Text16(u"=1");
    // The editable flag, then the availability list with its count of 1 and GuidB.
    l.U8(1).I32(1).Guid(GuidB);
    // One enumeration entry. Each entry stores its two variants back to back, with no count
    // between them.
    l.I32(1);
    VariantLayout(l, API_PropertyGuidValueType);
    VariantLayout(l, API_PropertyBooleanValueType);
}

// A parameter list: a number, a text, a title, a separator, a number array with descriptions and
// a text array.
using ParameterList = std::shared_ptr<API_AddParType**>;

// Copies the units without a terminator, so the field must already be zeroed. Parameters() clears
// each entry before it calls this. "Width" copies 10 bytes.
void SetUnits(GS::uchar_t* field, const std::u16string& text)
{
    std::memcpy(field, text.data(), text.size() * 2);
}

GSHandle HandleOf(const void* bytes, GSSize size)
{
    // The cleared allocation, followed by a copy of exactly size bytes, makes the handle hold the
    // given bytes and nothing else. u"one\0two" is 8 units including the literal's own terminator,
    // so size 16 takes in both terminators.
    GSHandle h = BMAllocateHandle(size, ALLOCATE_CLEAR, 0);
    std::memcpy(*h, bytes, static_cast<size_t>(size));
    return h;
}

ParameterList Parameters()
{
    // One handle holds all six entries back to back. ParametersCase later checks that the read
    // handle has exactly this size.
    auto* list = reinterpret_cast<API_AddParType**>(BMAllocateHandle(6 * sizeof(API_AddParType), ALLOCATE_CLEAR, 0));
    API_AddParType* p = *list;
    // Resets every entry to value-initialised. The memcmp comparisons and SetUnits both depend on
    // the bytes after each text being zero.
    for (int i = 0; i < 6; ++i)
        p[i] = API_AddParType{};
    p[0].typeID = APIParT_RealNum;
    std::strcpy(p[0].name, "A");
    SetUnits(p[0].uDescname, u"Width");
    p[0].value.real = 1.25;

    p[1].typeID = APIParT_CString;
    p[1].index = 1;
    std::strcpy(p[1].name, "txt");
    SetUnits(p[1].uDescname, u"Label");
    SetUnits(p[1].value.uStr, u"hello");

    p[2].typeID = APIParT_Title;
    p[2].index = 2;
    std::strcpy(p[2].name, "ttl");
    SetUnits(p[2].uDescname, u"Title");
    SetUnits(p[2].value.uStr, u"Section");

    p[3].typeID = APIParT_Separator;
    p[3].index = 3;
    std::strcpy(p[3].name, "sep");
    // This entry is the only one with nonzero flags, so the separator's head carries 4 in its
    // flags field.
    p[3].flags = 4;

    p[4].typeID = APIParT_RealNum;
    p[4].index = 4;
    p[4].typeMod = API_ParArray;
    std::strcpy(p[4].name, "arr");
    SetUnits(p[4].uDescname, u"Values");
    SetUnits(p[4].valueDescription, u"m");
    p[4].dim1 = 2;
    p[4].dim2 = 1;
    p[4].arrayDescriptions = HandleOf(u"one\0two", 16);
    const double numbers[2] = {1.0, 2.0};
    p[4].value.array = HandleOf(numbers, sizeof numbers);

    p[5].typeID = APIParT_CString;
    p[5].index = 5;
    p[5].typeMod = API_ParArray;
    std::strcpy(p[5].name, "names");
    SetUnits(p[5].uDescname, u"Names");
    p[5].dim1 = 2;
    p[5].dim2 = 1;
    // u"\0" holds two zero units, which is 4 bytes: one empty text for each of the two values.
    p[5].arrayDescriptions = HandleOf(u"\0", 4);  // two empty texts: one per value
    // 5 units, or 10 bytes: "ab", its terminator, "c", and the literal's terminator.
    p[5].value.array = HandleOf(u"ab\0c", 10);
    // Shared ownership lets the two lambdas of the case hold the same list. The deleter gives the
    // address of the handle to ACAPI_DisposeAddParHdl and then frees the holder. This runs when
    // the last copy of the case is destroyed.
    return ParameterList(new API_AddParType**(list), [](API_AddParType*** held) {
        ACAPI_DisposeAddParHdl(held);
        delete held;
    });
}

void ParameterHead(RecordLayout& l, int type, int index, int mod, const char* name, const std::u16string& description,
                   int dim1 = 0, int dim2 = 0, int flags = 0)
{
    // The head opens with a 32-bit -23, the same value the versions test writes as its newest
    // parameter marker. The type and dimensions are 32 bits, index and mod are 16 bits, and the
    // name is an 8-bit text while the description is UTF-16.
    l.I32(-23).I32(type).I16(index).I16(mod).Text8(name).Text16(description).I32(dim1).I32(dim2);
    // Flags as 16 bits, followed by 16-bit and 32-bit zero fields.
    l.I16(flags).I16(0).I32(0);
}

void ParametersLayout(RecordLayout& l)
{
    // The entry count comes first, then each head followed by its value description, its
    // descriptions handle as a byte size plus units, and its value.
    l.I32(6);
    ParameterHead(l, APIParT_RealNum, 0, 0, "A", u"Width");
    // Scalars store an empty value description and a zero byte size with no units. The real value
    // follows directly.
    l.Text16(u"").I32(0).F64(1.25);
    ParameterHead(l, APIParT_CString, 1, 0, "txt", u"Label");
    l.Text16(u"").I32(0).Text16(u"hello");
    ParameterHead(l, APIParT_Title, 2, 0, "ttl", u"Title");
    l.Text16(u"").I32(0).Text16(u"Section");
    ParameterHead(l, APIParT_Separator, 3, 0, "sep", u"", 0, 0, 4);
    // A separator stores no value after its descriptions size.
    l.Text16(u"").I32(0);
    ParameterHead(l, APIParT_RealNum, 4, API_ParArray, "arr", u"Values", 2, 1);
    // The handle sizes are byte counts, while the Text16 prefixes count units. That is why 8 units
    // appear as 16 and two doubles as 16.
    l.Text16(u"m").I32(16).Units(std::u16string(u"one\0two\0", 8)).I32(16).F64(1.0).F64(2.0);
    ParameterHead(l, APIParT_CString, 5, API_ParArray, "names", u"Names", 2, 1);
    // 4 bytes for the two zero units, then 10 bytes for the five units of the value array.
    l.Text16(u"").I32(4).Units(std::u16string(2, u'\0')).I32(10).Units(std::u16string(u"ab\0c\0", 5));
}

std::string HandleBytes(GSConstHandle h)
{
    // A null handle and a zero-size handle both give an empty string, so the comparison treats
    // them as equal.
    return h == nullptr ? std::string() : std::string(*h, static_cast<size_t>(BMGetHandleSize(h)));
}

bool SameParameter(const API_AddParType& a, const API_AddParType& b)
{
    // The fixed UTF-16 buffers are compared over their whole size, so the bytes after the
    // terminator must match as well.
    if (a.typeID != b.typeID || a.index != b.index || a.typeMod != b.typeMod || std::strcmp(a.name, b.name) != 0 ||
        std::memcmp(a.uDescname, b.uDescname, sizeof a.uDescname) != 0 ||
        std::memcmp(a.valueDescription, b.valueDescription, sizeof a.valueDescription) != 0 || a.dim1 != b.dim1 ||
        a.dim2 != b.dim2 || a.flags != b.flags || HandleBytes(a.arrayDescriptions) != HandleBytes(b.arrayDescriptions))
        return false;
    // Only the part of the value union that matches the kind is compared. Arrays compare their
    // handle bytes, texts and titles compare the uStr buffer, separators ignore the value, and any
    // other kind compares value.real.
    if (a.typeMod == API_ParArray)
        return HandleBytes(a.value.array) == HandleBytes(b.value.array);
    if (a.typeID == APIParT_CString || a.typeID == APIParT_Title)
        return std::memcmp(a.value.uStr, b.value.uStr, sizeof a.value.uStr) == 0;
    return a.typeID == APIParT_Separator || a.value.real == b.value.real;
}

RecordCase ParametersCase()
{
    const ParameterList list = Parameters();
    return {"parameter list", [list](CDataRecorder& r) { return r << *list; },
            [list](CDataRecorder& r) {
                API_AddParType** read = nullptr;
                if (!(r >> read))
                    return false;
                // The size check runs before indexing. Because same is tested first, the loop
                // never reads a seventh entry from a short handle.
                bool same = BMGetHandleSize(reinterpret_cast<GSHandle>(read)) == 6 * sizeof(API_AddParType);
                for (int i = 0; same && i < 6; ++i)
                    same = SameParameter((*read)[i], (**list)[i]);
                // The read list is freed whether or not it matched. The truncation test's live
                // handle count relies on this.
                ACAPI_DisposeAddParHdl(&read);
                return same;
            },
            ParametersLayout};
}

bool SameHeader(const API_Elem_Head& a, const API_Elem_Head& b)
{
    return a.type == b.type && a.guid == b.guid && a.layer == b.layer && a.floorInd == b.floorInd &&
           a.lockId == b.lockId && a.hasMemo == b.hasMemo && a.groupGuid == b.groupGuid && a.drawIndex == b.drawIndex;
}

bool SameElement(const API_Element& a, const API_Element& b)
{
    // The headers must match first. After that only the part of the record chosen by the type is
    // compared, so a wall compares its header alone.
    if (!SameHeader(a.header, b.header))
        return false;
    switch (a.header.type.typeID) {
        case API_ObjectID:
            return a.object.libInd == b.object.libInd && a.object.pos == b.object.pos &&
                   a.object.angle == b.object.angle && a.object.owner == b.object.owner;
        case API_DimensionID: return a.dimension == b.dimension;
        case API_HatchID: return a.hatch == b.hatch;
        case API_MorphID: return a.morph == b.morph;
        default: return true;
    }
}

API_Element Element(API_ElemTypeID type)
{
    API_Element e;
    e.header.type = type;
    e.header.guid = GuidA;
    e.header.groupGuid = GuidB;
    // 70000 makes the layout need 32 bits here; ElementLayout writes it with I32.
    e.header.layer = 70000;  // beyond 16 bits
    e.header.floorInd = -1;
    e.header.lockId = 2;
    e.header.hasMemo = true;
    e.header.drawIndex = 5;
    e.object.libInd = 9;
    e.object.pos = {1.5, -2.0};
    e.object.angle = 0.25;
    e.object.owner = GuidB;
    e.dimension.linePen = {3, 4};
    e.dimension.markerData = {2, 5, 1.75};
    e.dimension.witnessLength = 0.5;
    e.dimension.textPos = 1;
    e.dimension.linkToSettings = {7, true};
    e.hatch.contourPen = {6, 0};
    e.hatch.fillPen = {8, 9};
    e.hatch.fillIndex = 40000;
    e.hatch.buildingMaterial = 12;
    // An unset optional pen. The layout still writes a zero value in full width, followed by a 0
    // flag.
    e.hatch.backgroundPen = std::nullopt;
    e.hatch.hatchOrientation = {1, 2, 3, {4.0, 5.0}, 0.0, 1.0, -1.0, 0.0, 0.125};
    e.hatch.poly = {5, 1, 0};
    e.hatch.linkToSettings = {0, false};
    for (int i = 0; i < 12; ++i)
        e.morph.tranmat.tmx[i] = i * 0.5;
    e.morph.boxMin = {-1.0, -2.0, -3.0};
    e.morph.boxMax = {1.0, 2.0, 3.0};
    e.morph.material = std::nullopt;
    e.morph.visibility = {false, true, false, 2, 3};
    return e;
}

void ElementLayout(RecordLayout& l, API_ElemTypeID type)
{
    // 230 equals -26 & 0xFF, the byte the versions test writes for a -26 marker. It is followed by
    // a byte, the 32-bit type, a 32-bit zero, both GUIDs, the 32-bit layer, the 16-bit floor and
    // lock, and a single draw-index byte.
    l.U8(230).U8(1).I32(type).I32(0).Guid(GuidA).Guid(GuidB).I32(70000).I16(-1).I16(2).U8(5);
    switch (type) {
        case API_ObjectID: l.I32(9).F64(1.5).F64(-2.0).F64(0.25).Guid(GuidB); break;
        case API_DimensionID: l.I16(3).I16(4).I16(2).I16(5).F64(1.75).F64(0.5).I16(1).I16(7).U8(1); break;
        case API_HatchID:
            // The pens come as pairs of 16-bit values and the fill index as 32 bits. The set
            // building material writes 12 with flag 1; the unset background pen writes 0 with flag
            // 0.
            l.I16(6).I16(0).I16(8).I16(9).I32(40000).I32(12).U8(1).I16(0).U8(0);
            l.I16(1).I16(2).I32(3).F64(4.0).F64(5.0).F64(0.0).F64(1.0).F64(-1.0).F64(0.0).F64(0.125);
            // The polygon's three 32-bit counts, then the link to settings as a 16-bit value and a
            // flag byte.
            l.I32(5).I32(1).I32(0).I16(0).U8(0);
            break;
        case API_MorphID:
            for (int i = 0; i < 12; ++i)
                l.F64(i * 0.5);
            // The box corners, then the unset material as a 32-bit zero with flag 0.
            l.F64(-1.0).F64(-2.0).F64(-3.0).F64(1.0).F64(2.0).F64(3.0).I32(0).U8(0);
            l.U8(0).U8(1).U8(0).I16(2).I16(3);
            break;
        default: break;
    }
}

API_Attribute Attribute(API_AttrTypeID type)
{
    // One attribute carries the data for every type. The layout and the comparer then use only the
    // part that the header type selects.
    API_Attribute a;
    a.header.typeID = type;
    a.header.index = 301;
    a.header.flags = APILay_Locked;
    std::strcpy(a.header.name, "Beton \xC3\xA9");
    a.header.guid = GuidB;
    a.pen = {{0.25, 0.5, 0.75}, 0.35};
    const UInt8 pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    std::memcpy(a.filltype.bitPat, pattern, 8);
    a.material.surfaceRGB = {1.0, 0.0, 0.5};
    a.buildingMaterial.density = 2400.0;
    a.buildingMaterial.cutFill = 11;
    a.buildingMaterial.cutFillPen = 3;
    a.buildingMaterial.cutFillBackgroundPen = 4;
    a.buildingMaterial.connectedSurface = 17;
    return a;
}

void AttributeHeadLayout(RecordLayout& l, int storedCode)
{
    l.U8(26).I16(storedCode).I16(301).Text16(u"Beton \u00e9").Guid(GuidB).I32(APILay_Locked);
}

void AttributeLayout(RecordLayout& l, API_AttrTypeID type)
{
    AttributeHeadLayout(l, type >= 6 ? type + 1 : type);
    switch (type) {
        case API_PenID: l.F64(0.25).F64(0.5).F64(0.75).F64(0.35); break;
        case API_FilltypeID:
            for (unsigned byte : {0x81u, 0x42u, 0x24u, 0x18u, 0x18u, 0x24u, 0x42u, 0x81u})
                l.U8(byte);
            break;
        case API_MaterialID: l.F64(1.0).F64(0.0).F64(0.5); break;
        // An empty text comes first, then density as 64 bits, cutFill as 32 bits, the two pens as
        // 16 bits each, and the connected surface as 32 bits.
        case API_BuildingMaterialID: l.Text16(u"").F64(2400.0).I32(11).I16(3).I16(4).I32(17); break;
        default: break;
    }
}

bool SameAttribute(const API_Attribute& a, const API_Attribute& b)
{
    // The header comparison covers type, index, flags, name and GUID. After it only the fields
    // listed for each type are checked.
    const bool head = a.header.typeID == b.header.typeID && a.header.index == b.header.index &&
                      a.header.flags == b.header.flags && std::strcmp(a.header.name, b.header.name) == 0 &&
                      a.header.guid == b.header.guid;
    if (!head)
        return false;
    switch (a.header.typeID) {
        case API_PenID:
            return a.pen.rgb.f_red == b.pen.rgb.f_red && a.pen.rgb.f_blue == b.pen.rgb.f_blue &&
                   a.pen.width == b.pen.width;
        case API_FilltypeID: return std::memcmp(a.filltype.bitPat, b.filltype.bitPat, 8) == 0;
        case API_MaterialID: return a.material.surfaceRGB.f_blue == b.material.surfaceRGB.f_blue;
        case API_BuildingMaterialID:
            return a.buildingMaterial.density == b.buildingMaterial.density &&
                   a.buildingMaterial.cutFill == b.buildingMaterial.cutFill &&
                   a.buildingMaterial.cutFillBackgroundPen == b.buildingMaterial.cutFillBackgroundPen &&
                   a.buildingMaterial.connectedSurface == b.buildingMaterial.connectedSurface;
        default: return true;
    }
}

API_AttributeDef AttributeDef(API_AttrTypeID type)
{
    API_AttributeDef d;
    d.header = Attribute(type).header;
    d.dashItems.Push({1.5, 0.5});
    d.layerStatItems.Push({3, APILay_Hidden});
    // A layer index beyond 16 bits, written with I32 in the layer-combination layout.
    d.layerStatItems.Push({70000, 0});
    return d;
}

bool SameAttributeDef(const API_AttributeDef& a, const API_AttributeDef& b)
{
    if (a.header.typeID != b.header.typeID || std::strcmp(a.header.name, b.header.name) != 0)
        return false;
    switch (a.header.typeID) {
        case API_LinetypeID:
            return a.dashItems.GetSize() == b.dashItems.GetSize() && a.dashItems[0].dash == b.dashItems[0].dash &&
                   a.dashItems[0].gap == b.dashItems[0].gap;
        case API_LayerCombID:
            return a.layerStatItems.GetSize() == 2 && b.layerStatItems.GetSize() == 2 &&
                   a.layerStatItems[1].layer == b.layerStatItems[1].layer &&
                   a.layerStatItems[0].flags == b.layerStatItems[0].flags;
        default: return true;
    }
}

std::vector<RecordCase> AllRecords()
{
    // A fresh list is built on every call. Each call therefore allocates a new parameter list,
    // which is freed when the returned vector goes away.
    std::vector<RecordCase> cases;
    cases.push_back(Case("guid", GuidA, [](RecordLayout& l) { l.Guid(GuidA); }));
    cases.push_back(Case("coord", API_Coord{1.5, -2.25}, [](RecordLayout& l) { l.F64(1.5).F64(-2.25); }));
    cases.push_back(Case("coord3d", API_Coord3D{1.0, 2.0, -3.5}, [](RecordLayout& l) { l.F64(1).F64(2).F64(-3.5); }));
    cases.push_back(Case(
        "rgb", API_RGBColor{0.25, 0.5, 1.0}, [](RecordLayout& l) { l.F64(0.25).F64(0.5).F64(1.0); },
        [](const API_RGBColor& a, const API_RGBColor& b) {
            return a.f_red == b.f_red && a.f_green == b.f_green && a.f_blue == b.f_blue;
        }));
    cases.push_back(Case("polygon", API_Polygon{9, 2, 1}, [](RecordLayout& l) { l.I32(9).I32(2).I32(1); }));
    API_Tranmat tranmat;
    for (int i = 0; i < 12; ++i)
        tranmat.tmx[i] = 1.0 / (i + 1);
    cases.push_back(Case("tranmat", tranmat, [](RecordLayout& l) {
        for (int i = 0; i < 12; ++i)
            l.F64(1.0 / (i + 1));
    }));
    // A negative value beyond 16 bits checks that the full 32-bit width is kept along with its
    // sign.
    cases.push_back(Case("attribute index", API_AttributeIndex(-70000), [](RecordLayout& l) { l.I32(-70000); }));
    cases.push_back(
        Case("optional index", APIOptional<API_AttributeIndex>(70000), [](RecordLayout& l) { l.I32(70000).U8(1); }));
    cases.push_back(
        Case("optional index unset", APIOptional<API_AttributeIndex>(), [](RecordLayout& l) { l.I32(0).U8(0); }));
    cases.push_back(Case("optional short", APIOptional<short>(-3), [](RecordLayout& l) { l.I16(-3).U8(1); }));
    cases.push_back(Case("extended pen", API_ExtendedPenType{12, 34}, [](RecordLayout& l) { l.I16(12).I16(34); }));
    cases.push_back(Case("link to settings", API_LinkToSettings{-2, true}, [](RecordLayout& l) { l.I16(-2).U8(1); }));
    cases.push_back(Case("story visibility", API_StoryVisibility{true, false, true, 3, -4},
                         [](RecordLayout& l) { l.U8(1).U8(0).U8(1).I16(3).I16(-4); }));
    cases.push_back(Case("marker", API_MarkerData{4, 5, 2.5}, [](RecordLayout& l) { l.I16(4).I16(5).F64(2.5); }));
    cases.push_back(
        Case("hatch orientation", API_HatchOrientation{2, 1, -9, {0.5, 0.25}, 1, 2, 3, 4, 5},
             [](RecordLayout& l) { l.I16(2).I16(1).I32(-9).F64(0.5).F64(0.25).F64(1).F64(2).F64(3).F64(4).F64(5); }));
    for (API_VariantType type :
         {API_PropertyUndefinedValueType, API_PropertyIntegerValueType, API_PropertyRealValueType,
          API_PropertyStringValueType, API_PropertyBooleanValueType, API_PropertyGuidValueType})
        cases.push_back(Case("variant " + std::to_string(type), Variant(type),
                             [type](RecordLayout& l) { VariantLayout(l, type); }));
    cases.push_back(Case("property value", PropertyValue(), PropertyValueLayout));
    cases.push_back(Case("property definition", PropertyDefinition(), PropertyDefinitionLayout));
    API_PropertyGroup group;
    group.groupType = API_PropertyCustomGroupType;
    group.guid = GuidB;
    group.name = GS::UniString("LCA Project");
    cases.push_back(
        Case("property group", group, [](RecordLayout& l) { l.U8(26).I16(2).Guid(GuidB).Text16(u"LCA Project"); }));
    API_ClassificationSystem system;
    system.guid = GuidA;
    system.name = GS::UniString("Zelvana");
    system.description = GS::UniString("LCA");
    system.source = GS::UniString("web");
    system.editionVersion = GS::UniString("1.0");
    system.editionDate = {2026, 12, 31};
    cases.push_back(Case(
        "classification system", system,
        [](RecordLayout& l) {
            l.Guid(GuidA).Text16(u"Zelvana").Text16(u"LCA").Text16(u"web").Text16(u"1.0").I16(2026).I16(12).I16(31);
        },
        [](const API_ClassificationSystem& a, const API_ClassificationSystem& b) {
            return a.guid == b.guid && a.name == b.name && a.description == b.description && a.source == b.source &&
                   a.editionVersion == b.editionVersion && a.editionDate.year == b.editionDate.year &&
                   a.editionDate.month == b.editionDate.month && a.editionDate.day == b.editionDate.day;
        }));
    cases.push_back(Case(
        "classification item",
        API_ClassificationItem{GuidB, GS::UniString("B.1"), GS::UniString("Walls"), GS::UniString("")},
        [](RecordLayout& l) { l.Guid(GuidB).Text16(u"B.1").Text16(u"Walls").Text16(u""); },
        [](const API_ClassificationItem& a, const API_ClassificationItem& b) {
            return a.guid == b.guid && a.id == b.id && a.name == b.name && a.description == b.description;
        }));
    cases.push_back(ParametersCase());
    // The wall has no case in ElementLayout or SameElement, so only the header is stored and
    // compared for it.
    for (API_ElemTypeID type : {API_WallID, API_ObjectID, API_DimensionID, API_HatchID, API_MorphID})
        cases.push_back(Case(
            "element " + std::to_string(type), Element(type), [type](RecordLayout& l) { ElementLayout(l, type); },
            SameElement));
    // The layer and zone-category attributes likewise store only the head.
    for (API_AttrTypeID type :
         {API_LayerID, API_PenID, API_FilltypeID, API_MaterialID, API_ZoneCatID, API_BuildingMaterialID})
        cases.push_back(Case(
            "attribute " + std::to_string(type), Attribute(type), [type](RecordLayout& l) { AttributeLayout(l, type); },
            SameAttribute));
    cases.push_back(Case(
        "attribute def 4", AttributeDef(API_LinetypeID),
        [](RecordLayout& l) {
            AttributeHeadLayout(l, API_LinetypeID);
            l.I32(1).F64(1.5).F64(0.5);
        },
        SameAttributeDef));
    cases.push_back(Case(
        "attribute def 6", AttributeDef(API_LayerCombID),
        [](RecordLayout& l) {
            AttributeHeadLayout(l, API_LayerCombID + 1);
            l.I32(2).I32(3).I32(APILay_Hidden).I32(70000).I32(0);
        },
        SameAttributeDef));
    return cases;
}

std::string Layout(const RecordCase& c, bool bigEndian = false)
{
    // With bigEndian set, every multi-byte number has its bytes reversed. Text8 bytes and the 8
    // raw trailing GUID bytes are the same in both orders.
    RecordLayout layout(bigEndian);
    c.layout(layout);
    return layout.Bytes();
}

// --- the tests ----------------------------------------------------------------------------

TEST(DataRecorderRecords, BytesFollowTheLayout)
{
    for (const RecordCase& c : AllRecords()) {
        SCOPED_TRACE(c.name);
        const std::string expected = Layout(c);
        // The block is exactly the expected size, so a writer that wrote more would fail or
        // overrun.
        std::vector<unsigned char> block(expected.size());
        CDataRecorder writer;
        writer.SetRecordType(RT_Memory);
        writer.SetDataStream(block.data(), static_cast<unsigned>(block.size()));
        ASSERT_TRUE(c.write(writer));
        EXPECT_EQ(writer.GetPosition(), expected.size());
        EXPECT_EQ(std::string(block.begin(), block.end()), expected);

        // A recorder with no target or stream only counts. GetSize must equal the bytes the layout
        // says a real write takes.
        CDataRecorder counter;
        ASSERT_TRUE(c.write(counter));
        EXPECT_EQ(counter.GetSize(), expected.size());

        // One byte short: the write fails inside the block (ASan watches its end).
        if (!expected.empty()) {
            // One byte fewer than needed. The failed write must return false rather than write
            // past the block.
            std::vector<unsigned char> tight(expected.size() - 1);
            CDataRecorder cramped;
            cramped.SetRecordType(RT_Memory);
            cramped.SetDataStream(tight.data(), static_cast<unsigned>(tight.size()));
            EXPECT_FALSE(c.write(cramped));
        }
    }
}

TEST(DataRecorderRecords, RoundTripThroughEveryTargetWithLengths)
{
    const zelvana_test::ScratchFolder scratch("zelvana-records");
    const RecorderType targets[] = {RT_Memory, RT_CFileBinary, RT_HostFileBinary};
    for (RecorderType target : targets) {
        for (const RecordCase& c : AllRecords()) {
            SCOPED_TRACE(c.name + " in type " + std::to_string(target));
            // Each case reuses the same file name. FileCreate starts a new file for every case on
            // the file targets.
            const std::string path = scratch.Path("record");
            // For the memory target, the writer and reader share this block, so the reader sees
            // exactly what was written.
            std::vector<unsigned char> block(4096);
            CDataRecorder writer;
            writer.SetRecordType(target);
            writer.SetFileName(path.c_str());
            writer.SetDataStream(block.data(), static_cast<unsigned>(block.size()));
            if (target != RT_Memory) {
                ASSERT_EQ(writer.FileCreate(), 0);
            }
            ASSERT_TRUE(c.write(writer));
            ASSERT_TRUE(writer << 77);  // something after the record: the reader must stop at its end
            // FileClose is also called for the memory target, and it is expected to return 0
            // there.
            ASSERT_EQ(writer.FileClose(), 0);

            CDataRecorder reader;
            reader.SetRecordType(target);
            reader.SetFileName(path.c_str());
            reader.SetDataStream(block.data(), static_cast<unsigned>(block.size()));
            if (target != RT_Memory) {
                ASSERT_EQ(reader.FileOpen(), 0);
            }
            EXPECT_TRUE(c.readAndCompare(reader));
            // The position must sit exactly at the end of the record before the trailing 77 is
            // read, so any over-read or under-read shows up.
            EXPECT_EQ(reader.GetPosition(), Layout(c).size());
            int after = 0;
            EXPECT_TRUE(reader >> after);
            EXPECT_EQ(after, 77);
        }
    }
}

TEST(DataRecorderRecords, BigEndianSourcesReadTheSame)
{
    for (const RecordCase& c : AllRecords()) {
        SCOPED_TRACE(c.name);
        std::string bytes = Layout(c, true);
        CDataRecorder reader;
        reader.SetRecordType(RT_Memory);
        // Declares the source big-endian, so the reader reverses each number. The position must
        // then reach the last byte.
        reader.SetSwap(GS::Big_Endian_Platform_Sign);
        reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_TRUE(c.readAndCompare(reader));
        EXPECT_EQ(reader.GetPosition(), bytes.size());
    }
}

TEST(DataRecorderRecords, TruncatedRecordsFailWithoutMoving)
{
    // Each failed read must free any handles it allocated part way through. The count is checked
    // only after the loop, when the cases, and with them the parameter list, have been destroyed.
    const Int64 handles = GS::GetLiveHandleCount();
    for (const RecordCase& c : AllRecords()) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Layout(c);
        // Every length short of complete, from empty up to one byte less. A 16-byte GUID gives 16
        // cuts.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            // A block of exactly the cut length, so that ASan sees any read past it.
            std::vector<unsigned char> block(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            CDataRecorder reader;
            reader.SetRecordType(RT_Memory);
            reader.SetDataStream(block.data(), static_cast<unsigned>(cut));
            EXPECT_FALSE(c.readAndCompare(reader)) << cut;
            // A failed read must leave the position where it started, not part way through the
            // record.
            EXPECT_EQ(reader.GetPosition(), 0u) << cut;
        }
    }
    EXPECT_EQ(GS::GetLiveHandleCount(), handles);
}

}  // namespace
