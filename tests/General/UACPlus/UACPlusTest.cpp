// The host-API helpers: parameter lookup and array values in parameter lists, forced memo
// changes past locked layers and elements, the project information and text conversions.
#include "UACPlus.hpp"

#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>

using namespace Host;

namespace {

const std::filesystem::path examplePath = std::filesystem::path(ZELVANA_SOURCE_DIR) / "examples" / "lca-house.json";

// A parameter list as the host hands it out.
class ParamList {
public:
    // Allocates a zero-filled handle sized for all records, copies them in order and points
    // memo.params at it, giving the helpers a parameter list laid out as the host hands it out.
    explicit ParamList(std::initializer_list<API_AddParType> records)
    {
        handle = reinterpret_cast<API_AddParType**>(
            BMAllocateHandle(static_cast<GSSize>(records.size() * sizeof(API_AddParType)), ALLOCATE_CLEAR, 0));
        std::size_t i = 0;
        for (const API_AddParType& r : records)
            std::memcpy(&(*handle)[i++], &r, sizeof r);
        memo.params = handle;
    }
    ~ParamList()
    {
        if (handle != nullptr)
            ACAPI_DisposeAddParHdl(&handle);
    }
    API_AddParType& operator[](std::size_t i) { return (*handle)[i]; }

    API_AddParType** handle = nullptr;
    API_ElementMemo memo;
};

// strncpy fills the name field up to its size, so a name as long as the field is stored with no
// terminating zero. dim2 is the row length the array helpers use when their own row-length
// argument is 0.
API_AddParType Param(const char* name, API_AddParID type = APIParT_RealNum, bool array = false, Int32 dim2 = 0)
{
    API_AddParType p;
    std::strncpy(p.name, name, sizeof p.name);
    p.typeID = type;
    p.typeMod = array ? API_ParArray : API_ParSimple;
    p.dim2 = dim2;
    return p;
}

// The element count is the handle's byte size divided by sizeof(double): a 40-byte handle yields
// five numbers.
std::vector<double> Numbers(const API_AddParType& p)
{
    auto count = static_cast<std::size_t>(BMGetHandleSize(p.value.array)) / sizeof(double);
    const auto* values = reinterpret_cast<const double*>(*p.value.array);
    return std::vector<double>(values, values + count);
}

// Counted in UTF-16 units, so the zero units that end each text are part of the result.
std::u16string Units(const API_AddParType& p)
{
    auto count = static_cast<std::size_t>(BMGetHandleSize(p.value.array)) / sizeof(char16_t);
    const auto* units = reinterpret_cast<const char16_t*>(*p.value.array);
    return std::u16string(units, count);
}

template <typename T>
GS::PagedArray<T, 8> Values(std::initializer_list<T> values)
{
    GS::PagedArray<T, 8> out;
    for (const T& v : values)
        out.Push(v);
    return out;
}

}  // namespace

TEST(UACPlus, FindsTheFirstParameterOfAName)
{
    char full[33] = "abcdefghijklmnopqrstuvwxyz012345";  // fills the name field, no zero
    API_AddParType exact = Param("x");
    std::memcpy(exact.name, full, sizeof exact.name);
    ParamList list({Param("A"), Param("b"), Param("b"), exact});
    // Of the two records named b, the first one (index 1) is returned.
    EXPECT_EQ(UACPlus::GetParamIndex("b", list.memo), 1);
    EXPECT_EQ(UACPlus::GetParamIndex("A", list.memo), 0);
    EXPECT_EQ(UACPlus::GetParamIndex("a", list.memo), -1);  // names are compared exactly
    EXPECT_EQ(UACPlus::GetParamIndex("", list.memo), -1);
    EXPECT_EQ(UACPlus::GetParamIndex(full, list.memo), -1);  // longer than any name can be
    // The stored name's first 31 characters do not match it, so a prefix is not taken for the
    // whole name.
    EXPECT_EQ(UACPlus::GetParamIndex("abcdefghijklmnopqrstuvwxyz01234", list.memo), -1);

    // A memo made by its constructor and a list with no records both give -1.
    API_ElementMemo none;
    EXPECT_EQ(UACPlus::GetParamIndex("A", none), -1);
    ParamList empty({});
    EXPECT_EQ(UACPlus::GetParamIndex("A", empty.memo), -1);
}

