#!/usr/bin/env python3
"""Writes the worksheet XML of the benchmark workload (shared-strings cells for the texts,
numbers with 16 significant digits) for N rows to standard output."""
import sys

CATEGORY = ["Wall", "Slab", "Beam", "Column", "Roof", "Window", "Door", "Foundation", "Stair",
            "Ceiling", "Floor finish", "Facade panel"]
MATERIAL = ["Concrete C20/25", "Concrete C30/37", "Concrete C40/50", "Reinforcing steel",
            "Structural steel S355", "CLT spruce", "Glulam GL28h", "Sawn timber C24",
            "Gypsum board 12.5mm", "Mineral wool", "Glass wool", "EPS insulation", "XPS insulation",
            "Brick clay", "Calcium silicate block", "Aerated concrete block", "Float glass",
            "Aluminium profile", "Copper sheet", "Zinc sheet", "Bitumen membrane", "PVC membrane",
            "Ceramic tile", "Natural stone", "Screed cement", "Mortar", "Plaster lime",
            "Paint acrylic", "Linoleum", "Oak parquet", "Carpet PA", "Wood fibre board", "OSB 3",
            "Plywood birch", "Steel deck", "Precast hollowcore", "Rammed earth", "Hempcrete",
            "Cork board", "Stainless steel 316"]
UNIT = ["m3", "m2", "kg", "pcs", "m"]
SOURCE = ["EPD-Norge", "Ökobau.dat 2023 (UTF-8)", "ICE v3.0", "Generic <default>", "INIES & FDES"]
HEADER = ["Element ID", "Category", "Material", "Unit", "Source", "Quantity", "Density kg/unit",
          "Mass kg", "GWP factor kgCO2e/kg", "A1-A3 kgCO2e"]
COLS = "ABCDEFGHIJ"

state = 0x853c49e6748fea9b


def next_random():
    global state
    state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
    return state >> 33


def num(v):
    s = "%.16g" % v
    return s


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 200000
    strings = {}

    def sst(text):
        return strings.setdefault(text, len(strings))

    out = sys.stdout
    out.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n')
    out.write('<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
              'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
              '<dimension ref="A1:J%d"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
              '<sheetFormatPr defaultRowHeight="15"/><sheetData>' % (rows + 1))
    parts = ['<row r="1" spans="1:10">']
    for c, text in enumerate(HEADER):
        parts.append('<c r="%s1" t="s"><v>%d</v></c>' % (COLS[c], sst(text)))
    parts.append('</row>')
    out.write("".join(parts))
    for r in range(1, rows + 1):
        q = (next_random() % 1000000) / 1000.0
        d = 100 + (next_random() % 790000) / 100.0
        m = q * d
        f = (next_random() % 20000) / 1000.0
        texts = ["EL-%07d" % r, CATEGORY[next_random() % 12], MATERIAL[next_random() % 40],
                 UNIT[next_random() % 5], SOURCE[next_random() % 5]]
        n = r + 1
        parts = ['<row r="%d" spans="1:10">' % n]
        for c, text in enumerate(texts):
            parts.append('<c r="%s%d" t="s"><v>%d</v></c>' % (COLS[c], n, sst(text)))
        for c, v in enumerate([q, d, m, f, m * f]):
            parts.append('<c r="%s%d" s="1"><v>%s</v></c>' % (COLS[5 + c], n, num(v)))
        parts.append('</row>')
        out.write("".join(parts))
    out.write('</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" '
              'header="0.3" footer="0.3"/></worksheet>')


if __name__ == "__main__":
    main()
