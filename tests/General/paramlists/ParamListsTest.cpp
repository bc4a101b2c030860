// Library-part parameter lists: lookups, array elements, copies between lists, comparisons,
// bringing stored lists up to the library, and library indexes.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Host;

namespace {

// One record, its array value given as numbers or texts.
struct Rec {
    // One record as Make builds it. The name is copied up to 32 bytes, and type defaults to a real
    // number. For an array, numbers are used for numeric types and texts for CString and Title.
    // descriptions is copied raw.
    std::string name = {};
    API_AddParID type = APIParT_RealNum;
    bool array = false;
    // dim1 is the row count and dim2 the values per row; the array tests treat a dim2 of 0 as one
    // value per row.
    Int32 dim1 = 0, dim2 = 0;
    double number = 0.0;
    std::u16string text = {};
    std::vector<double> numbers = {};
    std::vector<std::u16string> texts = {};
    // Copied into the record's flags; TransferParameters and SetParamValue treat flagged records
    // differently.
    short flags = 0;
    short index = 0;
    std::u16string descriptions = {};  // the raw array-descriptions handle, zeros included
};

// Joins the strings, each followed by a zero unit. For example, {u"a", u"bc"} gives a,0,b,c,0: 5
// units, 10 bytes. An empty string adds a lone zero, and an empty vector gives a zero-size handle.
GSHandle TextHandle(const std::vector<std::u16string>& strings)
{
    std::u16string all;
    for (const auto& s : strings) {
        all += s;
        all.push_back(0);
    }
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(all.size() * 2), ALLOCATE_CLEAR, 0);
    // Nothing is copied for an empty vector; the handle then stays zero-sized.
    if (!all.empty())
        std::memcpy(*h, all.data(), all.size() * 2);
    return h;
}

// Builds a host record by value. A 32-byte name fills the field with no zero, which
// ANameFillingItsFieldIsReadWithoutItsMissingZero relies on. Any handles made here belong to
// whatever list the record is copied into.
API_AddParType Make(const Rec& r)
{
    API_AddParType p;
    std::memcpy(p.name, r.name.data(), std::min<std::size_t>(r.name.size(), 32));
    p.typeID = r.type;
    p.index = r.index;
    p.flags = r.flags;
    p.typeMod = r.array ? API_ParArray : API_ParSimple;
    p.dim1 = r.dim1;
    p.dim2 = r.dim2;
    if (r.array) {
        // Title arrays are stored as texts like CString arrays: zero-separated UTF-16 strings.
        if (r.type == APIParT_CString || r.type == APIParT_Title) {
            p.value.array = TextHandle(r.texts);
        } else {
            // The handle is sized from the given numbers, not dim1 x dim2. This lets tests build
            // arrays whose handle is shorter than their dimensions.
            p.value.array = BMAllocateHandle(static_cast<GSSize>(r.numbers.size() * sizeof(double)), ALLOCATE_CLEAR, 0);
            if (!r.numbers.empty())
                std::memcpy(*p.value.array, r.numbers.data(), r.numbers.size() * sizeof(double));
        }
        // A descriptions handle is made only when descriptions are given.
        if (!r.descriptions.empty()) {
            p.arrayDescriptions = BMAllocateHandle(static_cast<GSSize>(r.descriptions.size() * 2), ALLOCATE_CLEAR, 0);
            std::memcpy(*p.arrayDescriptions, r.descriptions.data(), r.descriptions.size() * 2);
        }
    } else if (r.type == APIParT_CString || r.type == APIParT_Title) {
        std::memcpy(p.value.uStr, r.text.data(), r.text.size() * 2);
    } else {
        // All other simple types, integers included, carry their value in value.real.
        p.value.real = r.number;
    }
    return p;
}

// A parameter list as the host hands it out, released with the host's call.
class List {
public:
    List() = default;
    // Allocates one cleared handle for all records and copies each Make result in bytewise. The
    // records' array and description handles then belong to this list and are released by the
    // destructor.
    explicit List(std::initializer_list<Rec> records)
    {
        handle = reinterpret_cast<API_AddParType**>(
            BMAllocateHandle(static_cast<GSSize>(records.size() * sizeof(API_AddParType)), ALLOCATE_CLEAR, 0));
        std::size_t i = 0;
        for (const Rec& r : records) {
            API_AddParType p = Make(r);
            std::memcpy(&(*handle)[i++], &p, sizeof p);
        }
    }
    // The fixture's handle count check relies on this also releasing every record's array and
    // description handles.
    ~List() { ACAPI_DisposeAddParHdl(&handle); }
    // Not copyable, because two List objects would dispose the same handle twice.
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    // No bounds check; callers index only records they built.
    API_AddParType& operator[](std::size_t i) { return (*handle)[i]; }

    // Public so tests can pass its address to calls that allocate or replace the list.
    API_AddParType** handle = nullptr;
};

// The count comes from the handle size, not the dimensions, so the result shows exactly what the
// handle holds; a null handle gives an empty vector.
std::vector<double> Numbers(const API_AddParType& p)
{
    if (p.value.array == nullptr)
        return {};
    auto count = static_cast<std::size_t>(BMGetHandleSize(p.value.array)) / sizeof(double);
    const auto* v = reinterpret_cast<const double*>(*p.value.array);
    return std::vector<double>(v, v + count);
}

