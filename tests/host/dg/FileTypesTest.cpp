// The host's file-type tree as add-ons use it: a kind described again keeps its id, a kind
// another manager describes is that manager's own, and MIME searches answer negative when the
// host knows no such type. The tree lives for the process, so every test uses manager names
// of its own.
#include "FTM/FileTypeManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

std::string Name(FTM::TypeID id)
{
    return FTM::GetName(id).ToUtf8();
}
std::string Extension(FTM::TypeID id)
{
    return FTM::GetExtension(id).ToUtf8();
}

}  // namespace

TEST(FileTypes, TheHostsGroupsAreNamedAndHoldNoTypeOfTheirOwn)
{
    EXPECT_TRUE(FTM::IsGroup(FTM::RootGroup));
    EXPECT_TRUE(FTM::IsGroup(FTM::UnknownGroup));
    EXPECT_EQ(FTM::GetParent(FTM::UnknownGroup), FTM::RootGroup);
    EXPECT_EQ(FTM::GetParent(FTM::RootGroup), FTM::UnknownType);
    EXPECT_EQ(FTM::FindType(FTM::UnknownGroup), nullptr);
    EXPECT_FALSE(Name(FTM::RootGroup).empty());
    EXPECT_FALSE(Name(FTM::UnknownGroup).empty());
    EXPECT_EQ(Extension(FTM::UnknownGroup), "");
    for (FTM::TypeID nothing : {FTM::UnknownType, FTM::NotFound, 1 << 30}) {
        EXPECT_FALSE(FTM::IsGroup(nothing)) << nothing;
        EXPECT_EQ(FTM::FindType(nothing), nullptr) << nothing;
        EXPECT_EQ(Name(nothing), "") << nothing;
        EXPECT_TRUE(FTM::GetChildren(nothing).empty()) << nothing;
    }
}

TEST(FileTypes, AKindDescribedAgainKeepsItsIdAndPlace)
{
    // A nameless type, as the report's save dialog describes its workbooks.
    const FTM::FileType workbook(nullptr, "xlsx", 0, 0, 0, nullptr, nullptr, true);
    FTM::FileTypeManager first("FileTypesTest.again");
    const FTM::TypeID id = first.SearchForType(workbook, FTM::RootGroup);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Name(id), "");
    EXPECT_EQ(Extension(id), "xlsx");
    EXPECT_EQ(FTM::GetParent(id), FTM::RootGroup);
    ASSERT_NE(FTM::FindType(id), nullptr);
    EXPECT_TRUE(FTM::FindType(id)->final);
    EXPECT_EQ(FTM::FindType(id)->mimeType, "");

    // The same manager made again (one per export), even asking under another group, or with
    // another icon or detector: the kind is the same, so is the id.
    FTM::FileTypeManager again("FileTypesTest.again");
    FTM::FileType otherIcon = workbook;
    otherIcon.iconId = 7;
    otherIcon.detector = [](const void*, std::size_t) { return true; };
    EXPECT_EQ(again.SearchForType(workbook, FTM::RootGroup), id);
    EXPECT_EQ(again.SearchForType(workbook, FTM::UnknownGroup), id);
    EXPECT_EQ(again.SearchForType(otherIcon, FTM::RootGroup), id);
    EXPECT_EQ(FTM::GetParent(id), FTM::RootGroup);
    EXPECT_EQ(FTM::TypesOf("FileTypesTest.again").size(), 1u);

    // What tells kinds apart gives a new id; another manager's kind is its own.
    struct Case {
        const char* what;
        FTM::FileType type;
    };
    const Case cases[] = {
        {"named", FTM::FileType("Workbooks", "xlsx", 0, 0, 0)},
        {"other extension", FTM::FileType(nullptr, "xlsm", 0, 0, 0)},
        {"Mac type", FTM::FileType(nullptr, "xlsx", 0x584C5358, 0, 0)},
        {"Mac creator", FTM::FileType(nullptr, "xlsx", 0, 0x5843454C, 0)},
        {"MIME type", FTM::FileType(nullptr, "xlsx", 0, 0, 0, nullptr,
                                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
    };
    std::vector<FTM::TypeID> ids{id};
    for (const Case& c : cases) {
        const FTM::TypeID other = again.SearchForType(c.type, FTM::RootGroup);
        EXPECT_GT(other, 0) << c.what;
        EXPECT_EQ(std::count(ids.begin(), ids.end(), other), 0) << c.what;
        ids.push_back(other);
    }
    FTM::FileTypeManager stranger("FileTypesTest.stranger");
    EXPECT_NE(stranger.SearchForType(workbook, FTM::RootGroup), id);
    EXPECT_EQ(FTM::TypesOf("FileTypesTest.again").size(), 1u + std::size(cases));
}

TEST(FileTypes, NewKindsGoUnderTheirGroupAndOnlyUnderAGroup)
{
    FTM::FileTypeManager manager("FileTypesTest.groups");
    const FTM::TypeID odd = manager.SearchForType(FTM::FileType("Odd Files", "odd", 0, 0, 0), FTM::UnknownGroup);
    ASSERT_GT(odd, 0);
    EXPECT_EQ(FTM::GetParent(odd), FTM::UnknownGroup);
    const std::vector<FTM::TypeID> children = FTM::GetChildren(FTM::UnknownGroup);
    EXPECT_NE(std::find(children.begin(), children.end(), odd), children.end());
    EXPECT_TRUE(FTM::GetChildren(odd).empty());

    // A type or nothing is no group to add under: nothing is added.
    for (FTM::GroupID notAGroup : {odd, FTM::UnknownType, FTM::NotFound, 1 << 30})
        EXPECT_LT(manager.SearchForType(FTM::FileType("Lost", "lost", 0, 0, 0), notAGroup), 0) << notAGroup;
    EXPECT_EQ(FTM::TypesOf("FileTypesTest.groups").size(), 1u);
}

TEST(FileTypes, MimeSearchFindsAnyManagersTypeOrAnswersNegative)
{
    FTM::FileTypeManager manager("FileTypesTest.mime");
    const FTM::TypeID own = manager.SearchForType(
        FTM::FileType("Zelvana Data", "zlv", 0, 0, 0, nullptr, "application/x-zelvana-test"), FTM::RootGroup);
    ASSERT_GT(own, 0);
    const FTM::TypeID jpeg = FTM::FileTypeManager::SearchForMime("image/jpeg");
    ASSERT_GT(jpeg, 0);
    EXPECT_EQ(Extension(jpeg), "jpg");

    struct Case {
        const char* mime;
        FTM::TypeID expected;  // NotFound: any negative answer
    };
    for (Case c :
         {Case{"image/jpg", jpeg}, Case{"IMAGE/JPEG", jpeg}, Case{"image/pjpeg", jpeg},
          Case{"application/x-zelvana-test", own}, Case{"Application/X-Zelvana-Test", own},
          Case{"application/x-not-known", FTM::NotFound}, Case{"", FTM::NotFound}, Case{nullptr, FTM::NotFound}}) {
        const FTM::TypeID found = FTM::FileTypeManager::SearchForMime(c.mime);
        if (c.expected == FTM::NotFound)
            EXPECT_LT(found, 0) << (c.mime != nullptr ? c.mime : "null");
        else
            EXPECT_EQ(found, c.expected) << c.mime;
    }
    // A type without a MIME type is not found by an empty one.
    manager.SearchForType(FTM::FileType("Plain", "pln", 0, 0, 0), FTM::RootGroup);
    EXPECT_LT(FTM::FileTypeManager::SearchForMime(""), 0);
}
