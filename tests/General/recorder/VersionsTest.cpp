// Records stored by older writers: streams laid out by hand as each version wrote them read back
// into today's records.
#include "CDataRecorder.hpp"
#include "RecordLayout.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const API_Guid GuidA = APIGuidFromString("{01234567-89AB-CDEF-0123-456789ABCDEF}");

// A hatch element as the writer of `version` stored it (0: no version marker at all).
std::string HatchStream(int version, bool materialSet)
{
    const bool wide = version != 0 && version <= -23;
    RecordLayout l;
    if (version != 0)
        l.U8(static_cast<unsigned>(version & 0xFF));
    l.U8(0).I32(API_HatchID).I32(0).Guid(GuidA).Guid(APINULLGuid);
    wide ? l.I32(70000) : l.I16(300);  // layer
    l.I16(1).I16(0).U8(0);             // floor, lock, draw index
    l.I16(6).I16(0).I16(8).I16(0);     // contour and fill pens
    wide ? l.I32(40000) : l.I16(25);   // fill
    if (wide)
        l.I32(12).U8(materialSet ? 1 : 0);  // optional building material
    else
        l.I16(12);   // ... always present before
    l.I16(7).U8(1);  // background pen
    l.I16(0).I16(0).I32(0).F64(0).F64(0).F64(1).F64(0).F64(0).F64(1).F64(0);
    l.I32(5).I32(1).I32(0).I16(0).U8(0);
    return l.Bytes();
}

TEST(DataRecorderVersions, ElementsOfEveryVersion)
{
    struct Case {
        int version;
        bool materialSet;
        signed char readVersion;
        Int32 layer;
        Int32 fill;
        APIOptional<API_AttributeIndex> material;
    };
    const Case cases[] = {
        {0, true, -17, 300, 25, 12},         // no marker: the first byte is already data
        {-22, true, -22, 300, 25, 12},       // 16-bit indices, the optional one always present
        {-23, true, -23, 70000, 40000, 12},  // 32-bit indices, the optional one says whether it is set
        {-23, false, -23, 70000, 40000, std::nullopt},
        {-26, false, -26, 70000, 40000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::string bytes = HatchStream(c.version, c.materialSet);
        CDataRecorder reader;
        reader.SetRecordType(RT_Memory);
        reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
        API_Element element;
        ASSERT_TRUE(reader >> element);
        EXPECT_EQ(reader.GetPosition(), bytes.size());
        EXPECT_EQ(reader.GetDataVersion(), c.readVersion);
        EXPECT_EQ(element.header.type.typeID, API_HatchID);
        EXPECT_EQ(element.header.guid, GuidA);
        EXPECT_EQ(element.header.layer, c.layer);
        EXPECT_EQ(element.header.floorInd, 1);
        EXPECT_EQ(element.hatch.fillIndex, c.fill);
        EXPECT_EQ(element.hatch.buildingMaterial, c.material);
        EXPECT_EQ(element.hatch.backgroundPen, APIOptional<short>(7));
        EXPECT_EQ(element.hatch.poly.nCoords, 5);
    }
}

// A number array parameter of `dim1` x 1 values as the writer of `version` stored it (0: no
// marker); `descriptions` are the texts of its descriptions handle, each with its terminator.
std::string ArrayParameterStream(int version, int dim1, const std::u16string& descriptions)
{
    RecordLayout l;
    if (version != 0)
        l.I32(version);
    l.I32(APIParT_RealNum).I16(3).I16(API_ParArray).Text8("arr").Text16(u"Values").I32(dim1).I32(1);
    l.I16(0).I16(0).I32(0);
    if (version != 0 && version <= -18)
        l.Text16(u"m").I32(static_cast<long long>(descriptions.size() * 2)).Units(descriptions);
    l.I32(dim1 * 8);
    for (int i = 0; i < dim1; ++i)
        l.F64(i + 0.5);
    return l.Bytes();
}

std::u16string Units(GSConstHandle h)
{
    return h == nullptr ? std::u16string()
                        : std::u16string(reinterpret_cast<const char16_t*>(*h), BMGetHandleSize(h) / 2);
}

TEST(DataRecorderVersions, ParametersOfEveryVersion)
{
    struct Case {
        const char* name;
        int version;
        int dim1;
        std::u16string stored;
        signed char readVersion;
        std::u16string valueDescription;
        std::u16string descriptions;  // what the handle holds after reading; empty: no handle
    };
    const std::u16string two(u"one\0two\0", 8);
    const Case cases[] = {
        {"no marker", 0, 2, two, -17, u"", u""},  // no description, no descriptions handle
        {"-18", -18, 2, two, -18, u"m", two},
        {"-23", -23, 2, two, -23, u"m", two},
        {"too few", -23, 3, std::u16string(u"x\0", 2), -23, u"m", std::u16string(3, u'\0')},
        {"too many", -23, 1, two, -23, u"m", std::u16string(1, u'\0')},
        {"not terminated", -23, 1, u"abc", -23, u"m", std::u16string(1, u'\0')},
        {"none stored", -23, 2, u"", -23, u"m", std::u16string(2, u'\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = ArrayParameterStream(c.version, c.dim1, c.stored);
        CDataRecorder reader;
        reader.SetRecordType(RT_Memory);
        reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
        API_AddParType parameter;
        ASSERT_TRUE(reader >> parameter);
        EXPECT_EQ(reader.GetPosition(), bytes.size());
        EXPECT_EQ(reader.GetDataVersion(), c.readVersion);
        EXPECT_EQ(parameter.typeID, APIParT_RealNum);
        EXPECT_EQ(parameter.index, 3);
        EXPECT_STREQ(parameter.name, "arr");
        EXPECT_EQ(GS::UniString(parameter.valueDescription), GS::UniString(c.valueDescription));
        EXPECT_EQ(Units(parameter.arrayDescriptions), c.descriptions);
        ASSERT_EQ(BMGetHandleSize(parameter.value.array), c.dim1 * 8);
        EXPECT_EQ(reinterpret_cast<const double*>(*parameter.value.array)[c.dim1 - 1], c.dim1 - 0.5);
        BMKillHandle(&parameter.arrayDescriptions);
        BMKillHandle(&parameter.value.array);
    }
}

TEST(DataRecorderVersions, ASingleValueWithoutMarker)
{
    RecordLayout l;
    l.I32(APIParT_Length).I16(0).I16(0).Text8("A").Text16(u"Width").I32(0).I32(0).I16(0).I16(0).I32(0).F64(0.75);
    std::string bytes = l.Bytes();
    CDataRecorder reader;
    reader.SetRecordType(RT_Memory);
    reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
    API_AddParType parameter;
    ASSERT_TRUE(reader >> parameter);
    EXPECT_EQ(parameter.typeID, APIParT_Length);
    EXPECT_EQ(parameter.value.real, 0.75);
    EXPECT_EQ(parameter.arrayDescriptions, nullptr);
    EXPECT_EQ(reader.GetDataVersion(), -17);
}

}  // namespace
