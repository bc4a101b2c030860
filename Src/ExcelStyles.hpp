// The report workbook's fixed set of ten cell styles, registered in the workbook before any
// cell is written. Cells are written with the indices the workbook returned, never with the
// records themselves.
//
//   0 plain text, top-aligned              5 bold bordered number, one decimal
//   1 bold bordered (type column, blanks)  6 grey header cell, bordered, wrapped
//   2 bold text                            7 grey stage cell, side borders only
//   3 bordered number, no decimals         8 number with four decimals and grouping
//   4 bold bordered number, no decimals    9 bold number with four decimals and grouping
#pragma once

#include "Workbook.h"
#include "XlsxDef.h"

#include <cstddef>

class ExcelStyles {
public:
    static constexpr int Count = 10;

    // Builds the ten records and registers them in the workbook in order 0 to 9.
    explicit ExcelStyles(Xlsx::CWorkbook& workbook);
    ~ExcelStyles();
    ExcelStyles(const ExcelStyles&) = delete;
    ExcelStyles& operator=(const ExcelStyles&) = delete;

    // The workbook's cell-format index of style `number` (0 to 9).
    std::size_t operator[](int number) const { return static_cast<std::size_t>(indices[number]); }
    const Xlsx::Style& Record(int number) const { return styles[number]; }

private:
    // Members are destroyed in reverse order, the records last to first.
    Xlsx::Style styles[Count];
    int         indices[Count] = {};
};
