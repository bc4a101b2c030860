// The host's parameter session: one at a time, over an element or a part's defaults, with the
// refusals of calls out of turn and of parameters that hold no single value.
#include "ACAPinc.h"
#include "ProjectDriver.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace Host;

namespace {

// Builds a parameter of the given type; an array one gets dimensions 1 by 1 and one value of its
// kind (the text "x" or the number 1), so it is well formed yet holds no single value that a
// change could set.
Parameter Par(const char* name, int type, bool array = false)
{
    Parameter p;
    p.name = name;
    p.type = type;
    p.isArray = array;
    if (array) {
        p.dim1 = 1;
        p.dim2 = 1;
        if (type == TextParameter)
            p.texts = {"x"};
        else
            p.numbers = {1};
    }
    return p;
}

// Each test starts from a fresh project holding one library part at index 2, with a 0.8, b 0.6 and
// four parameters: a length, a text, a real array and a title.
class ParameterSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectDriver::NewProject();
        LibraryPart part;
        part.index = 2;
        part.a = 0.8;
        part.b = 0.6;
        part.parameters = {Par("A", LengthParameter), Par("label", TextParameter), Par("list", RealParameter, true),
                           Par("head", TitleParameter)};
        ProjectDriver::Model().libraryParts.push_back(part);
    }
    void TearDown() override
    {
        // Closes any session that a failed assertion left open, so the next test can open one; the
        // result is ignored, since after a clean test there is no session and the call gives
        // APIERR_NOTINIT.
        ACAPI_LibraryPart_CloseParameters();
        ProjectDriver::NewProject();
    }
    // Copies at most size - 1 bytes of the name; when the name is shorter, strncpy fills the rest
    // of that span with zeros.
    static API_ChangeParamType Change(const char* name)
    {
        API_ChangeParamType c;
        std::strncpy(c.name, name, sizeof c.name - 1);
        return c;
    }
};

}  // namespace

TEST_F(ParameterSession, ChangesSingleValuesOfTheWorkingCopyOnly)
{
    API_ParamOwnerType owner;
    owner.libInd = 2;
    ASSERT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), NoError);
    // A second open while one session stands is refused.
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), APIERR_REFUSEDCMD);

    API_ChangeParamType width = Change("A");
    width.realValue = 1.25;
    EXPECT_EQ(ACAPI_LibraryPart_ChangeAParameter(&width), NoError);
    API_ChangeParamType label = Change("label");
    // Text values go in as UTF-16: the 8 bytes are the four code units of "Plan".
    std::memcpy(label.uStrValue, u"Plan", 8);
    EXPECT_EQ(ACAPI_LibraryPart_ChangeAParameter(&label), NoError);
    struct Refusal {
        const char* name;
        GSErrCode err;
    } refusals[] = {{"list", APIERR_BADPARS}, {"head", APIERR_BADPARS}, {"a", APIERR_BADNAME}, {"", APIERR_BADNAME}};
    for (const Refusal& r : refusals) {
        API_ChangeParamType c = Change(r.name);
        EXPECT_EQ(ACAPI_LibraryPart_ChangeAParameter(&c), r.err) << r.name;
    }
    EXPECT_EQ(ACAPI_LibraryPart_ChangeAParameter(nullptr), APIERR_BADPARS);

    API_GetParamsType got;
    ASSERT_EQ(ACAPI_LibraryPart_GetActParameters(&got), NoError);
    // a and b come from the part itself and are not touched by the changes.
    EXPECT_EQ(got.a, 0.8);
    EXPECT_EQ(got.b, 0.6);
    ASSERT_NE(got.params, nullptr);
    EXPECT_EQ((*got.params)[0].value.real, 1.25);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>((*got.params)[1].value.uStr)), u"Plan");
    // The handle the call returns belongs to the caller, who disposes of it.
    ACAPI_DisposeAddParHdl(&got.params);
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), NoError);

    // The library part itself is untouched.
    EXPECT_EQ(ProjectDriver::Model().libraryParts.back().parameters[0].number, 0.0);
}

TEST_F(ParameterSession, RefusesCallsOutOfTurnAndUnknownOwners)
{
    API_GetParamsType got;
    API_ChangeParamType c = Change("A");
    EXPECT_EQ(ACAPI_LibraryPart_GetActParameters(&got), APIERR_NOTINIT);
    EXPECT_EQ(ACAPI_LibraryPart_ChangeAParameter(&c), APIERR_NOTINIT);
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), APIERR_NOTINIT);
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(nullptr), APIERR_BADPARS);

    API_ParamOwnerType owner;
    // No library part has index 9.
    owner.libInd = 9;
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), APIERR_BADINDEX);
    // Once a GUID is set it is what gets looked up, so an unknown one gives APIERR_BADID even
    // though libInd still holds the bad 9.
    owner.guid = ProjectDriver::ToApiGuid(Guid::Generate());
    EXPECT_EQ(ACAPI_LibraryPart_OpenParameters(&owner), APIERR_BADID);
    // A refused open leaves no session behind.
    EXPECT_EQ(ACAPI_LibraryPart_CloseParameters(), APIERR_NOTINIT);
}
