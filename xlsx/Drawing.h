// The drawing part of one sheet: charts and pictures anchored to cells or to the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Xlsx {

class CChart;
class CImage;
class PathManager;
class XMLWriter;

struct DrawingPoint {
    uint32_t col = 0;     // 0-based
    uint32_t colOff = 0;  // EMU
    uint32_t row = 0;     // 0-based
    uint32_t rowOff = 0;  // EMU
};

class CDrawing {
public:
    enum AnchorKind : uint32_t { ChartAbsolute = 0, ChartTwoCell = 1, PictureOneCell = 2, PictureTwoCell = 3 };

    struct DrawingInfo {
        CChart* chart = nullptr;
        CImage* image = nullptr;
        uint32_t anchorKind = ChartAbsolute;
        DrawingPoint from;
        // Bottom-right cell; for a one-cell picture anchor its col and row hold the
        // picture's width and height in EMU.
        DrawingPoint to;
    };

    CDrawing(size_t index, PathManager& pathManager) : m_Index(index), m_PathManager(pathManager) {}
    virtual ~CDrawing() = default;

    // Objects are numbered in the order they are added; that number is both their
    // relationship id and their shape id. A chart must come with a chart kind and a
    // picture with a picture kind; anything else is refused.
    bool AddObject(const DrawingInfo& info);
    bool Empty() const { return m_Objects.empty(); }
    size_t GetIndex() const { return m_Index; }

    // Writes nothing for an empty drawing.
    bool Save();
    bool SaveDrawingRels();
    bool SaveDrawing();

private:
    void SaveChartSection(XMLWriter& w, const CChart* chart, int id);
    void SaveImageSection(XMLWriter& w, const CImage* image, int id);
    void SaveChartPoint(XMLWriter& w, const char* tag, const DrawingPoint& point);

    size_t m_Index;
    PathManager& m_PathManager;
    std::vector<DrawingInfo> m_Objects;
};

}  // namespace Xlsx
