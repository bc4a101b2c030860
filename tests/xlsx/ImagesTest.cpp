/*
 * Tests that read picture sizes from GIF, PNG, JPEG and TIFF headers, and tests that embed
 * pictures into a workbook. A table of hand-built byte strings drives each reader through an input
 * stream, covering accepted inputs and refused ones such as cut-short, oversized or looping input.
 * A fixture writes picture files into a scratch folder and reads back the parts the workbook
 * writes under its path manager's base path. The workbook tests check that one file added twice
 * becomes one media part, that refused pictures leave no image or drawing entry, that wide-string
 * paths are taken as UTF-8, and that content types list only the picture types in use.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Images.h"
#include "PictureFixtures.h"
#include "TestSupport.h"
#include "Workbook.h"

using namespace Xlsx;

namespace {

// Each value is cut to a char, so bytes 0 to 255 go in as written, including zero bytes, which
// would end a string literal passed to std::string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

using Reader = bool (*)(std::istream&, uint16_t&, uint16_t&);

// One row of the reader table: the label printed on failure, the reader under test, the input
// bytes, whether the reader must succeed, and the size it must report when it does.
struct ReaderCase {
    const char* what;
    Reader reader;
    std::string bytes;
    bool ok;
    uint16_t width, height;
};

// The caller chooses the width entry's type, while the height always uses type 4, so both value
// layouts are exercised for the width. The result is 38 bytes: 8 header bytes, a 2-byte entry
// count, two 12-byte entries and a 4-byte next-directory offset.
std::string TiffLe(uint16_t widthType, uint32_t width, uint32_t height, uint32_t nextOffset = 0)
{
    // Header, then one directory at offset 8 with width and length.
    std::string s = Bytes({'I', 'I', 0x2A, 0, 8, 0, 0, 0, 2, 0});
    // Each entry is tag, type, a count of one and a four-byte value, all least significant byte
    // first. A value below 65536 therefore fills the first two bytes of the value field, which is
    // where a short is read from.
    auto entry = [&s](uint16_t tag, uint16_t type, uint32_t value) {
        s += Bytes({tag & 0xFF, tag >> 8, type, 0, 1, 0, 0, 0});
        s += Bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)});
    };
    entry(256, widthType, width);
    entry(257, 4, height);
    // Only the low byte of nextOffset is written, so offsets up to 255 fit. The tests use 0 for no
    // further directory and 8 for a directory that points back at itself.
    s += Bytes({int(nextOffset & 0xFF), 0, 0, 0});
    return s;
}

// Both entries here are written with type 3, most significant byte first, so each size fills the
// first two bytes of its value field and the last two stay zero.
std::string TiffBeShort(uint16_t width, uint16_t height)
{
    // SHORT values sit in the first two bytes of the value field.
    return Bytes({'M', 'M', 0,           0x2A,
                  0,   0,   0,           8,
                  0,   2,   1,           0,
                  0,   3,   0,           0,
                  0,   1,   width >> 8,  width & 0xFF,
                  0,   0,   1,           1,
                  0,   3,   0,           0,
                  0,   1,   height >> 8, height & 0xFF,
                  0,   0,   0,           0,
                  0,   0});
}

// Each reader takes a stream and two 16-bit outputs and returns whether it found a size. The table
// pairs well-formed inputs with broken ones that must be refused.
TEST(PictureReaders, ReadTheSizeOrRefuseTheFile)
{
    // Only the first 24 bytes of a generated PNG are kept, and the reader must succeed on them.
    // The "png short" case cuts this to 20 bytes, which drops the height field, so that case must
    // fail.
    const std::string png = XlsxTest::MakePng(100, 50).substr(0, 24);
    std::string wide = png;
    // Bytes 16 to 19 hold the width, most significant first. Setting them to 0, 1, 0x11 and 0x70
    // gives 0x11170, which a uint16_t output cannot hold.
    wide[16] = 0;
    wide[17] = 1;
    wide[18] = 0x11;
    wide[19] = 0x70;  // 70000 pixels
    std::string noIhdr = png;
    // Changing byte 12 spoils the type name of the first chunk, so the reader no longer finds the
    // chunk it takes the size from.
    noIhdr[12] = 'X';
    // After the marker come a segment length of 17, a precision byte, then two two-byte fields,
    // most significant first. The expected result (100, 50) shows that height comes before width.
    const std::string sof0 = Bytes({0xFF, 0xC0, 0, 17, 8, 0, 50, 0, 100});
    // The length of 4 counts the two length bytes themselves plus the two letters, so the reader
    // must skip exactly two payload bytes to reach the next marker.
    const std::string app0 = Bytes({0xFF, 0xE0, 0, 4, 'J', 'F'});
    const std::string soi = Bytes({0xFF, 0xD8});
    std::string tiffCycle = TiffLe(4, 10, 20, 8);
    // The entries start at byte 10 and take 12 bytes each, so the erase below removes the height
    // entry. With a count of 1 and a next offset of 8, the directory chain points back to itself,
    // and the reader must stop instead of looping.
    tiffCycle[8] = 1;  // one entry only (the width), then the next directory is itself
    tiffCycle.erase(22, 12);
    // GIF sizes are least significant byte first, so bytes 0x34 and 0x12 give width 0x1234. Marker
    // 0xC4 lies among the 0xC0-range markers yet must be skipped as a frame. A scan marker met
    // before any frame ends the search with a refusal. Cutting the TIFF to 25 bytes ends it inside
    // the height entry, which spans bytes 22 to 33.
    const ReaderCase cases[] = {
        {"gif", GetDimensionFromGIF, XlsxTest::MakeGif(), true, 1, 1},
        {"gif of any version", GetDimensionFromGIF, Bytes({'G', 'I', 'F', '8', '7', 'a', 0x34, 0x12, 2, 0}), true,
         0x1234, 2},
        {"gif short", GetDimensionFromGIF, "GIF89a\x01", false, 0, 0},
        {"not a gif", GetDimensionFromGIF, "PNG89a\x01\x00\x01\x00", false, 0, 0},
        {"png", GetDimensionFromPNG, png, true, 100, 50},
        {"png wider than 16 bits", GetDimensionFromPNG, wide, false, 0, 0},
        {"png without its header chunk", GetDimensionFromPNG, noIhdr, false, 0, 0},
        {"png short", GetDimensionFromPNG, png.substr(0, 20), false, 0, 0},
        {"jpeg baseline", GetDimensionFromJPEG, soi + app0 + sof0, true, 100, 50},
        {"jpeg progressive", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xC2, 0, 17, 8, 0, 7, 0, 9}), true, 9, 7},
        {"jpeg fill bytes before a marker", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xFF}) + sof0, true, 100, 50},
        {"jpeg huffman table is no frame", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xC4, 0, 4, 0, 0}) + sof0, true,
         100, 50},
        {"jpeg segment length 2", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xE0, 0, 2}) + sof0, false, 0, 0},
        {"jpeg segment length 0", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xE0, 0, 0}) + sof0, false, 0, 0},
        {"jpeg ends inside a segment", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xE0, 0, 40, 1}), false, 0, 0},
        {"jpeg scan before a frame", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xDA, 0, 4, 0, 0}) + sof0, false, 0, 0},
        {"jpeg frame cut short", GetDimensionFromJPEG, soi + Bytes({0xFF, 0xC0, 0, 17, 8, 0}), false, 0, 0},
        {"not a jpeg", GetDimensionFromJPEG, Bytes({0xFF, 0xD9}) + sof0, false, 0, 0},
        {"tiff little-endian long", GetDimensionFromTIFF, TiffLe(4, 640, 480), true, 640, 480},
        {"tiff little-endian short", GetDimensionFromTIFF, TiffLe(3, 640, 480), true, 640, 480},
        {"tiff big-endian short", GetDimensionFromTIFF, TiffBeShort(300, 200), true, 300, 200},
        {"tiff wider than 16 bits", GetDimensionFromTIFF, TiffLe(4, 70000, 480), false, 0, 0},
        {"tiff directory chain loops", GetDimensionFromTIFF, tiffCycle, false, 0, 0},
        {"tiff cut short", GetDimensionFromTIFF, TiffLe(4, 640, 480).substr(0, 25), false, 0, 0},
        {"tiff bad byte order", GetDimensionFromTIFF, "IM\x2A\x00\x08\x00\x00\x00", false, 0, 0},
    };
    // Every case gets a fresh stream. The size is compared only when the reader is expected to
    // succeed; outputs after a refusal are not checked.
    for (const ReaderCase& c : cases) {
        std::istringstream in(c.bytes);
        uint16_t width = 0, height = 0;
        EXPECT_EQ(c.reader(in, width, height), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(std::make_pair(width, height), std::make_pair(c.width, c.height)) << c.what;
        }
    }
}

// Each test gets its own scratch folder. Read returns the bytes of a part the workbook wrote under
// its base path, and Picture writes bytes into a scratch file and returns its path.
class PicturesTest : public ::testing::Test {
protected:
    XlsxTest::ScratchFolder scratch{"pictures"};
    std::string Read(CWorkbook& book, const std::string& part)
    {
        return XlsxTest::ReadFile(book.GetPathManager().BasePath() + part);
    }
    std::string Picture(const std::string& name, const std::string& bytes)
    {
        const std::string path = scratch.Path(name);
        XlsxTest::WriteBytes(path, bytes);
        return path;
    }
};

// The same file is added twice, first with two scales, which gives a one-cell anchor, then with a
// second DrawingPoint, which gives a two-cell anchor. The file is still copied only once, as
// image1.png, with a lower-case extension although the source is Photo.PNG.
TEST_F(PicturesTest, OnePicturePerPathAndOneAnchorPerPlacement)
{
    const std::string png = Picture("Photo.PNG", XlsxTest::MakePng(100, 50));
    CWorkbook book;
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    // The scales 100 and 200 applied to a 100 by 50 picture give 100 by 100 pixels. At 9525 EMU
    // per pixel, that is the cx and cy of 952500 checked below.
    ASSERT_TRUE(book.AddImage(sheet, png, DrawingPoint{1, 0, 2, 0}, 100, 200));
    // The two DrawingPoints are the start and end corners. Their fields are column, column offset,
    // row and row offset, as the XML below shows for both anchors.
    ASSERT_TRUE(book.AddImage(sheet, png, DrawingPoint{4, 10, 1, 20}, DrawingPoint{6, 0, 9, 0}));
    ASSERT_EQ(book.Images().size(), 1u);
    const CImage& image = *book.Images()[0];
    EXPECT_EQ(image.GetMediaName(), "image1.png");
    EXPECT_EQ(image.GetType(), CImage::Png);
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 50);
    // The sheet part is registered before the media part, and only these two parts exist so far.
    EXPECT_EQ(book.GetPathManager().Parts(),
              (std::vector<std::string>{"/xl/worksheets/sheet1.xml", "/xl/media/image1.png"}));
    EXPECT_EQ(Read(book, "/xl/media/image1.png"), XlsxTest::ReadFile(png));

    // The drawing part and its relationships are read only after the sheet's drawing has been
    // saved.
    ASSERT_TRUE(sheet.GetDrawing().Save());
    const std::string drawing = Read(book, "/xl/drawings/drawing1.xml");
    EXPECT_NE(drawing.find("<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff>"
                           "<xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
                           "<xdr:ext cx=\"952500\" cy=\"952500\"/><xdr:pic>"),
              std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("<xdr:twoCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:colOff>10</xdr:colOff>"),
              std::string::npos);
    // The relationship that carries the image is expected to have the id rId2 and to point one
    // folder up, into media.
    const std::string rels = Read(book, "/xl/drawings/_rels/drawing1.xml.rels");
    EXPECT_NE(
        rels.find("Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                  "Target=\"../media/image1.png\""),
        std::string::npos)
        << rels;
}

// Every refused path or placement must return null or false and must register nothing. The same
// workbook must still accept a valid picture afterwards.
TEST_F(PicturesTest, RefusedPicturesLeaveNothingBehind)
{
    const std::string png = Picture("ok.png", XlsxTest::MakePng(4, 4));
    // A PNG cut to its first 24 bytes; it is accepted at the end, because the size is all the
    // reader needs.
    const std::string big = Picture("big.png", XlsxTest::MakePng(100, 50).substr(0, 24));
    std::string wideHeader = XlsxTest::MakePng(1, 1).substr(0, 24);
    // For a width of 1, bytes 16 and 17 are already zero, so setting bytes 18 and 19 to 0xFF makes
    // the width 65535, the largest a 16-bit width can hold.
    wideHeader[18] = char(0xFF);
    wideHeader[19] = char(0xFF);  // 65535 pixels wide
    const std::string wide = Picture("wide.png", wideHeader);
    // The same header with a width of zero, which must be refused.
    std::string zeroHeader = wideHeader;
    zeroHeader[18] = 0;
    zeroHeader[19] = 0;
    // In "dot in a folder only", the only dot sits in a folder name, so the final name has no
    // extension. In "png named gif", the content does not match the extension, and the picture
    // must be refused.
    struct Case {
        const char* what;
        std::string path;
    } refused[] = {
        {"missing file", scratch.Path("missing.png")},
        {"unsupported type", Picture("drawing.bmp", "BM not a picture we embed")},
        {"no extension", Picture("picture", XlsxTest::MakePng(2, 2))},
        {"dot in a folder only", scratch.Path("") + "sub.png/../picture"},
        {"damaged file", Picture("damaged.png", "\x89PNG but nothing else")},
        {"png named gif", Picture("renamed.gif", XlsxTest::MakePng(2, 2))},
        {"zero size", Picture("zero.png", zeroHeader)},
        {"a folder", scratch.Tmp() + "/../tmp.png"},
    };
    // A directory named tmp.png exists in the scratch folder before the cases are tried.
    std::filesystem::create_directory(scratch.Path("tmp.png"));
    CWorkbook book;
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    for (const Case& c : refused) {
        // Both entry points are checked for each path: creating the image alone, and creating and
        // placing it.
        EXPECT_EQ(book.CreateImage(c.path), nullptr) << c.what;
        EXPECT_FALSE(book.AddImage(sheet, c.path, DrawingPoint{}, 100, 100)) << c.what;
    }
    // Anchors and scales that cannot be placed.
    CWorkbook other;
    CWorksheet& foreign = *other.AddSheet("F", {}, false);
    // A sheet that belongs to another workbook cannot take this workbook's picture.
    EXPECT_FALSE(book.AddImage(foreign, png, DrawingPoint{}, 100, 100));
    // A zero scale is refused.
    EXPECT_FALSE(book.AddImage(sheet, png, DrawingPoint{}, 0, 100));
    // Column kMaxColumns is refused, so valid columns lie below it.
    EXPECT_FALSE(book.AddImage(sheet, png, DrawingPoint{kMaxColumns, 0, 0, 0}, 100, 100));
    // An end corner in column 2 lies before a start corner in column 3, and the placement is
    // refused. Row kMaxRows is refused for the end corner in the next check.
    EXPECT_FALSE(book.AddImage(sheet, png, DrawingPoint{3, 0, 3, 0}, DrawingPoint{2, 0, 5, 0}));
    EXPECT_FALSE(book.AddImage(sheet, png, DrawingPoint{3, 0, 3, 0}, DrawingPoint{4, 0, kMaxRows, 0}));
    // 65535 pixels at 65535 % overflows 32 bits when worked out narrow; the extent is too
    // large for the anchor and is refused rather than wrapped.
    EXPECT_FALSE(book.AddImage(sheet, wide, DrawingPoint{}, 65535, 100));
    // None of the refusals leaves an image entry or a drawing placement behind.
    EXPECT_TRUE(book.Images().empty());
    EXPECT_TRUE(sheet.GetDrawing().Empty());
    EXPECT_TRUE(book.AddImage(sheet, big, DrawingPoint{}, 100, 100));
}

TEST_F(PicturesTest, WidePathsAreUtf8)
{
    const std::string path = Picture("B\xC3\xA9ton \xE2\x82\xAC.png", XlsxTest::MakePng(3, 3));
    const std::string base = scratch.folder.string();
    // Each byte of the folder name widens to one wchar_t, which keeps the path intact only while
    // the scratch folder name is ASCII.
    const std::wstring folder(base.begin(), base.end());
    CWorkbook book;
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    // The wide-string overload takes the UTF-8 name spelled as wide characters and must find the
    // file written under its UTF-8 bytes.
    ASSERT_TRUE(book.AddImage(sheet, folder + L"/B\u00e9ton \u20ac.png", DrawingPoint{}, DrawingPoint{1, 0, 1, 0}));
    ASSERT_EQ(book.Images().size(), 1u);
    // The stored source path is the UTF-8 byte string, equal to the narrow path that was written.
    EXPECT_EQ(book.Images()[0]->GetSourcePath(), path);
    // No file exists under this name, so the picture is refused.
    EXPECT_FALSE(book.AddImage(sheet, folder + L"/B\u00e9ton.png", DrawingPoint{}, 100, 100));
}

TEST_F(PicturesTest, ContentTypesListThePictureTypesInUse)
{
    CWorkbook book;
    CWorksheet& sheet = *book.AddSheet("S", {}, false);
    ASSERT_TRUE(book.AddImage(sheet, Picture("b.gif", XlsxTest::MakeGif()), DrawingPoint{}, 100, 100));
    ASSERT_TRUE(book.AddImage(sheet, Picture("a.png", XlsxTest::MakePng(2, 2)), DrawingPoint{}, 100, 100));
    ASSERT_TRUE(book.AddImage(sheet, Picture("c.PNG", XlsxTest::MakePng(3, 2)), DrawingPoint{}, 100, 100));
    // Media numbering counts every image, whatever its type, so the third picture is image3.png,
    // although it is only the second PNG.
    EXPECT_EQ(book.Images()[2]->GetMediaName(), "image3.png");
    ASSERT_TRUE(book.SaveContentType());
    const std::string types = Read(book, "/[Content_Types].xml");
    // The expected order is xml, then gif, then png, and png appears once although two PNG
    // pictures were added.
    EXPECT_NE(types.find("<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
                         "<Default Extension=\"png\" ContentType=\"image/png\"/><Override"),
              std::string::npos)
        << types;
    // No JPEG was added, so no JPEG content type is listed.
    EXPECT_EQ(types.find("image/jpeg"), std::string::npos);
}

}  // namespace
