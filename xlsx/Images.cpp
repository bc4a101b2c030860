// Pictures on worksheets: reading a picture's size from its file header, copying the file
// into the package once per path, and anchoring it in the sheet's drawing.
#include "Images.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <limits>
#include <set>
#include <streambuf>
#include <unistd.h>

#include "Image.h"
#include "KnownExt.h"
#include "PathManager.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// A picture file read through the descriptor PathManager::OpenForReading gave, which it
// closes: the dimension readers take a stream, and one opened by name could be a FIFO
// that blocks. Seeks are passed on to the file, past the bytes still buffered.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd) : fd_(fd) {}
    ~DescriptorBuffer() override { ::close(fd_); }
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

protected:
    int_type underflow() override
    {
        ssize_t n;
        do
            n = ::read(fd_, buffer_, sizeof buffer_);
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return traits_type::eof();
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(buffer_[0]);
    }
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        int whence = SEEK_SET;
        if (dir == std::ios_base::cur) {
            offset -= egptr() - gptr();  // the reader stands before the buffered bytes
            whence = SEEK_CUR;
        } else if (dir == std::ios_base::end) {
            whence = SEEK_END;
        }
        setg(buffer_, buffer_, buffer_);
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
        return at < 0 ? pos_type(off_type(-1)) : pos_type(static_cast<off_type>(at));
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        return seekoff(off_type(position), std::ios_base::beg, mode);
    }

private:
    int fd_;
    char buffer_[4096];
};

bool ReadBytes(std::istream& in, unsigned char* out, size_t n)
{
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<size_t>(in.gcount()) == n;
}

uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint16_t Be16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint32_t Be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Start-of-frame markers of every coding process; C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning) share the range but carry no frame.
bool IsStartOfFrame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

using DimensionReader = bool (*)(std::istream&, uint16_t&, uint16_t&);

DimensionReader ReaderFor(uint32_t type)
{
    switch (type) {
        case CImage::Gif: return GetDimensionFromGIF;
        case CImage::Jpg:
        case CImage::Jpeg: return GetDimensionFromJPEG;
        case CImage::Png: return GetDimensionFromPNG;
        case CImage::Tif:
        case CImage::Tiff: return GetDimensionFromTIFF;
        default: return nullptr;
    }
}

bool FitsSheet(const DrawingPoint& p)
{
    return p.col < kMaxColumns && p.row < kMaxRows;
}

// A pixel at 96 per inch, in EMU (914400 per inch).
constexpr uint64_t kEmuPerPixel = 9525;

// The TIFF directory tags of a picture's width and height.
constexpr uint16_t kImageWidthTag = 256;
constexpr uint16_t kImageLengthTag = 257;

}  // namespace

bool GetDimensionFromGIF(std::istream& in, uint16_t& width, uint16_t& height)
{
    // "GIF87a" or "GIF89a", then the logical screen's width and height, little-endian.
    unsigned char head[10];
    if (!ReadBytes(in, head, sizeof head) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F')
        return false;
    width = Le16(head + 6);
    height = Le16(head + 8);
    return true;
}

bool GetDimensionFromPNG(std::istream& in, uint16_t& width, uint16_t& height)
{
    // The 8-byte signature, then the first chunk, IHDR: its length (whose first byte is 0),
    // its type, and the width and height, big-endian.
    static const unsigned char signature[9] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00};
    unsigned char head[24];
    if (!ReadBytes(in, head, sizeof head) || !std::equal(signature, signature + sizeof signature, head) ||
        !std::equal(head + 12, head + 16, reinterpret_cast<const unsigned char*>("IHDR")))
        return false;
    const uint32_t w = Be32(head + 16);
    const uint32_t h = Be32(head + 20);
    if ((w >> 16) != 0 || (h >> 16) != 0)
        return false;
    width = static_cast<uint16_t>(w);
    height = static_cast<uint16_t>(h);
    return true;
}