TEST(UACPlus, WritesNumberArraysRowByRow)
{
    ParamList list({Param("grid", APIParT_RealNum, true, 2), Param("line", APIParT_Length, true, 0),
                    Param("padded", APIParT_RealNum, true, 3)});
    auto five = Values<double>({1, 2, 3, 4, 5});
    // Row length 2 comes from the record: five values make two full rows, so dim1 is 2, yet all
    // five values are stored.
    UACPlus::SetParamArray(&list[0], five, 0, 0);
    EXPECT_EQ(list[0].dim1, 2);
    EXPECT_EQ(list[0].dim2, 2);
    EXPECT_EQ(Numbers(list[0]), (std::vector<double>{1, 2, 3, 4, 5}));  // the fifth past the full rows

    // A one-dimensional array (dimension 2 is 0) holds one value per row.
    auto three = Values<double>({7, 8, 9});
    UACPlus::SetParamArray(&list[1], three, 0, 0);
    EXPECT_EQ(list[1].dim1, 3);
    EXPECT_EQ(list[1].dim2, 0);
    EXPECT_EQ(Numbers(list[1]), (std::vector<double>{7, 8, 9}));

    // The caller's row length wins; padding adds zero units for rows shorter than it.
    auto four = Values<double>({1, 2, 3, 4});
    // Third argument 0 keeps the record's row length of 3; four values make one full row (dim1 1),
    // and the handle holds six numbers, the last two zero.
    UACPlus::SetParamArray(&list[2], four, 0, 2);
    EXPECT_EQ(list[2].dim2, 3);
    EXPECT_EQ(list[2].dim1, 1);
    EXPECT_EQ(Numbers(list[2]), (std::vector<double>{1, 2, 3, 4, 0, 0}));
    // A third argument of 4 becomes the row length, giving one row of four and no padding.
    UACPlus::SetParamArray(&list[2], four, 4, -1);  // a negative row length pads nothing
    EXPECT_EQ(list[2].dim2, 4);
    EXPECT_EQ(list[2].dim1, 1);
    EXPECT_EQ(Numbers(list[2]).size(), 4u);
}

TEST(UACPlus, WritesTextArraysBackToBack)
{
    ParamList list({Param("names", APIParT_CString, true, 0)});
    auto texts = Values<GS::UniString>({"ab", ""});
    // Each text is followed by one zero unit and dim1 counts the texts, so {"ab", ""} gives a, b,
    // 0, 0.
    UACPlus::SetParamArray(&list[0], texts, 0, 0);
    EXPECT_EQ(Units(list[0]), std::u16string(u"ab\0\0", 4));
    EXPECT_EQ(list[0].dim1, 2);

    auto wide = Values<GS::UniString>({GS::UniString(u"\u00E4\U0001F600"), "z"});
    // The emoji takes two UTF-16 units, so there are six units in all; the third argument sets
    // dim2 to 2, and the two texts fill one row.
    UACPlus::SetParamArray(&list[0], wide, 2, 0);
    EXPECT_EQ(Units(list[0]), std::u16string(u"\u00E4\U0001F600\0z\0", 6));
    EXPECT_EQ(list[0].dim1, 1);
    EXPECT_EQ(list[0].dim2, 2);
}