// Returns the whole handle as UTF-16 units, zeros included. For example, "a\0b\0" gives 4 units,
// so tests can compare entry counts as well as text.
std::u16string Units(GSConstHandle h)
{
    if (h == nullptr)
        return {};
    auto count = static_cast<std::size_t>(BMGetHandleSize(h)) / 2;
    return std::u16string(reinterpret_cast<const char16_t*>(*h), count);
}

// Reads up to the first zero unit.
std::u16string Text(const GS::uchar_t* field)
{
    return std::u16string(reinterpret_cast<const char16_t*>(field));
}

// Every test must give back every handle it takes.
class ParamLists : public ::testing::Test {
protected:
    // Each test's handle balance is measured from here; LibraryParams calls this after building
    // its model.
    void SetUp() override { handlesBefore = GS::GetLiveHandleCount(); }
    void TearDown() override { EXPECT_EQ(GS::GetLiveHandleCount(), handlesBefore); }
    Int64 handlesBefore = 0;
};

// Shorthands for Rec: a real number, a CString text, and number or text arrays with explicit
// dimensions.
Rec Num(const char* name, double v)
{
    return Rec{.name = name, .number = v};
}
Rec Txt(const char* name, const char16_t* v)
{
    return Rec{.name = name, .type = APIParT_CString, .text = v};
}
Rec NumArray(const char* name, Int32 dim1, Int32 dim2, std::vector<double> v)
{
    return Rec{.name = name, .array = true, .dim1 = dim1, .dim2 = dim2, .numbers = std::move(v)};
}
Rec TxtArray(const char* name, Int32 dim1, Int32 dim2, std::vector<std::u16string> v)
{
    return Rec{.name = name, .type = APIParT_CString, .array = true, .dim1 = dim1, .dim2 = dim2, .texts = std::move(v)};
}

}  // namespace

