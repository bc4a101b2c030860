// What a drawing needs to know of an embedded picture: its file name in the package's
// media folder.
#pragma once

#include <string>

namespace Xlsx {

class CImage {
public:
    enum ImageType { None = 0, Gif = 1, Jpg = 2, Jpeg = 3, Png = 4, Tif = 5, Tiff = 6 };

    CImage(std::string mediaName, ImageType type) : m_MediaName(std::move(mediaName)), m_Type(type) {}

    const std::string& GetMediaName() const { return m_MediaName; }
    ImageType GetType() const { return m_Type; }

private:
    std::string m_MediaName;
    ImageType m_Type;
};

}  // namespace Xlsx