TEST(UACPlus, LeavesParametersOfAnotherKindAlone)
{
    ParamList list({Param("single", APIParT_RealNum, false), Param("texts", APIParT_CString, true, 0),
                    Param("numbers", APIParT_RealNum, true, 2)});
    list[0].value.real = 3.5;
    auto numbers = Values<double>({1, 2});
    auto texts = Values<GS::UniString>({"a"});
    // A simple parameter holds no array: both calls leave its number and dim1 as they were.
    UACPlus::SetParamArray(&list[0], numbers, 0, 0);  // its value is a number, not a handle
    UACPlus::SetParamArray(&list[0], texts, 0, 0);
    EXPECT_EQ(list[0].value.real, 3.5);
    EXPECT_EQ(list[0].dim1, 0);

    // A text array refuses numbers and a number array refuses texts; neither one gets a handle.
    UACPlus::SetParamArray(&list[1], numbers, 0, 0);
    EXPECT_EQ(list[1].value.array, nullptr);
    UACPlus::SetParamArray(&list[2], texts, 0, 0);
    EXPECT_EQ(list[2].value.array, nullptr);

    UACPlus::SetParamArray(&list[2], numbers, 0, 0);
    GSHandle kept = list[2].value.array;
    GS::PagedArray<double, 8> none;
    // The handle and both dimensions stay as the previous call left them: two numbers in one row
    // of two.
    UACPlus::SetParamArray(&list[2], none, 5, 0);  // nothing to write: the old value stays
    EXPECT_EQ(list[2].value.array, kept);
    EXPECT_EQ(list[2].dim2, 2);
    EXPECT_EQ(list[2].dim1, 1);
    // A null record is accepted; the test only requires that the call returns.
    UACPlus::SetParamArray(nullptr, numbers, 0, 0);
}

// Colours, intensities, light switches, pens, materials, building materials and profiles are
// numbers in a parameter list: their arrays take numbers like any real array.
TEST(UACPlus, EveryNumericParameterTypeTakesNumberArrays)
{
    for (API_AddParID type : {APIParT_Integer, APIParT_Length, APIParT_Angle, APIParT_RealNum, APIParT_LightSw,
                              APIParT_ColRGB, APIParT_Intens, APIParT_LineTyp, APIParT_Mater, APIParT_FillPat,
                              APIParT_PenCol, APIParT_Boolean, APIParT_BuildingMaterial, APIParT_Profile}) {
        // On failure gtest prints the type's number, which tells the failing type apart.
        SCOPED_TRACE(static_cast<int>(type));
        ParamList list({Param("values", type, true, 0)});
        auto numbers = Values<double>({0.25, 1, 3});
        UACPlus::SetParamArray(&list[0], numbers, 0, 0);
        EXPECT_EQ(Numbers(list[0]), (std::vector<double>{0.25, 1, 3}));
        EXPECT_EQ(list[0].dim1, 3);
        auto texts = Values<GS::UniString>({"a"});
        UACPlus::SetParamArray(&list[0], texts, 0, 0);  // not a text parameter: kept
        EXPECT_EQ(Numbers(list[0]).size(), 3u);
    }
    ParamList separator({Param("line", APIParT_Separator, true, 0)});
    auto numbers = Values<double>({1});
    UACPlus::SetParamArray(&separator[0], numbers, 0, 0);
    // A separator takes no values, even when it is marked as an array.
    EXPECT_EQ(separator[0].value.array, nullptr);
}

class UACPlusModel : public testing::Test {
protected:
    void SetUp() override
    {
        ProjectDriver::OpenFile(examplePath);
        // The report object lives in a worksheet: the palette refreshes it with that in front.
        ProjectDriver::SetCurrentWindow(WorksheetWindow, *Guid::Parse("907A70C3-1012-4037-B64C-E4228C38FB29"));
    }

    // The report object on the locked layer "Annotation - Reports".
    API_Guid report = ProjectDriver::ToApiGuid(*Guid::Parse("D4C28C2E-7C26-447F-8316-909E3BBBE9EA"));

    Element& ReportElement() { return *ProjectDriver::Model().FindElement(ProjectDriver::FromApiGuid(report)); }
    // Finds a layer attribute by index; the tests below check the report's layer as index 4.
    Attribute& Layer(int index) { return *ProjectDriver::Model().FindAttribute(LayerType, index); }
};

