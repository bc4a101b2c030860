// Streams that lie about their counts, and the text reads that allocate: a count beyond what the
// stream holds fails before anything is allocated or moved.
#include "CDataRecorder.hpp"
#include "RecordLayout.hpp"

#include "ACAPinc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The largest 32-bit signed value; written with I32 it is a count far larger than any stream built
// in these cases.
constexpr long long Huge = 0x7FFFFFFF;

// Value-initialises a Record and hands back what operator>> returns, so the cases that read a
// whole record differ only in the type they read.
template <typename Record>
std::function<bool(CDataRecorder&)> Reads()
{
    return [](CDataRecorder& r) {
        Record record{};
        return r >> record;
    };
}

// Writes the leading fields of one parameter record, ending with an empty UTF-16 text. Only mod
// and dim1 vary between cases; the caller appends the rest of the record after it.
void ParameterHead(RecordLayout& l, int mod, long long dim1)
{
    l.I32(-23).I32(APIParT_RealNum).I16(0).I16(mod).Text8("p").Text16(u"").I32(dim1).I32(2).I16(0).I16(0).I32(0);
    l.Text16(u"");
}

TEST(DataRecorderBadStreams, CountsBeyondTheDataFailWithoutMoving)
{
    // A name for SCOPED_TRACE, a function that fills the layout, and the read that must fail on
    // it.
    struct Case {
        const char* name;
        std::function<void(RecordLayout&)> layout;
        std::function<bool(CDataRecorder&)> read;
    };
    const Case cases[] = {
        {"8-bit text", [](RecordLayout& l) { l.I32(Huge).U8('a'); }, Reads<std::string>()},
        {"UTF-16 text", [](RecordLayout& l) { l.I32(Huge / 2 + 1).I16('a'); }, Reads<GS::UniString>()},
        {"allocated 8-bit text", [](RecordLayout& l) { l.I32(5).U8('a'); },
         [](CDataRecorder& r) {
             // The pointer starts null, and the stream's count of 5 is followed by a single byte.
             char* text = nullptr;
             return r >> &text;
         }},
        {"allocated UTF-16 text", [](RecordLayout& l) { l.I32(3).I16('a').I16('b'); },
         [](CDataRecorder& r) {
             // The count of 3 units is followed by only two UTF-16 units.
             unsigned short* text = nullptr;
             return r >> &text;
         }},
        {"variant list", [](RecordLayout& l) { l.U8(26).I16(2).I16(0).I32(Huge).I16(0); }, Reads<API_PropertyValue>()},
        {"availability",
         [](RecordLayout& l) {
             l.U8(26).I16(3).Guid({}).Guid({}).Text16(u"").Text16(u"").I16(0).I16(0).I16(0);
             l.U8(26).I16(0).I16(0).I32(0).I16(0).I16(0).I32(0);
             l.U8(0).I32(0).U8(0).I32(Huge);
         },
         Reads<API_PropertyDefinition>()},
        {"parameter list", [](RecordLayout& l) { l.I32(Huge).I32(-23); },
         [](CDataRecorder& r) {
             // A null handle goes in; the huge leading count must make the read fail before any
             // handle is made.
             API_AddParType** list = nullptr;
             return r >> list;
         }},
        {"descriptions handle",
         [](RecordLayout& l) {
             // A non-array head with dimension 0, followed by a huge count for the descriptions.
             ParameterHead(l, 0, 0);
             l.I32(Huge).I16(0);
         },
         Reads<API_AddParType>()},
        {"array value",
         [](RecordLayout& l) {
             // An array head of dimension 1 whose value count is huge, with only one F64 behind
             // it.
             ParameterHead(l, API_ParArray, 1);
             l.I32(0).I32(Huge).F64(1);
         },
         Reads<API_AddParType>()},
        {"descriptions for huge dimensions",
         [](RecordLayout& l) {
             // Here the dimension itself is huge, while the counts that follow are small.
             ParameterHead(l, API_ParArray, Huge);
             l.I32(2).I16(0).I32(8).F64(1);
         },
         Reads<API_AddParType>()},
        {"array of odd size",
         [](RecordLayout& l) {
             // A 7-byte array value, which is not a whole number of F64 values.
             ParameterHead(l, API_ParArray, 1);
             l.I32(0).I32(7).F64(1);
         },
         Reads<API_AddParType>()},
        {"layer states",
         [](RecordLayout& l) { l.U8(26).I16(7).I16(1).Text16(u"c").Guid({}).I32(0).I32(Huge).I32(1).I32(0); },
         Reads<API_AttributeDef>()},
        {"attribute type gap", [](RecordLayout& l) { l.U8(26).I16(6).I16(1).Text16(u"c").Guid({}).I32(0); },
         Reads<API_Attribute>()},
        {"unknown format", [](RecordLayout& l) { l.U8(27).I16(2).Guid({}).Text16(u"g"); }, Reads<API_PropertyGroup>()},
        {"unknown status", [](RecordLayout& l) { l.U8(26).I16(9).I16(0).I32(0).I16(0).I16(0).I32(0); },
         Reads<API_PropertyValue>()},
    };
    // Taken once before the loop and compared after it, so any case that leaves a handle or
    // pointer allocated shows up in the total.
    const Int64 handles = GS::GetLiveHandleCount(), pointers = GS::GetLivePtrCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh layout and reader for each case, so every read starts at position 0. The bytes
        // string must outlive the reader, which reads straight from it.
        RecordLayout layout;
        c.layout(layout);
        std::string bytes = layout.Bytes();
        CDataRecorder reader;
        reader.SetRecordType(RT_Memory);
        reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_FALSE(c.read(reader));
        // A failed read must also put the position back where it started, not leave it partway
        // through the record.
        EXPECT_EQ(reader.GetPosition(), 0u);
    }
    EXPECT_EQ(GS::GetLiveHandleCount(), handles);
    EXPECT_EQ(GS::GetLivePtrCount(), pointers);
}