TEST_F(ParamLists, LooksUpNamesInMemosAndBareLists)
{
    // "A" appears twice, at 0 and 2, so lookups show the first match wins; "c" is lowercase to
    // test case.
    List list{Num("A", 1), Num("B", 2), Num("A", 3), Num("c", 4)};
    API_ElementMemo memo;
    memo.params = list.handle;
    struct Case {
        const char* name;
        int count;
        int expected;
    } cases[] = {
        {"A", 4, 0},  {"B", 4, 1},   {"c", 4, 3},   {"C", 4, -1},  // exact case
        {"c", 3, -1},                                              // outside the first three
        {"B", 0, -1}, {"B", -2, -1}, {"c", 100, 3},                // a count beyond the list stays in it
        {"", 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UACPlus::GetParamIndex(c.name, memo, c.count), c.expected) << c.name << " " << c.count;

    // The bare-list overloads search the whole list; the const overload finds the same record.
    EXPECT_EQ(UACPlus::GetParamIndex("A", list.handle), 0);
    EXPECT_EQ(UACPlus::GetParamIndex("c", const_cast<const API_AddParType**>(list.handle)), 3);
    EXPECT_EQ(UACPlus::GetParamIndex("A", static_cast<API_AddParType**>(nullptr)), -1);
    List empty{};
    // A zero-size handle is a list with no records: nothing is found.
    empty.handle = reinterpret_cast<API_AddParType**>(BMAllocateHandle(0, ALLOCATE_CLEAR, 0));
    EXPECT_EQ(UACPlus::GetParamIndex("A", empty.handle), -1);
    API_ElementMemo none;
    // A memo never given a list finds nothing, whatever the count.
    EXPECT_EQ(UACPlus::GetParamIndex("A", none, 3), -1);
}

TEST_F(ParamLists, ANameFillingItsFieldIsReadWithoutItsMissingZero)
{
    // A host name has at most 31 bytes; a field full to the last byte is read no further and
    // matches no name (the sanitizer sees any read past it).
    std::string full = "abcdefghijklmnopqrstuvwxyz012345";  // 32 bytes, no zero in the field
    // Record 0's name fills its 32-byte field with no zero. Record 2 holds the same name cut to 31
    // bytes.
    List list{Num(full.c_str(), 1), Num("x", 2), Num(full.substr(0, 31).c_str(), 3)};
    API_ElementMemo memo;
    memo.params = list.handle;
    // Neither the full 32-character name nor a longer one matches, not even record 0, whose field
    // holds the same 32 bytes.
    for (const std::string& name : {full, full + "6"}) {
        EXPECT_EQ(UACPlus::GetParamIndex(name.c_str(), list.handle), -1);
        EXPECT_EQ(UACPlus::GetParamIndex(name.c_str(), memo, 3), -1);
    }
    // The 31-byte name fits with its zero and matches record 2.
    EXPECT_EQ(UACPlus::GetParamIndex(full.substr(0, 31).c_str(), memo, 3), 2);
    // The table form with a 32-byte entry that has no zero finds nothing either.
    char table[1][32];
    std::memcpy(table[0], full.data(), 32);
    int found = 0;
    UACPlus::GetParamIndexes(table, 1, &found, list.handle);
    EXPECT_EQ(found, -1);
}

TEST_F(ParamLists, FindsEachNameOnceInBothNameForms)
{
    List list{Num("A", 1), Num("B", 2), Num("A", 3), Num("C", 4)};
    GS::Array<GS::UniString> names;
    // "A" is asked for twice, and each list record is used at most once. Tracing the names: C
    // gives 3, A gives 0, the second A gives 2, the empty name and "missing" give -1, and B gives
    // 1. The results are appended after the existing 42.
    for (const char* n : {"C", "A", "A", "", "missing", "B"})
        names.Push(GS::UniString(n));
    GS::Array<int> indexes;
    indexes.Push(42);  // what the caller had stays in its place
    UACPlus::GetParamIndexes(names, indexes, list.handle);
    std::vector<int> got;
    for (UIndex i = 0; i < indexes.GetSize(); ++i)
        got.push_back(indexes[i]);
    // The second "A" pairs with the second parameter of that name.
    EXPECT_EQ(got, (std::vector<int>{42, 3, 0, 2, -1, -1, 1}));

    // In the table form each slot is overwritten. The first B gets 1, the second B gets -1 because
    // the list has only one B, A gets 0 and zz gets -1.
    char table[4][32] = {"B", "B", "A", "zz"};
    int found[4] = {7, 7, 7, 7};
    UACPlus::GetParamIndexes(table, 4, found, list.handle);
    EXPECT_EQ(std::vector<int>(found, found + 4), (std::vector<int>{1, -1, 0, -1}));

    // No list: every slot is -1.
    int none[2] = {5, 5};
    // With no list, each of the first count slots is set to -1.
    UACPlus::GetParamIndexes(table, 2, none, nullptr);
    EXPECT_EQ(std::vector<int>(none, none + 2), (std::vector<int>{-1, -1}));
}

TEST_F(ParamLists, ReadsArrayElementsInsideTheArrayOnly)
{
    // Element (i, j) is read at i * dim2 + j. For "n" (2 x 3), (1, 2) is position 5, which holds
    // 6. For "one", with dim2 0, (2, 0) is position 2, which holds 9. "short" claims 3 x 2 but
    // holds only two numbers.
    List list{NumArray("n", 2, 3, {1, 2, 3, 4, 5, 6}), NumArray("one", 3, 0, {7, 8, 9}),
              TxtArray("t", 2, 2, {u"a", u"bc", u"", u"d"}), NumArray("short", 3, 2, {1, 2})};
    struct Case {
        int par, i, j;
        double expected;
    } reals[] = {
        {0, 0, 0, 1}, {0, 0, 2, 3},  {0, 1, 0, 4}, {0, 1, 2, 6}, {1, 2, 0, 9},  // dimension 2 of 0 is one value per row
        {0, 0, 3, 0}, {0, -1, 0, 0}, {0, 2, 0, 0}, {3, 2, 1, 0},  // past a handle shorter than its dimensions
    };
    for (const Case& c : reals)
        EXPECT_EQ(UACPlus::GetDimReal(&list[static_cast<std::size_t>(c.par)], c.i, c.j), c.expected)
            << c.par << " " << c.i << " " << c.j;

    struct TextCase {
        int i, j;
        std::u16string expected;
    } texts[] = {{0, 0, u"a"}, {0, 1, u"bc"}, {1, 0, u""}, {1, 1, u"d"}, {2, 0, u""}, {0, 2, u""}, {-1, 0, u""}};
    for (const TextCase& c : texts) {
        // Pre-filled with "xx" so an empty result shows the buffer was overwritten, not left as it
        // was.
        unsigned short out[256] = {'x', 'x', 0};
        UACPlus::GetDimText(&list[2], c.i, c.j, out);
        EXPECT_EQ(Text(reinterpret_cast<GS::uchar_t*>(out)), c.expected) << c.i << " " << c.j;
    }

    GS::PagedArray<GS::UniString, 8> out;
    out.Push(GS::UniString("kept"));
    // Appends all dim1 x dim2 strings after what out already holds: 1 + 4 = 5 entries, so the
    // second string "bc" lands at index 2.
    UACPlus::GetParamArray(&list[2], out);
    ASSERT_EQ(out.GetSize(), 5u);
    EXPECT_EQ(out[0], GS::UniString("kept"));
    EXPECT_EQ(out[2], GS::UniString("bc"));
    EXPECT_EQ(out[4], GS::UniString("d"));
}

TEST_F(ParamLists, ATextArrayShorterThanItsDimensionsReadsEmptyStringsPastItsEnd)
{
    // Two strings for a 3 x 1 array, the last without its zero.
    List list{TxtArray("t", 3, 1, {u"a"})};
    // The array handle is replaced by raw units a,b,0,c,d: two strings, the last with no zero, for
    // a 3 x 1 array.
    BMKillHandle(&list[0].value.array);
    std::u16string raw = u"ab";
    raw.push_back(0);
    raw += u"cd";
    BMPtrToHandle(reinterpret_cast<const char*>(raw.data()), &list[0].value.array, static_cast<GSSize>(raw.size() * 2));
    unsigned short out[256];
    // The second string is read up to the handle's end even without its zero.
    UACPlus::GetDimText(&list[0], 1, 0, out);
    EXPECT_EQ(Text(reinterpret_cast<GS::uchar_t*>(out)), u"cd");
    // The third element lies past the handle's end and reads as empty.
    UACPlus::GetDimText(&list[0], 2, 0, out);
    EXPECT_EQ(Text(reinterpret_cast<GS::uchar_t*>(out)), u"");
    GS::PagedArray<GS::UniString, 8> strings;
    // GetParamArray still gives dim1 x dim2 = 3 strings, the missing one empty.
    UACPlus::GetParamArray(&list[0], strings);
    ASSERT_EQ(strings.GetSize(), 3u);
    EXPECT_EQ(strings[2], GS::UniString());

    // A string longer than the host's text is cut to fit a 256-unit buffer.
    List longText{TxtArray("t", 1, 1, {std::u16string(400, u'x')})};
    unsigned short buffer[256];
    // A 400-unit string is cut to 255 units, leaving room for the zero in a 256-unit buffer.
    UACPlus::GetDimText(&longText[0], 0, 0, buffer);
    EXPECT_EQ(Text(reinterpret_cast<GS::uchar_t*>(buffer)).size(), 255u);
}

TEST_F(ParamLists, DeepCopiesAList)
{
    List src{NumArray("n", 1, 2, {1, 2}), Txt("t", u"hello")};
    src[0].arrayDescriptions = TextHandle({u"d1", u"d2"});
    List copy;
    // copy.handle starts null; the call allocates a new list and new array and description handles
    // for it.
    UACPlus::BMAddParHandleToAddParHandle(src.handle, &copy.handle);
    ASSERT_NE(copy.handle, nullptr);
    EXPECT_NE(copy[0].value.array, src[0].value.array);
    EXPECT_NE(copy[0].arrayDescriptions, src[0].arrayDescriptions);
    EXPECT_EQ(Numbers(copy[0]), (std::vector<double>{1, 2}));
    EXPECT_EQ(Units(copy[0].arrayDescriptions), Units(src[0].arrayDescriptions));
    EXPECT_EQ(Text(copy[1].value.uStr), u"hello");
    // Both lists are released on their own (the fixture checks every handle went back).
}

TEST_F(ParamLists, TransfersValuesToSameNamedParameters)
{
    // Values go to the destination record of the same name and type. "onlySrc" has no match, and
    // "kind" is text in the source but a number in the destination.
    List src{Num("a", 1.0),
             Txt("s", u"new"),
             Num("same", 2.0),
             NumArray("arr", 1, 2, {5, 6}),
             Rec{.name = "hidden", .number = 9, .flags = 0x80},
             Rec{.name = "title", .type = APIParT_Title},
             Num("onlySrc", 3),
             Txt("kind", u"x")};
    List dst{Num("a", 0.0),         Txt("s", u"old"),
             Num("same", 2.000001), NumArray("arr", 1, 1, {0}),
             Num("hidden", 0),      Rec{.name = "title", .type = APIParT_Title},
             Num("kind", 4)};

    // The third argument admits flagged records and the fourth arrays; here both are off.
    EXPECT_TRUE(UACPlus::TransferParameters(src.handle, dst.handle, false, false));
    EXPECT_EQ(dst[0].value.real, 1.0);
    EXPECT_EQ(Text(dst[1].value.uStr), u"new");
    // 2.0 against 2.000001 counts as equal, so the destination keeps its own value and this record
    // is no change.
    EXPECT_EQ(dst[2].value.real, 2.000001);                // within the tolerance: left alone
    EXPECT_EQ(Numbers(dst[3]), (std::vector<double>{0}));  // arrays not asked for
    EXPECT_EQ(dst[4].value.real, 0);                       // flagged not asked for
    EXPECT_EQ(dst[6].value.real, 4);                       // other type

    // Nothing left to change: false; with flagged and arrays included the array is copied
    // but only the flagged number counts as a change.
    EXPECT_FALSE(UACPlus::TransferParameters(src.handle, dst.handle, false, false));
    // With both on, the flagged 9 is copied and counts as a change; the array is copied with its
    // dimensions.
    EXPECT_TRUE(UACPlus::TransferParameters(src.handle, dst.handle, true, true));
    EXPECT_EQ(dst[4].value.real, 9);
    EXPECT_EQ(Numbers(dst[3]), (std::vector<double>{5, 6}));
    EXPECT_EQ(dst[3].dim2, 2);
}

TEST_F(ParamLists, ACopiedArrayAloneIsNotAChange)
{
    // The source array is 2 x 1 against the destination's 1 x 1, and "x" has no match in the
    // destination.
    List src{NumArray("arr", 2, 1, {1, 2}), Num("x", 1)};
    List dst{NumArray("arr", 1, 1, {0})};
    // The array is copied, dimensions included, yet the call returns false: a copied array is not
    // counted as a change.
    EXPECT_FALSE(UACPlus::TransferParameters(src.handle, dst.handle, false, true));
    EXPECT_EQ(Numbers(dst[0]), (std::vector<double>{1, 2}));
    EXPECT_EQ(dst[0].dim1, 2);
    // A null source list returns false.
    EXPECT_FALSE(UACPlus::TransferParameters(nullptr, dst.handle, true, true));
}

TEST_F(ParamLists, SetsOneValueFromAnother)
{
    List list{Num("a", 1),
              Num("b", 2),
              Txt("t", u"x"),
              Txt("u", u"y"),
              NumArray("arr", 1, 2, {1, 2}),
              NumArray("arr2", 2, 1, {7, 8}),
              Rec{.name = "i", .type = APIParT_Integer, .number = 3}};
    // Flags and a value description are given to "b" to see what SetParamValue carries over.
    list[1].flags = 0x40;
    list[1].valueDescription[0] = u'v';
    // With the last argument false, the value and its description are copied, and the
    // destination's flags are cleared to 0.
    UACPlus::SetParamValue(&list[0], &list[1], false);
    EXPECT_EQ(list[0].value.real, 2);
    EXPECT_EQ(list[0].flags, 0);
    EXPECT_EQ(Text(list[0].valueDescription), u"v");
    // An integer source does not go to a real-number destination: a type mismatch leaves the value
    // as it was.
    UACPlus::SetParamValue(&list[0], &list[6], true);  // other type: nothing
    EXPECT_EQ(list[0].value.real, 2);
    // With the last argument true, the source's flags are copied as well.
    UACPlus::SetParamValue(&list[0], &list[1], true);
    EXPECT_EQ(list[0].flags, 0x40);
    UACPlus::SetParamValue(&list[2], &list[3], false);
    EXPECT_EQ(Text(list[2].value.uStr), u"y");
    // Copying one array to another gives the destination a new handle holding 7, 8 and the
    // source's 2 x 1 dimensions.
    UACPlus::SetParamValue(&list[4], &list[5], false);
    EXPECT_EQ(Numbers(list[4]), (std::vector<double>{7, 8}));
    EXPECT_EQ(list[4].dim1, 2);
    EXPECT_EQ(list[4].dim2, 1);
    EXPECT_NE(list[4].value.array, list[5].value.array);
    // A single value never lands on an array's handle (nor the other way round).
    List arr{NumArray("arr", 1, 1, {5})};
    UACPlus::SetParamValue(&arr[0], &list[0], false);
    EXPECT_EQ(Numbers(arr[0]), (std::vector<double>{5}));
    UACPlus::SetParamValue(&list[0], &arr[0], false);
    EXPECT_EQ(list[0].value.real, 2);
}

TEST_F(ParamLists, SetsAValueIntoTheListByName)
{
    // "a" appears at 0 and 2; "sep" and "mat" are types whose value is matched but never copied.
    List list{Num("a", 0),
              Num("b", 0),
              Num("a", 0),
              Txt("t", u"old"),
              Rec{.name = "sep", .type = APIParT_Separator},
              Rec{.name = "mat", .type = APIParT_BuildingMaterial, .number = 1}};
    struct Case {
        Rec src;
        int start;
        int expected;
    } cases[] = {
        {Num("a", 5), 0, 0},
        {Num("a", 6), 1, 2},      // from `start` on
        {Num("b", 1), 2, -1},     // before `start`
        {Txt("a", u"x"), 0, -1},  // other type
        {Txt("t", u"new"), 0, 3},
        {Num("none", 1), 0, -1},
        {Rec{.name = "sep", .type = APIParT_Separator, .number = 7}, 0, 4},         // matched, nothing copied
        {Rec{.name = "mat", .type = APIParT_BuildingMaterial, .number = 9}, 0, 5},  // matched, nothing copied
    };
    for (const Case& c : cases) {
        API_AddParType src = Make(c.src);
        EXPECT_EQ(UACPlus::SetParamValToParams(list.handle, &src, c.start), c.expected) << c.src.name;
    }
    EXPECT_EQ(list[0].value.real, 5);
    EXPECT_EQ(list[2].value.real, 6);
    EXPECT_EQ(Text(list[3].value.uStr), u"new");
    EXPECT_EQ(list[4].value.real, 0);
    EXPECT_EQ(list[5].value.real, 1);
}

TEST_F(ParamLists, FitsCopiedArraysToTheDestinationsRows)
{
    // Rows of 3 into rows of 2: the first two of each row; rows of 1 into rows of 3: the rest
    // of each row zero (numbers) or empty (texts).
    List list{NumArray("n", 1, 2, {0, 0}), NumArray("m", 1, 3, {0, 0, 0}), TxtArray("t", 1, 2, {u"", u""}),
              TxtArray("u", 1, 3, {u"", u"", u""})};
    List source{NumArray("n", 2, 3, {1, 2, 3, 4, 5, 6}), NumArray("m", 2, 1, {7, 8}),
                TxtArray("t", 2, 3, {u"a", u"b", u"c", u"d", u"e", u"f"}), TxtArray("u", 2, 1, {u"x", u"y"})};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(UACPlus::SetParamValToParams(list.handle, &source[i], 0), static_cast<int>(i));
    // "n" 2 x 3 into rows of 2: rows (1,2,3) and (4,5,6) give 1,2,4,5, and the result is 2 x 2.
    EXPECT_EQ(Numbers(list[0]), (std::vector<double>{1, 2, 4, 5}));
    EXPECT_EQ(list[0].dim1, 2);
    EXPECT_EQ(list[0].dim2, 2);
    // The destination also gets four empty description entries, one per element.
    EXPECT_EQ(Units(list[0].arrayDescriptions), std::u16string(4, u'\0'));
    // "m" 2 x 1 into rows of 3: 7 and 8 each followed by two zeros.
    EXPECT_EQ(Numbers(list[1]), (std::vector<double>{7, 0, 0, 8, 0, 0}));
    EXPECT_EQ(Units(list[2].value.array), std::u16string(u"a\0b\0d\0e\0", 8));
    EXPECT_EQ(list[2].dim1, 2);
    // Each "u" row of 1 becomes x or y followed by two empty strings, each just a zero unit.
    EXPECT_EQ(Units(list[3].value.array), std::u16string(u"x\0\0\0y\0\0\0", 8));

    // A source handle shorter than its dimensions gives what it has, zeros after.
    List shortSource{NumArray("n", 3, 3, {1, 2, 3, 4})};
    EXPECT_EQ(UACPlus::SetParamValToParams(list.handle, &shortSource[0], 0), 0);
    // The 3 x 3 source holds only 1,2,3,4, so its rows read (1,2,3), (4,0,0), (0,0,0); the first
    // two of each give 1,2,4,0,0,0.
    EXPECT_EQ(Numbers(list[0]), (std::vector<double>{1, 2, 4, 0, 0, 0}));
}

TEST_F(ParamLists, ComparesListsRecordByRecord)
{
    // Every record has dim1 1, so the cases vary only index, type, simple or array kind, dim2 and
    // name.
    auto rec = [](const char* name, short index, API_AddParID type, bool array, Int32 dim2) {
        return Rec{.name = name, .type = type, .array = array, .dim1 = 1, .dim2 = dim2, .index = index};
    };
    List a{rec("a", 1, APIParT_Length, false, 0), rec("b", 2, APIParT_RealNum, true, 2)};
    struct Case {
        const char* what;
        Rec first, second;
        bool same;
    } cases[] = {
        {"same", rec("a", 1, APIParT_Length, false, 0), rec("b", 2, APIParT_RealNum, true, 2), true},
        {"index", rec("a", 9, APIParT_Length, false, 0), rec("b", 2, APIParT_RealNum, true, 2), false},
        {"type", rec("a", 1, APIParT_RealNum, false, 0), rec("b", 2, APIParT_RealNum, true, 2), false},
        {"kind", rec("a", 1, APIParT_Length, true, 0), rec("b", 2, APIParT_RealNum, true, 2), false},
        {"dim2", rec("a", 1, APIParT_Length, false, 0), rec("b", 2, APIParT_RealNum, true, 3), false},
        {"name", rec("A", 1, APIParT_Length, false, 0), rec("b", 2, APIParT_RealNum, true, 2), false},
    };
    for (const Case& c : cases) {
        List b{c.first, c.second};
        EXPECT_EQ(UACPlus::IsSameAddParams(a.handle, b.handle), c.same) << c.what;
    }
    List shorter{rec("a", 1, APIParT_Length, false, 0)};
    // A list with fewer records is not the same.
    EXPECT_FALSE(UACPlus::IsSameAddParams(a.handle, shorter.handle));
    // Two null lists count as the same.
    EXPECT_TRUE(UACPlus::IsSameAddParams(nullptr, nullptr));
}

TEST_F(ParamLists, ComparesValues)
{
    List list{Num("a", 1.0),
              Num("b", 1.000009),
              Num("c", 1.00002),
              Txt("s", u"x"),
              Txt("t", u"X"),
              Txt("u", u"x"),
              NumArray("r2", 2, 2, {1, 2, 3, 4}),
              NumArray("r3", 2, 3, {1, 2, 99, 3, 4, 99}),
              NumArray("r3b", 2, 3, {1, 2, 99, 3, 5, 99}),
              NumArray("d1", 3, 2, {1, 2, 3, 4, 5, 6}),
              TxtArray("ta", 1, 2, {u"p", u"q"}),
              TxtArray("tb", 1, 2, {u"p", u"Q"}),
              NumArray("shortHandle", 2, 2, {1, 2})};
    struct Case {
        int a, b;
        bool allowOtherRowLength;
        bool same;
    } cases[] = {
        {0, 1, false, true},   {0, 2, false, false},   {3, 5, false, true},   {3, 4, false, false},
        {6, 7, false, false},                        // other row length not allowed
        {6, 7, true, true},                          // only the first two of each row compared
        {6, 8, true, false},   {6, 9, true, false},  // other dimension 1
        {10, 10, false, true}, {10, 11, false, false}, {6, 12, false, false},  // a handle missing elements is not the same
        {0, 6, true, false},                                                   // single against array
    };
    for (const Case& c : cases)
        EXPECT_EQ(UACPlus::IsSameParamValue(&list[static_cast<std::size_t>(c.a)], &list[static_cast<std::size_t>(c.b)],
                                            c.allowOtherRowLength),
                  c.same)
            << c.a << " " << c.b << " " << c.allowOtherRowLength;
}

TEST_F(ParamLists, GivesNumberArraysOneDescriptionPerElement)
{
    List list{Rec{.name = "ok",
                  .array = true,
                  .dim1 = 2,
                  .dim2 = 1,
                  .numbers = {1, 2},
                  .descriptions = std::u16string(u"a\0b\0", 4)},
              Rec{.name = "few",
                  .array = true,
                  .dim1 = 2,
                  .dim2 = 2,
                  .numbers = {1, 2, 3, 4},
                  .descriptions = std::u16string(u"a\0", 2)},
              Rec{.name = "none", .array = true, .dim1 = 3, .dim2 = 0, .numbers = {1, 2, 3}},
              Rec{.name = "oneDim",
                  .array = true,
                  .dim1 = 2,
                  .dim2 = 0,
                  .numbers = {1, 2},
                  .descriptions = std::u16string(u"a\0b\0", 4)},
              Rec{.name = "text",
                  .type = APIParT_CString,
                  .array = true,
                  .dim1 = 2,
                  .dim2 = 1,
                  .texts = {u"x", u"y"},
                  .descriptions = std::u16string(u"a\0", 2)}};
    // Passed by address so the call can reach and replace each record's descriptions. For number
    // arrays it keeps a handle with one zero-terminated entry per element (dim1 x dim2, a dim2 of
    // 0 counting as one), and otherwise gives that many empty entries.
    UACPlus::FixArrayDescriptions(&list.handle);
    EXPECT_EQ(Units(list[0].arrayDescriptions), std::u16string(u"a\0b\0", 4));
    // "few" is 2 x 2 with one entry, so it gets four empty entries.
    EXPECT_EQ(Units(list[1].arrayDescriptions), std::u16string(4, u'\0'));
    // "none" is 3 x 0 with no handle: three elements, three empty entries.
    EXPECT_EQ(Units(list[2].arrayDescriptions), std::u16string(3, u'\0'));
    EXPECT_EQ(Units(list[3].arrayDescriptions), std::u16string(u"a\0b\0", 4));
    EXPECT_EQ(Units(list[4].arrayDescriptions), std::u16string(u"a", 1) + u'\0');  // texts are left alone
}

TEST_F(ParamLists, MapsElementTypesToLibraryParts)
{
    struct Case {
        API_ElemTypeID type;
        Int32 libType;
        bool hasParameters;
    } cases[] = {
        {API_WallID, 0, false}, {API_WindowID, 2, true}, {API_DoorID, 3, true}, {API_ObjectID, 4, true},
        {API_LampID, 5, true},  {API_SlabID, 0, false},  {API_ZoneID, 6, true}, {API_HotspotID, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UACPlus::GetLibType(c.type), c.libType) << c.type;
        EXPECT_EQ(UACPlus::HasParameters(c.type), c.hasParameters) << c.type;
    }
    API_Element e;
    e.window.openingBase.libInd = 11;
    e.door.openingBase.libInd = 12;
    e.object.libInd = 13;
    e.lamp.libInd = 14;
    e.zone.libInd = 15;
    struct IndexCase {
        API_ElemTypeID type;
        Int32 index;
    } indexes[] = {{API_WindowID, 11}, {API_DoorID, 12}, {API_ObjectID, 13},
                   {API_LampID, 14},   {API_ZoneID, 15}, {API_WallID, -1}};
    // Only header.type changes between cases. GetLibraryIndex reads libInd from that type's
    // member, and gives -1 for a type without one.
    for (const IndexCase& c : indexes) {
        e.header.type = c.type;
        EXPECT_EQ(UACPlus::GetLibraryIndex(e), c.index) << c.type;
    }
}

// ---- Against the library of the open project ----------------------------------------------

namespace {

// One library-side parameter; the description becomes the uDescname that FillDescription and
// UpdateParamsToActualLibrary write into lists.
Parameter LibParam(const char* name, int type, const char* description, double number = 0.0)
{
    Parameter p;
    p.name = name;
    p.type = type;
    p.description = description;
    p.number = number;
    return p;
}

class LibraryParams : public ParamLists {
protected:
    // Part 3 has "A" (Width, 1.0), "B" (Depth, 2.0) and the text "title". The base SetUp runs last
    // so the handle count is taken after the model exists.
    void SetUp() override
    {
        ProjectDriver::NewProject();
        LibraryPart part;
        part.index = 3;
        part.name = "Report Table";
        part.unId = "{11111111-2222-3333-4444-555555555555}-{66666666-7777-8888-9999-000000000000}";
        part.parameters = {LibParam("A", LengthParameter, "Width", 1.0), LibParam("B", LengthParameter, "Depth", 2.0),
                           LibParam("title", TextParameter, "Title")};
        ProjectDriver::Model().libraryParts.push_back(part);
        ParamLists::SetUp();
    }
    void TearDown() override
    {
        // The handle check runs before NewProject clears the model.
        ParamLists::TearDown();
        ProjectDriver::NewProject();
    }
};

}  // namespace

TEST_F(LibraryParams, CountsAndDescribesTheParts)
{
    // Part 3 has three parameters; an unknown part gives -1.
    EXPECT_EQ(UACPlus::GetParamsNum(3), 3);
    EXPECT_EQ(UACPlus::GetParamsNum(99), -1);

    GS::UniString name("Report Table");
    // The name must match in full: a prefix, a 300-unit name and a null pointer each give 0.
    EXPECT_EQ(UACPlus::GetLibraryIndex(&name), 3);
    GS::UniString other("Report");
    EXPECT_EQ(UACPlus::GetLibraryIndex(&other), 0);
    GS::UniString tooLong(std::u16string(300, u'R'));
    EXPECT_EQ(UACPlus::GetLibraryIndex(&tooLong), 0);
    EXPECT_EQ(UACPlus::GetLibraryIndex(static_cast<GS::UniString*>(nullptr)), 0);

    // A list of two gets the first two descriptions; nothing is written past it.
    List stored{Num("A", 5), Num("B", 6)};
    // Descriptions are written by position, only as far as the list reaches: Width and Depth,
    // never Title.
    UACPlus::FillDescription(3, stored.handle);
    EXPECT_EQ(Text(stored[0].uDescname), u"Width");
    EXPECT_EQ(Text(stored[1].uDescname), u"Depth");
    UACPlus::FillDescription(99, stored.handle);  // no such part: as it was
    EXPECT_EQ(Text(stored[1].uDescname), u"Depth");
}

TEST_F(LibraryParams, BringsAStoredListUpToTheLibrary)
{
    // The same list: the values stay, the descriptions come from the library.
    API_AddParType** same = nullptr;
    // Fetches the library's own list, which already matches part 3; the test then changes one
    // value and one description.
    ASSERT_EQ(ACAPI_LibraryPart_GetParams(3, nullptr, nullptr, nullptr, &same), NoError);
    (*same)[0].value.real = 42;
    (*same)[0].uDescname[0] = u'?';
    API_AddParType** before = same;
    // For a list that already matches, the handle stays the same and the value 42 is kept; only
    // the description is rewritten from the library.
    UACPlus::UpdateParamsToActualLibrary(3, &same, false);
    EXPECT_EQ(same, before);
    EXPECT_EQ((*same)[0].value.real, 42);
    EXPECT_EQ(Text((*same)[0].uDescname), u"Width");
    ACAPI_DisposeAddParHdl(&same);

    // An older list: the library's list with the stored values of the names it still has.
    List old{Num("gone", 1), Num("B", 7), Txt("title", u"Mine")};
    // Num gives a real number, but the library's "B" is a length; the types are made to match so
    // the stored 7 is kept.
    old[1].typeID = APIParT_Length;
    // The result has the library's order and count: A gets the library's 1.0, B keeps the stored
    // 7, title keeps "Mine", and "gone" is dropped.
    UACPlus::UpdateParamsToActualLibrary(3, &old.handle, false);
    ASSERT_EQ(UACPlus::GetParamsNum(3), 3);
    ASSERT_EQ(BMGetHandleSize(reinterpret_cast<GSHandle>(old.handle)), GSSize(3 * sizeof(API_AddParType)));
    EXPECT_EQ(old[0].value.real, 1.0);
    EXPECT_EQ(old[1].value.real, 7.0);
    EXPECT_EQ(Text(old[2].value.uStr), u"Mine");

    // An empty list is replaced; an unknown part leaves the list as it was.
    List none;
    // A null list is replaced by the library's list, so "title" is found at its library position.
    UACPlus::UpdateParamsToActualLibrary(3, &none.handle, false);
    EXPECT_EQ(UACPlus::GetParamIndex("title", none.handle), 2);
    List kept{Num("x", 1)};
    API_AddParType** keptHandle = kept.handle;
    // For an unknown part the call leaves even the handle as it was.
    UACPlus::UpdateParamsToActualLibrary(99, &kept.handle, false);
    EXPECT_EQ(kept.handle, keptHandle);
}

TEST_F(LibraryParams, SkipsStoredArraysWhenAsked)
{
    LibraryPart& part = ProjectDriver::Model().libraryParts.back();
    Parameter arr = LibParam("arr", RealParameter, "Values");
    arr.isArray = true;
    arr.dim1 = 1;
    arr.dim2 = 2;
    arr.numbers = {0, 0};
    // "arr" is appended as the part's fourth parameter, hence index 3 after the update.
    part.parameters.push_back(arr);
    for (bool skip : {false, true}) {
        List old{NumArray("arr", 1, 2, {3, 4})};
        // The last argument set to false keeps the stored {3, 4}; set to true it takes the
        // library's {0, 0}.
        UACPlus::UpdateParamsToActualLibrary(3, &old.handle, skip);
        int at = UACPlus::GetParamIndex("arr", old.handle);
        ASSERT_EQ(at, 3);
        EXPECT_EQ(Numbers(old[3]), skip ? (std::vector<double>{0, 0}) : (std::vector<double>{3, 4})) << skip;
    }
}
