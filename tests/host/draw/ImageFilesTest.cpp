// Image files: pixel maps of off-screen images written as PNG or JPEG, whole or not at all,
// and the special folders they go to.
#include "ACAPI/Errors.hpp"
#include "ACAPI/ProjectSettings.hpp"
#include "DG/NativeContext.hpp"
#include "FileSizeLimit.hpp"
#include "GX/Image.hpp"
#include "FileContents.hpp"
#include "ScratchFolder.hpp"
#include "SpecialFolders.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Each test gets its own scratch folder. TearDown clears the special folder root, so a root set by
// one test does not reach the next.
class ImageFiles : public ::testing::Test {
protected:
    void TearDown() override { Host::SetSpecialFolderRoot(""); }
    IO::Location At(const char* name) const { return IO::Location((folder / name).string()); }

    zelvana_test::ScratchFolder scratch{"host-images"};
    // This is a reference into scratch, which is declared first and so is built first.
    const std::filesystem::path& folder = scratch.folder;
};

// A 30 by 20 image: white, with its left half (x 0 to 15) red, turned into a pixel map through
// GX::Image.
GX::PixMap Drawing()
{
    NewDisplay::NativeImage image(30, 20);
    image.GetContext().SetForeColor(Gfx::Color::White);
    image.GetContext().FillRect(Box2DData{0, 0, 30, 20});
    image.GetContext().SetForeColor(Gfx::Color(255, 0, 0));
    image.GetContext().FillRect(Box2DData{0, 0, 15, 20});
    return GX::Image(image).ToPixMap();
}

}  // namespace

TEST_F(ImageFiles, PixMapsHoldStraightColourOfTheImage)
{
    const GX::PixMap map = Drawing();
    ASSERT_EQ(map.width, 30);
    ASSERT_EQ(map.height, 20);
    EXPECT_EQ(map.GetPixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(map.GetPixel(20, 3), 0xFFFFFFFFu);

    NewDisplay::NativeImage half(4, 4);
    half.GetContext().SetForeColor(Gfx::Color(0, 0, 255, 128));
    half.GetContext().FillRect(Box2DData{0, 0, 4, 4});
    // The half-transparent blue stays 0x800000FF, not scaled by its alpha, and a fresh image
    // starts fully transparent.
    EXPECT_EQ(half.GetPixel(1, 1), 0x800000FFu);
    EXPECT_EQ(NewDisplay::NativeImage(2, 2).GetPixel(0, 0), 0u);
}

TEST_F(ImageFiles, PngAndJpegFilesByTheirMimeType)
{
    const FTM::TypeID png = FTM::FileTypeManager::SearchForMime("image/png");
    const FTM::TypeID jpg = FTM::FileTypeManager::SearchForMime("image/jpg");
    ASSERT_GT(png, 0);
    ASSERT_GT(jpg, 0);

    ASSERT_EQ(GX::ImageBase::WriteFile(At("a.png"), png, Drawing()), NoError);
    // The PNG is read back with cairo to check its size and that the top-left pixel is still
    // opaque red.
    cairo_surface_t* read = cairo_image_surface_create_from_png((folder / "a.png").c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 30);
    EXPECT_EQ(cairo_image_surface_get_height(read), 20);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(read));
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    cairo_surface_destroy(read);

    ASSERT_EQ(GX::ImageBase::WriteFile(At("a.jpg"), jpg, Drawing()), NoError);
    // The JPEG is checked only by its first three bytes.
    const std::string head = zelvana_test::ReadFile(folder / "a.jpg").substr(0, 3);
    EXPECT_EQ(head, std::string("\xFF\xD8\xFF"));
    // Nothing but the two images: no temporary file of either write is left.
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"a.jpg", "a.png"}));
}

TEST_F(ImageFiles, WhatCannotBeWrittenIsToldAndLeavesNothing)
{
    const FTM::TypeID jpg = FTM::FileTypeManager::SearchForMime("image/jpeg");
    FTM::FileTypeManager own("host image test");
    // A JSON type from a separate type manager gives a valid type id that the image writer does
    // not handle.
    const FTM::TypeID json =
        own.SearchForType(FTM::FileType("JSON", "json", 0, 0, 0, nullptr, "application/json"), FTM::RootGroup);

    struct Case {
        const char* name;
        IO::Location where;
        FTM::TypeID type;
        GX::PixMap map;
        GSErrCode error;
    } const cases[] = {
        {"no type", At("x.jpg"), 0, Drawing(), APIERR_BADPARS},
        {"a type the host does not write", At("x.json"), json, Drawing(), APIERR_BADPARS},
        {"no place", IO::Location(), jpg, Drawing(), APIERR_BADPARS},
        {"no pixels", At("x.jpg"), jpg, GX::PixMap(), APIERR_BADPARS},
        {"pixels short of the size", At("x.jpg"), jpg, GX::PixMap{4, 4, std::vector<UInt32>(3)}, APIERR_BADPARS},
        {"a folder that is not there", At("missing/x.jpg"), jpg, Drawing(), APIERR_GENERAL},
    };
    // Each bad input must be answered with its error code, and afterwards the folder must hold no
    // file at all, whether partial or temporary.
    for (const Case& c : cases)
        EXPECT_EQ(GX::ImageBase::WriteFile(c.where, c.type, c.map), c.error) << c.name;
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // An existing file stays whole when the new one cannot be written in its place.
    std::ofstream(folder / "keep.jpg") << "old";
    {
        // The limit lasts only inside this block. The write fails, and afterwards the folder holds
        // just keep.jpg with its old contents.
        const zelvana_test::FileSizeLimit full;
        EXPECT_EQ(GX::ImageBase::WriteFile(At("keep.jpg"), jpg, Drawing()), APIERR_GENERAL);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    EXPECT_EQ(zelvana_test::ReadFile(folder / "keep.jpg"), "old");
}

TEST_F(ImageFiles, SpecialFoldersAreMadeUnderTheirRoot)
{
    Host::SetSpecialFolderRoot(folder.string());
    IO::Location location;
    const API_SpecFolderID seven = 7;
    ASSERT_EQ(ACAPI_ProjectSettings_GetSpecFolder(&seven, &location), NoError);
    // Id 7 maps to "folder-7" directly under the root, and the folder is created by the call.
    EXPECT_EQ(location.ToPath(), (folder / "folder-7").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder-7"));

    // The ids 0, -1 and 33 are refused, and the location passed in stays empty.
    for (API_SpecFolderID bad : {0, -1, 33}) {
        IO::Location untouched;
        EXPECT_EQ(ACAPI_ProjectSettings_GetSpecFolder(&bad, &untouched), APIERR_BADPARS) << bad;
        EXPECT_TRUE(untouched.IsEmpty());
    }
    EXPECT_EQ(ACAPI_ProjectSettings_GetSpecFolder(nullptr, &location), APIERR_BADPARS);
    EXPECT_EQ(ACAPI_ProjectSettings_GetSpecFolder(&seven, nullptr), APIERR_BADPARS);

    // When the root is a plain file, the folder cannot be made under it, which gives a general
    // error rather than a parameter error.
    std::ofstream(folder / "plain") << "x";
    Host::SetSpecialFolderRoot((folder / "plain").string());
    EXPECT_EQ(ACAPI_ProjectSettings_GetSpecFolder(&seven, &location), APIERR_GENERAL);
}
