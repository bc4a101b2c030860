// The smallest useful workbook: one sheet with a bold header row, a few numbers with a
// number format, a formula over them, and a check of every result a caller should check.
//
//     hello [FILE.xlsx]        (default: hello.xlsx in the current folder)
//
// The tests build and run it and give its workbook to an independent checker, so this
// example stays in step with the interface it shows.
#include <cstdio>

#include "Workbook.h"

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "hello.xlsx";

    Xlsx::CWorkbook workbook("Zelvana example");

    // Styles are registered once, before the cells that use them; a cell names its style
    // by the index AddStyle returned. A style readers would refuse (a colour that is not
    // hexadecimal, say) gives StyleList::kRefused, whose cells are refused, so Save reports
    // it with the rest.
    Xlsx::Style header;
    header.font.attributes = Xlsx::Font::Bold;
    const size_t headerStyle = workbook.AddStyle(header);
    Xlsx::Style amount;
    amount.numFormat.numberStyle = Xlsx::NumFormat::Number;
    amount.numFormat.decimals = 1;
    amount.numFormat.thousands = true;
    const size_t amountStyle = workbook.AddStyle(amount);

    // Column A 24 characters wide, column B 14; the first row stays in view.
    Xlsx::CWorksheet* sheet = workbook.CreateSheet("Embodied carbon", 0, 1, {{0, 0, 24}, {1, 1, 14}});

    // Rows are written in order, and the cells of a row from left to right: the sheet is
    // streamed to its part file as it is filled.
    sheet->BeginRow().AddCell("Material", headerStyle).AddCell("kg CO2e", headerStyle).EndRow();
    const struct {
        const char* material;
        double gwp;
    } rows[] = {{"Concrete C30/37", 12850.5}, {"Reinforcing steel", 4120.25}, {"Timber, glulam", -1830.0}};
    for (const auto& row : rows)
        sheet->BeginRow().AddCell(row.material).AddCell(row.gwp, amountStyle).EndRow();
    sheet->BeginRow().AddCell("Total", headerStyle).AddFormula("SUM(B2:B4)", amountStyle).EndRow();

    // Save reports everything refused on the way (a cell out of order, a text too long for
    // a cell, ...) as well as any failure to write the file; on false nothing is written at
    // the path, and a file already there stays as it was.
    if (!workbook.Save(path)) {
        std::fprintf(stderr, "hello: could not write %s\n", path);
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
