// A cell comment (note): formatted text shown in a box next to the cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "UniString.h"
#include "Worksheet.h"
#include "XlsxDef.h"

namespace Xlsx {

struct Comment {
    struct Box {
        int32_t x = 50;  // points from the cell
        int32_t y = 50;
        int32_t width = 100;
        int32_t height = 100;
    };

    size_t sheetIndex = 0;  // the sheet's id; set by CWorkbook::AddCellComment
    std::vector<std::pair<Font, UniString>> runs;
    CellCoord cell{1, 0};
    std::string fillColor = "#FFEFD5";  // VML colour text
    bool isHidden = true;               // shown only while the cell is pointed at
    Box box;

    Comment() = default;
    void Clear();
};

}  // namespace Xlsx
