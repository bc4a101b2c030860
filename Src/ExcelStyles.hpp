// The report workbook's fixed set of ten cell styles, registered in the workbook before any
// cell is written. Cells are written with the indices the workbook returned, never with the
// records themselves; callers name a style by its slot.
#pragma once

#include "Workbook.h"
#include "XlsxDef.h"

#include <cstddef>

class ExcelStyles {
public:
    // The slots, in registration order; an unscoped enum, so a slot is also its style number.
    enum Slot : int {
        Plain = 0,           // plain text, top-aligned: the empty top-left cell, the TOTAL row's stage, sheet 2's names
        BorderedText = 1,    // bold and bordered: the type column and the blank value cells
        TotalLabel = 2,      // bold text: sheet 2's "Total: "
        Number = 3,          // bordered number, no decimals
        Total = 4,           // bold bordered number, no decimals: the TOTAL row's GWP columns
        TotalPerYear = 5,    // bold bordered number, one decimal: the TOTAL row's last column
        Header = 6,          // grey, bordered, wrapped: header cells, the first stage cells, labels
        Stage = 7,           // grey with side borders only, so the stage column reads as merged blocks
        MaterialNumber = 8,  // number with four decimals and grouping: sheet 2's figures
        MaterialTotal = 9,   // bold MaterialNumber: sheet 2's sums
        Count
    };

    // Builds the ten records and registers them in the workbook in slot order.
    explicit ExcelStyles(Xlsx::CWorkbook& workbook);
    ~ExcelStyles();
    ExcelStyles(const ExcelStyles&) = delete;
    ExcelStyles& operator=(const ExcelStyles&) = delete;

    // The workbook's cell-format index of the style in `slot`.
    std::size_t operator[](int slot) const { return static_cast<std::size_t>(indices[slot]); }
    const Xlsx::Style& Record(int slot) const { return styles[slot]; }

private:
    // Members are destroyed in reverse order, the records last to first.
    Xlsx::Style styles[Count];
    int indices[Count] = {};
};
