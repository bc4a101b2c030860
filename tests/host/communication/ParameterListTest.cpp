/*
 * Checks the parameter list that add-ons use to pass named, typed records to each other. A list is
 * made by Init, filled by Add, read back by Get through either a 1-based index or a name, answered
 * in place by Change, and released by Free, which sets the caller's handle to null. The tests pin
 * down that records are numbered in the order they are added and that a string value is copied
 * when it is added. They also pin the error codes for bad names, unknown types, indices past the
 * end and handles that Init did not make.
 */
#include "ACAPI/AddOnAddOnCommunication.hpp"
#include "ACAPI/Errors.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets only the name and the type, so each test fills in the value field that matches the type
// itself.
API_MDCLParameter Record(const char* name, Int32 type)
{
    API_MDCLParameter p;
    p.name = name;
    p.type = type;
    return p;
}

TEST(ParameterList, RecordsAreNumberedInOrderAndReadByIndexOrName)
{
    GSHandle list = nullptr;
    ASSERT_EQ(ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&list), NoError);
    API_ModulID id{1, 2};
    API_MDCLParameter mdid = Record("mdid", MDCLPar_pointer);
    // The record holds the address of the local id, so id must stay alive for as long as the list
    // is read.
    mdid.ptr_par = &id;
    std::string text = "Export to Zelvana";
    API_MDCLParameter ui = Record("uiStr", MDCLPar_string);
    ui.string_par = text.c_str();
    API_MDCLParameter type = Record("exportType", MDCLPar_int);
    type.int_par = 1;
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &mdid), NoError);
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &ui), NoError);
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &type), NoError);
    text = "changed after adding";  // the list keeps its own copy

    Int32 count = 0;
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum(list, &count), NoError);
    EXPECT_EQ(count, 3);

    API_MDCLParameter byIndex;
    // Indices start at 1, so index 2 is the second record added, "uiStr".
    byIndex.index = 2;
    ASSERT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &byIndex), NoError);
    EXPECT_STREQ(byIndex.name, "uiStr");
    // The text read back is the text at the time of Add, even though the source string was
    // reassigned after it.
    EXPECT_STREQ(byIndex.string_par, "Export to Zelvana");

    API_MDCLParameter byName;
    // Only the name is set here, and a successful lookup by name also reports the record's
    // position.
    byName.name = "mdid";
    ASSERT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &byName), NoError);
    EXPECT_EQ(byName.index, 1);
    EXPECT_EQ(byName.type, MDCLPar_pointer);
    // The same address comes back, so the list stores the pointer value and not a copy of the
    // ModulID behind it.
    EXPECT_EQ(byName.ptr_par, &id);

    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list), NoError);
    // Free clears the caller's handle, which is why it takes the handle's address.
    EXPECT_EQ(list, nullptr);
}

// A caller adds an empty question, and the callee answers it by calling Change with a record that
// has the same name and the same type.
TEST(ParameterList, TheCalleeAnswersThroughARecordOfTheSameKind)
{
    GSHandle list = nullptr;
    ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&list);
    API_MDCLParameter question = Record("isEcoDesignerStarEnabled", MDCLPar_int);
    ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &question);

    API_MDCLParameter answer = Record("isEcoDesignerStarEnabled", MDCLPar_int);
    answer.int_par = 1;
    // Change finds the record by name and overwrites its value, here setting int_par to 1.
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(list, &answer), NoError);
    API_MDCLParameter wrongKind = Record("isEcoDesignerStarEnabled", MDCLPar_string);
    wrongKind.string_par = "yes";
    // Same name but a string type: Change refuses the record and leaves the earlier int answer
    // alone, as the read below confirms.
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_ChangeMDCLParameter(list, &wrongKind), APIERR_BADPARS);

    API_MDCLParameter read;
    read.index = 1;
    ASSERT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &read), NoError);
    EXPECT_EQ(read.type, MDCLPar_int);
    EXPECT_EQ(read.int_par, 1);
    ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list);
}

TEST(ParameterList, RefusesBadRecordsAndHandlesThatAreNoLists)
{
    GSHandle list = nullptr;
    ACAPI_AddOnAddOnCommunication_InitMDCLParameterList(&list);
    API_MDCLParameter first = Record("a", MDCLPar_int);
    ASSERT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &first), NoError);

    struct Case {
        const char* what;
        API_MDCLParameter record;
        GSErrCode expected;
    };
    // The list already holds "a", so a second "a" is refused even though its type differs. A null
    // or empty name is refused as a bad name, and a type number the list does not know is refused
    // as bad parameters.
    const Case adds[] = {
        {"duplicate name", Record("a", MDCLPar_float), APIERR_BADNAME},
        {"no name", Record(nullptr, MDCLPar_int), APIERR_BADNAME},
        {"empty name", Record("", MDCLPar_int), APIERR_BADNAME},
        {"unknown type", Record("b", 9), APIERR_BADPARS},
    };
    for (const Case& c : adds)
        EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(list, &c.record), c.expected) << c.what;

    API_MDCLParameter missing;
    // The list holds one record, so index 5 is past the end.
    missing.index = 5;
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &missing), APIERR_BADINDEX);
    // With index 0 the lookup goes by name, and an unknown name is reported as APIERR_BADNAME
    // rather than as a bad index.
    missing.index = 0;
    missing.name = "nope";
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameter(list, &missing), APIERR_BADNAME);

    // A cleared block from the memory manager is not a list. Each call checks the handle and
    // answers APIERR_BADPARS, and that includes Free, so the block is still released with
    // BMKillHandle.
    GSHandle notAList = BMAllocateHandle(16, ALLOCATE_CLEAR, 0);
    Int32 count = 0;
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum(notAList, &count), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_AddMDCLParameter(notAList, &first), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&notAList), APIERR_BADPARS);
    // A null handle is refused the same way as a handle that is not a list.
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum(nullptr, &count), APIERR_BADPARS);
    BMKillHandle(&notAList);

    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list), NoError);
    // A second Free on a handle that is now null is accepted without error, so freeing twice is
    // harmless.
    EXPECT_EQ(ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList(&list), NoError);  // already null
}

}  // namespace
