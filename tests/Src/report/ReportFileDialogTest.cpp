// The report's save dialog as the user meets it: a save dialog with preview, proposing the
// report's file name, offering the workbook file type, whatever the user then answers.
#include "AddOnTestSupport.hpp"
#include "FTM/FileTypeManager.hpp"

#include <optional>

namespace {

class ReportFileDialog : public AddOnFixture {
protected:
    void SetUp() override
    {
        AddOnFixture::SetUp();
        StartOn(Host::NewEmptyProject());
    }
};

}  // namespace

TEST_F(ReportFileDialog, OffersWorkbooksUnderTheReportsName)
{
    // Shown twice (cancelled both times): the workbook type is described once and keeps its id.
    DialogDriver::QueueFileCancel();
    addOn->palette.ExportToXLSX();
    addOn->palette.ExportToXLSX();

    const std::vector<DialogDriver::FileDialogInfo> dialogs = DialogDriver::FileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    for (const DialogDriver::FileDialogInfo& d : dialogs) {
        EXPECT_EQ(d.type, 4);  // save
        EXPECT_TRUE(d.preview);
        EXPECT_EQ(d.title, "Zelvana report");
        EXPECT_EQ(d.proposedName, "LCA report.xlsx");
        EXPECT_EQ(d.initialFile, "LCA report.xlsx");
        using K = DialogDriver::FileFilterInfo::Kind;
        ASSERT_EQ(d.filters.size(), 3u);
        EXPECT_EQ(d.filters[0].kind, K::GroupChildren);
        EXPECT_EQ(d.filters[0].id, FTM::UnknownGroup);
        EXPECT_EQ(d.filters[1].kind, K::TypeChildren);
        EXPECT_EQ(d.filters[1].id, FTM::UnknownGroup);
        EXPECT_EQ(d.filters[2].kind, K::Type);
        EXPECT_EQ(d.filters[2].description, "");
        EXPECT_EQ(d.filters[2].extension, "xlsx");
        for (const DialogDriver::FileFilterInfo& f : d.filters)
            EXPECT_EQ(f.flags, 0u);
        EXPECT_EQ(d.selectedFilter, 1u);
        EXPECT_EQ(d.chosen, std::nullopt);
    }
    EXPECT_EQ(dialogs[0].filters[2].id, dialogs[1].filters[2].id);

    // The type is the add-on's own, described as nameless workbooks with no MIME type.
    const std::vector<FTM::FileType> types = FTM::TypesOf("MyManager");
    ASSERT_EQ(types.size(), 1u);
    const FTM::FileType* type = FTM::FindType(dialogs[0].filters[2].id);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->description, "");
    EXPECT_EQ(type->extension, "xlsx");
    EXPECT_EQ(type->macType, 0u);
    EXPECT_EQ(type->macCreator, 0u);
    EXPECT_EQ(type->iconId, 0);
    EXPECT_EQ(type->detector, nullptr);
    EXPECT_EQ(type->mimeType, "");
    EXPECT_TRUE(type->final);
    EXPECT_EQ(FTM::GetParent(dialogs[0].filters[2].id), FTM::RootGroup);

    EXPECT_TRUE(DialogDriver::Alerts().empty());
}