TEST_F(UACPlusModel, ChangesParametersPastALockedLayerAndLocksItAgain)
{
    API_ElementMemo memo;
    ASSERT_EQ(ACAPI_Element_GetMemo(report, &memo, APIMemoMask_AddPars), NoError);
    int index = UACPlus::GetParamIndex("arr_pie_values", memo);
    ASSERT_GE(index, 0);
    auto values = Values<double>({1, 2, 3, 4, 5, 6, 7});
    // Seven values go into the pie array; they reach the model only through the forced change
    // below.
    UACPlus::SetParamArray(&(*memo.params)[index], values, 0, 0);

    bool unlocked = false;
    bool changed = false;
    // The change runs inside an undoable command; the next test shows that outside one the call
    // returns false.
    ASSERT_EQ(ACAPI_CallUndoableCommand("refresh",
                                        [&] {
                                            changed =
                                                UACPlus::ForceChangeParameters(&report, &memo, 0, true, &unlocked);
                                            return NoError;
                                        }),
              NoError);
    EXPECT_TRUE(changed);
    // unlocked reports that the layer had to be opened, and afterwards the layer is locked again.
    EXPECT_TRUE(unlocked);
    EXPECT_TRUE(Layer(4).locked);
    const Parameter& pie = ReportElement().extra->parameters[6];
    EXPECT_EQ(pie.name, "arr_pie_values");
    EXPECT_EQ(pie.numbers, (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));

    // A locked element on a hidden layer: both are opened and closed again.
    Layer(4).locked = false;
    Layer(4).hidden = true;
    ReportElement().locked = true;
    // The first forced change left the array handle in the memo, so the same memo serves a second
    // change.
    ASSERT_NE((*memo.params)[index].value.array, nullptr);
    auto other = Values<double>({9});
    UACPlus::SetParamArray(&(*memo.params)[index], other, 0, 0);
    unlocked = false;
    ACAPI_CallUndoableCommand("refresh", [&] {
        // A null pointer for the unlocked flag is accepted. Afterwards the layer is still hidden
        // and, as set above, unlocked, and the element is locked again.
        changed = UACPlus::ForceChangeParameters(&report, &memo, 0, false, nullptr);
        return NoError;
    });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(Layer(4).hidden);
    EXPECT_FALSE(Layer(4).locked);
    EXPECT_TRUE(ReportElement().locked);
    EXPECT_EQ(ReportElement().extra->parameters[6].numbers, (std::vector<double>{9}));
    ACAPI_DisposeElemMemoHdls(&memo);
}

TEST_F(UACPlusModel, OtherRefusalsReturnFalseAndTouchNothing)
{
    API_ElementMemo memo;
    ASSERT_EQ(ACAPI_Element_GetMemo(report, &memo, APIMemoMask_AddPars), NoError);
    // A copy of the whole model, compared afterwards to show that a refused call changes nothing.
    Project before = ProjectDriver::Model();
    bool unlocked = false;
    // Outside an undoable command the host refuses for another reason: no retry.
    EXPECT_FALSE(UACPlus::ForceChangeParameters(&report, &memo, 0, false, &unlocked));
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(ProjectDriver::Model(), before);

    // A freshly generated id matches no element in the model.
    API_Guid missing = ProjectDriver::ToApiGuid(Guid::Generate());
    ACAPI_CallUndoableCommand("refresh", [&] {
        EXPECT_FALSE(UACPlus::ForceChangeMemo(&missing, &memo, APIMemoMask_AddPars, false, &unlocked));
        return NoError;
    });
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(ProjectDriver::Model(), before);
    // A null element id is refused as well.
    EXPECT_FALSE(UACPlus::ForceChangeMemo(nullptr, &memo, APIMemoMask_AddPars, false, &unlocked));
    ACAPI_DisposeElemMemoHdls(&memo);
}

