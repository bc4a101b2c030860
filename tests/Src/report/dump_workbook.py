"""Prints what an .xlsx workbook holds, one line per sheet, column width and cell, as read by
openpyxl (a reader that shares nothing with our writer). Used by the report tests.

    SHEET <tab> number <tab> title
    WIDTH <tab> sheet <tab> column letter <tab> width
    HEIGHT <tab> sheet <tab> row <tab> height        (rows given a height of their own)
    MERGED <tab> sheet <tab> range
    CELL  <tab> sheet <tab> coordinate <tab> type <tab> value <tab> bold <tab> borders <tab>
          fill <tab> horizontal <tab> vertical <tab> wrap <tab> number format <tab> font

type is n (number) or s (text; an empty cell with a style reads as s with an empty value);
font is the face and size ("Calibri 11"); borders lists the sides with a border among L, R, T, B (thin only is accepted, anything
else is printed as ?); fill is the solid foreground colour or "-". Text values have
carriage returns and line feeds written as \\r and \\n.
"""
import sys

import openpyxl


def text(value):
    return value.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def borders(cell):
    out = ""
    for letter, side in (("L", cell.border.left), ("R", cell.border.right), ("T", cell.border.top),
                         ("B", cell.border.bottom)):
        if side is not None and side.style is not None:
            out += letter if side.style == "thin" else "?"
    return out or "-"


def fill(cell):
    f = cell.fill
    if f is None or f.fill_type is None:
        return "-"
    return f"{f.fill_type}:{f.fgColor.rgb}"


def main(path):
    book = openpyxl.load_workbook(path)
    for number, sheet in enumerate(book.worksheets, 1):
        print(f"SHEET\t{number}\t{sheet.title}")
        for letter, dim in sorted(sheet.column_dimensions.items()):
            if dim.width is not None and dim.customWidth:
                print(f"WIDTH\t{number}\t{letter}\t{dim.width:g}")
        for index, dim in sorted(sheet.row_dimensions.items()):
            if dim.ht is not None or dim.customHeight:
                print(f"HEIGHT\t{number}\t{index}\t{dim.ht}")
        for merged in sheet.merged_cells.ranges:
            print(f"MERGED\t{number}\t{merged.coord}")
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None and not cell.has_style:
                    continue
                if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                    kind, value = "n", repr(float(cell.value))
                else:
                    kind, value = "s", text("" if cell.value is None else str(cell.value))
                a = cell.alignment
                print("\t".join(["CELL", str(number), cell.coordinate, kind, value,
                                 "1" if cell.font.b else "0", borders(cell), fill(cell),
                                 a.horizontal or "-", a.vertical or "-", "1" if a.wrap_text else "0",
                                 cell.number_format, f"{cell.font.name} {cell.font.sz:g}"]))


if __name__ == "__main__":
    main(sys.argv[1])