// The stream holds two 8-bit texts, two UTF-16 texts, then a bare count of -3. Each successful
// read hands out a new block that the test frees with BMKillPtr.
TEST(DataRecorderBadStreams, AllocatingTextReads)
{
    RecordLayout layout;
    layout.Text8("caf\xC3\xA9").Text8("").Text16(u"\u20AC1").Text16(u"").I32(-3);
    std::string bytes = layout.Bytes();
    CDataRecorder reader;
    reader.SetRecordType(RT_Memory);
    reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
    // Counted after the setup, so only the blocks handed out by the reads are measured.
    const Int64 pointers = GS::GetLivePtrCount();

    char* text = nullptr;
    ASSERT_TRUE(reader >> &text);
    EXPECT_STREQ(text, "caf\xC3\xA9");
    // The text's five bytes plus the terminating zero.
    EXPECT_EQ(BMGetPtrSize(text), 6);
    BMKillPtr(&text);
    ASSERT_TRUE(reader >> &text);  // an empty text is a block of its own too
    EXPECT_STREQ(text, "");
    BMKillPtr(&text);

    unsigned short* units = nullptr;
    ASSERT_TRUE(reader >> &units);
    EXPECT_EQ(GS::UniString(reinterpret_cast<const char16_t*>(units)), GS::UniString(u"\u20AC1"));
    // Two UTF-16 units plus a terminating unit, two bytes each.
    EXPECT_EQ(BMGetPtrSize(reinterpret_cast<GSPtr>(units)), 6);
    BMKillPtr(reinterpret_cast<GSPtr*>(&units));
    ASSERT_TRUE(reader >> &units);
    // An empty UTF-16 text still comes back as a block, holding only the terminator.
    EXPECT_EQ(units[0], 0);
    BMKillPtr(reinterpret_cast<GSPtr*>(&units));
    // A count below 1 reads as the empty text.
    ASSERT_TRUE(reader >> &text);
    EXPECT_STREQ(text, "");
    BMKillPtr(&text);

    // At the end nothing is handed out and the pointer keeps its value.
    char kept[] = "kept";
    // Points at a local array, so any write to the pointer by the failing read would show.
    char* unchanged = kept;
    EXPECT_FALSE(reader >> &unchanged);
    EXPECT_EQ(unchanged, kept);
    // Equal only if every block was freed and the failing read at the end allocated none.
    EXPECT_EQ(GS::GetLivePtrCount(), pointers);
}

TEST(DataRecorderBadStreams, TextsFromABigEndianSource)
{
    // The layout is built with true, and SetSwap below tells the reader that the source is
    // big-endian. Counts and UTF-16 units must both be swapped for the two texts to come back as
    // written.
    RecordLayout layout(true);
    layout.Text8("abc").Text16(u"\u00e9A");
    std::string bytes = layout.Bytes();
    CDataRecorder reader;
    reader.SetRecordType(RT_Memory);
    reader.SetSwap(GS::Big_Endian_Platform_Sign);
    reader.SetDataStream(bytes.data(), static_cast<unsigned>(bytes.size()));
    std::string text;
    GS::UniString unicode;
    ASSERT_TRUE((reader >> text) && (reader >> unicode));
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(unicode, GS::UniString(u"\u00e9A"));
}

}  // namespace
