// A picture embedded in a workbook: the file it came from, its name in the package's media
// folder, its type and its size in pixels. The workbook owns its pictures; drawings only
// point at them.
#pragma once

#include <cstdint>
#include <string>

namespace Xlsx {

class CImage {
public:
    enum ImageType : uint32_t { None = 0, Gif = 1, Jpg = 2, Jpeg = 3, Png = 4, Tif = 5, Tiff = 6 };

    CImage(std::string sourcePath, std::string mediaName, ImageType type, uint16_t width, uint16_t height)
        : m_SourcePath(std::move(sourcePath)), m_MediaName(std::move(mediaName)), m_Type(type), m_Width(width),
          m_Height(height)
    {}
    CImage(std::string mediaName, ImageType type) : CImage(std::string(), std::move(mediaName), type, 0, 0) {}

    const std::string& GetSourcePath() const { return m_SourcePath; }
    const std::string& GetMediaName() const { return m_MediaName; }
    ImageType GetType() const { return m_Type; }
    uint16_t GetWidth() const { return m_Width; }
    uint16_t GetHeight() const { return m_Height; }

private:
    std::string m_SourcePath;
    std::string m_MediaName;
    ImageType m_Type;
    uint16_t m_Width;
    uint16_t m_Height;
};

}  // namespace Xlsx