bool GetDimensionFromJPEG(std::istream& in, uint16_t& width, uint16_t& height)
{
    unsigned char soi[2];
    if (!ReadBytes(in, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8)
        return false;
    for (;;) {
        unsigned char byte;
        if (!ReadBytes(in, &byte, 1) || byte != 0xFF)
            return false;
        // Any number of fill bytes may precede a marker.
        do {
            if (!ReadBytes(in, &byte, 1))
                return false;
        } while (byte == 0xFF);
        const unsigned char marker = byte;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // markers without a segment
        if (marker == 0xD9 || marker == 0xDA)
            return false;  // end of image or scan data before any frame header
        unsigned char lengthBytes[2];
        if (!ReadBytes(in, lengthBytes, 2))
            return false;
        const uint16_t length = Be16(lengthBytes);
        if (length <= 2)
            return false;
        if (IsStartOfFrame(marker)) {
            unsigned char frame[5];  // sample precision, height, width
            if (length < 2 + sizeof frame || !ReadBytes(in, frame, sizeof frame))
                return false;
            height = Be16(frame + 1);
            width = Be16(frame + 3);
            return true;
        }
        in.seekg(length - 2, std::ios::cur);
        if (!in || in.peek() == std::char_traits<char>::eof())
            return false;
    }
}

bool GetDimensionFromTIFF(std::istream& in, uint16_t& width, uint16_t& height)
{
    // Byte order ("II" or "MM"), the number 42, and the offset of the first directory.
    unsigned char head[8];
    if (!ReadBytes(in, head, sizeof head))
        return false;
    bool little;
    if (head[0] == 'I' && head[1] == 'I' && head[2] == 0x2A && head[3] == 0x00)
        little = true;
    else if (head[0] == 'M' && head[1] == 'M' && head[2] == 0x00 && head[3] == 0x2A)
        little = false;
    else
        return false;
    auto u16 = [little](const unsigned char* p) { return little ? Le16(p) : Be16(p); };
    auto u32 = [little](const unsigned char* p) { return little ? Le32(p) : Be32(p); };

    bool haveWidth = false, haveHeight = false;
    std::set<uint32_t> visited;  // a directory chain that loops back is damaged, not endless
    for (uint32_t offset = u32(head + 4); offset != 0 && visited.insert(offset).second;) {
        in.clear();
        in.seekg(offset, std::ios::beg);
        unsigned char countBytes[2];
        if (!in || !ReadBytes(in, countBytes, 2))
            return false;
        const uint16_t count = u16(countBytes);
        for (uint16_t i = 0; i < count; ++i) {
            unsigned char entry[12];  // tag, field type, count, value
            if (!ReadBytes(in, entry, sizeof entry))
                return false;
            const uint16_t tag = u16(entry);
            if (tag != kImageWidthTag && tag != kImageLengthTag)
                continue;
            const uint16_t fieldType = u16(entry + 2);
            uint32_t value;
            if (fieldType == 3)  // SHORT: the first two bytes of the value field
                value = u16(entry + 8);
            else if (fieldType == 4)  // LONG
                value = u32(entry + 8);
            else
                return false;
            if (value > 0xFFFF)
                return false;
            if (tag == kImageWidthTag) {
                width = static_cast<uint16_t>(value);
                haveWidth = true;
            } else {
                height = static_cast<uint16_t>(value);
                haveHeight = true;
            }
            if (haveWidth && haveHeight)
                return true;
        }
        unsigned char next[4];
        if (!ReadBytes(in, next, 4))
            return false;
        offset = u32(next);
    }
    return false;
}

CImage* CWorkbook::FindImage(const std::string& path) const
{
    const auto it = m_ImagesByPath.find(path);
    return it == m_ImagesByPath.end() ? nullptr : it->second;
}

bool CWorkbook::ProbeImage(const std::string& path, ImageProbe& probe) const
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    probe.extension = path.substr(dot);
    for (char& c : probe.extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const int fd = PathManager::OpenForReading(path);
    if (fd < 0)
        return false;
    DescriptorBuffer buffer(fd);
    std::istream in(&buffer);
    const KnownExtEntry* entry = nullptr;
    for (const KnownExtEntry& known : KnownExt)
        if (known.imageType != 0 && probe.extension == known.extension)
            entry = &known;
    if (entry == nullptr)
        return false;
    probe.type = static_cast<uint32_t>(entry->imageType);
    const DimensionReader reader = ReaderFor(probe.type);
    probe.width = probe.height = 0;
    return reader != nullptr && reader(in, probe.width, probe.height) && probe.width != 0 && probe.height != 0;
}

CImage* CWorkbook::RegisterProbedImage(const std::string& path, const ImageProbe& probe)
{
    // Every copy attempt takes a new number, so that a media name that stayed registered
    // after a failed copy is never registered a second time.
    const std::string mediaName = "image" + std::to_string(++m_ImageNumber) + probe.extension;
    auto image = std::make_unique<CImage>(path, mediaName, static_cast<CImage::ImageType>(probe.type), probe.width,
                                          probe.height);
    if (!m_PathManager->RegisterImage(path, "/xl/media/" + mediaName))
        return nullptr;
    m_ImagesByPath.emplace(path, image.get());
    m_Images.push_back(std::move(image));
    return m_Images.back().get();
}

CImage* CWorkbook::CreateImage(const std::string& path)
{
    if (CImage* known = FindImage(path))
        return known;
    ImageProbe probe;
    return ProbeImage(path, probe) ? RegisterProbedImage(path, probe) : nullptr;
}

bool CWorkbook::OwnsSheet(const CSheet* sheet) const
{
    return m_OwnWorksheets.count(sheet) != 0;
}

bool CWorkbook::IsAnchorInSheet(const DrawingPoint& from, const DrawingPoint& to)
{
    return FitsSheet(from) && FitsSheet(to) && to.col >= from.col && to.row >= from.row &&
           (to.col != from.col || to.colOff >= from.colOff) && (to.row != from.row || to.rowOff >= from.rowOff);
}

bool CWorkbook::AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint from, DrawingPoint to)
{
    if (!OwnsSheet(&sheet) || !IsAnchorInSheet(from, to))
        return false;
    CImage* image = CreateImage(path);
    if (image == nullptr)
        return false;
    CDrawing::DrawingInfo info;
    info.image = image;
    info.anchorKind = CDrawing::PictureTwoCell;
    info.from = from;
    info.to = to;
    return sheet.GetDrawing().AddObject(info);
}