TEST_F(UACPlusModel, ProjectInfoWithoutItsLocations)
{
    API_ProjectInfo info;
    // With true both location pointers come back null.
    UACPlus::GetProjectInfo(&info, true);
    EXPECT_EQ(info.location, nullptr);
    EXPECT_EQ(info.location_team, nullptr);
    EXPECT_FALSE(info.teamwork);
    EXPECT_FALSE(info.untitled);

    ProjectDriver::Model().teamwork.enabled = true;
    ProjectDriver::Model().info.userId = 4;
    API_ProjectInfo kept;
    // With false the location is filled in, and the teamwork flag and user id follow the model.
    UACPlus::GetProjectInfo(&kept, false);
    EXPECT_NE(kept.location, nullptr);
    EXPECT_TRUE(kept.teamwork);
    EXPECT_EQ(kept.userId, 4);
    // A null output is accepted; the test only requires that the call returns.
    UACPlus::GetProjectInfo(nullptr, true);
}

TEST(UACPlus, ConvertsToWideTextOrReportsFailure)
{
    std::wstring out = L"kept";
    ASSERT_TRUE(UACPlus::UniString2wstring(GS::UniString(u"a\u20AC\U0001F600"), out));
    if constexpr (sizeof(wchar_t) == 4) {
        EXPECT_EQ(out, std::wstring(L"a\u20AC\U0001F600"));
    }
    // With a 4-byte wchar_t the emoji is one unit, giving a length of 3; with 2 bytes it is a
    // surrogate pair, giving 4.
    EXPECT_EQ(out.size(), sizeof(wchar_t) == 4 ? 3u : 4u);

    // An empty source clears the output instead of leaving the old text.
    ASSERT_TRUE(UACPlus::UniString2wstring(GS::UniString(), out));
    EXPECT_TRUE(out.empty());

    // A byte-order mark at the start is text like any other, not consumed.
    ASSERT_TRUE(UACPlus::UniString2wstring(GS::UniString(u"\uFEFFx"), out));
    EXPECT_EQ(out, std::wstring(L"\uFEFFx"));

    // Unpaired surrogates: failure, and the output stays as it was.
    for (std::u16string bad : {std::u16string(u"a") + char16_t(0xD800), std::u16string(1, char16_t(0xDC00)) + u"b",
                               std::u16string(1, char16_t(0xD800)) + u"x"}) {
        out = L"kept";
        EXPECT_FALSE(UACPlus::UniString2wstring(GS::UniString(bad), out));
        EXPECT_EQ(out, L"kept");
    }
}

TEST(UACPlus, NumbersAsTextWhateverTheLocale)
{
    EXPECT_EQ(UACPlus::ValueToUniString(true), "1");
    EXPECT_EQ(UACPlus::ValueToUniString(false), "0");
    // An unsigned char is written as a number, not as a character.
    EXPECT_EQ(UACPlus::ValueToUniString(static_cast<unsigned char>(200)), "200");
    EXPECT_EQ(UACPlus::ValueToUniString(-5), "-5");
    EXPECT_EQ(UACPlus::ValueToUniString(4000000000u), "4000000000");
    EXPECT_EQ(UACPlus::ValueToUniString(0.1), "0.1");
    // Large doubles switch to exponent form, as in 1e+21.
    EXPECT_EQ(UACPlus::ValueToUniString(1e21), "1e+21");

    // setlocale both checks that the locale exists and switches the C locale to it; when it fails
    // nothing has changed and the test is skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    GS::UniString text = UACPlus::ValueToUniString(2.5);
    double back = 0.0;
    bool read = GS::UniStringToValue(text, back);
    // Both locales are restored before the checks, so later tests run under the C locale again.
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    // The German locale's decimal separator is a comma, yet the text must use a point and read
    // back as exactly 2.5.
    EXPECT_EQ(text, "2.5");
    EXPECT_TRUE(read);
    EXPECT_EQ(back, 2.5);
}