bool CWorkbook::AddImage(CWorksheet& sheet, const std::string& path, DrawingPoint topLeft, uint16_t xScale,
                         uint16_t yScale)
{
    if (!OwnsSheet(&sheet) || !FitsSheet(topLeft) || xScale == 0 || yScale == 0)
        return false;
    // The size is checked before the file goes into the package, so that a refused
    // picture leaves nothing behind.
    CImage* image = FindImage(path);
    ImageProbe probe;
    if (image != nullptr) {
        probe.width = image->GetWidth();
        probe.height = image->GetHeight();
    } else if (!ProbeImage(path, probe)) {
        return false;
    }
    // Scales are percentages. Worked out wide, as the product of a large picture and a large
    // scale does not fit 32 bits, and refused when the extent itself does not.
    const uint64_t cx = uint64_t(xScale) * probe.width * kEmuPerPixel / 100;
    const uint64_t cy = uint64_t(yScale) * probe.height * kEmuPerPixel / 100;
    if (cx == 0 || cy == 0 || cx > std::numeric_limits<uint32_t>::max() || cy > std::numeric_limits<uint32_t>::max())
        return false;
    if (image == nullptr && (image = RegisterProbedImage(path, probe)) == nullptr)
        return false;
    CDrawing::DrawingInfo info;
    info.image = image;
    info.anchorKind = CDrawing::PictureOneCell;
    info.from = topLeft;
    info.to.col = static_cast<uint32_t>(cx);
    info.to.row = static_cast<uint32_t>(cy);
    return sheet.GetDrawing().AddObject(info);
}

bool CWorkbook::AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint from, DrawingPoint to)
{
    return AddImage(sheet, PathManager::PathEncode(path.c_str()), from, to);
}

bool CWorkbook::AddImage(CWorksheet& sheet, const std::wstring& path, DrawingPoint topLeft, uint16_t xScale,
                         uint16_t yScale)
{
    return AddImage(sheet, PathManager::PathEncode(path.c_str()), topLeft, xScale, yScale);
}

void CWorkbook::AddImagesExtensions(XMLWriter& w) const
{
    static const struct {
        uint32_t type;
        const char* extension;
        const char* contentType;
    } defaults[] = {
        {CImage::Gif, "gif", "image/gif"}, {CImage::Jpg, "jpg", "image/jpeg"}, {CImage::Jpeg, "jpeg", "image/jpeg"},
        {CImage::Png, "png", "image/png"}, {CImage::Tif, "tif", "image/tiff"}, {CImage::Tiff, "tiff", "image/tiff"},
    };
    for (const auto& d : defaults) {
        const bool present = std::any_of(m_Images.begin(), m_Images.end(),
                                         [&d](const auto& image) { return image->GetType() == d.type; });
        if (present)
            w.TagL("Default").Attr("Extension", d.extension).Attr("ContentType", d.contentType).EndL();
    }
}

}  // namespace Xlsx
