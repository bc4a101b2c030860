"""Reads workbooks back and compares them with what the random-call test asked the writer for.

usage: read_back.py EXPECTED.json

EXPECTED.json is a list of workbooks, each with the values the test gave (see
RandomCallsTest.cpp); the workbooks and pictures it names lie beside it. Cells, styles, merges, notes, names, page setup and document properties
are read with openpyxl; charts and pictures, which openpyxl reads only in part, from the parts
themselves. Text that spreadsheet applications decode (cell and note text, sheet titles, defined
names and their comments, font names, format codes, the notes' author) is read as they read
it, with the _xHHHH_ form decoded; formulas, references and chart text are read as written,
as LibreOffice reads them. Prints every difference; exit status 1 when there was one.
"""

import datetime
import json
import os
import posixpath
import re
import sys
import warnings
import zipfile

import openpyxl
from lxml import etree
from openpyxl.utils.datetime import to_excel

ESCAPE = re.compile(r"_x([0-9A-Fa-f]{4})_")
NS = {
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "s": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
}
HORIZONTAL = [None, "left", "center", "right"]
VERTICAL = [None, "top", "center", "bottom"]


def decoded(text):
    """An escaped string as a spreadsheet application reads it."""
    if text is None:
        return None
    return ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text)


def unquoted_title_is_safe(title):
    """Whether a reader takes the title unquoted before "!": a name of letters, digits, "_" and
    "." that starts with a letter or "_" and is no cell reference in either notation."""
    if not re.fullmatch(r"[^\W\d][\w.]*", title):
        return False
    if re.fullmatch(r"[A-Za-z]{1,3}[0-9]+", title):
        return False
    return not re.fullmatch(r"[Rr]([0-9]*)?([Cc][0-9]*)?|[Cc][0-9]*", title)


def in_sheet(reference):
    """Whether an A1 reference or range lies inside the sheet: rows 1 to 1,048,576, columns A
    to XFD."""
    for corner in reference.split(":"):
        m = re.fullmatch(r"\$?([A-Z]{1,3})\$?([0-9]+)", corner)
        if not m or not 1 <= int(m.group(2)) <= 1048576:
            return False
        if openpyxl.utils.column_index_from_string(m.group(1)) > 16384:
            return False
    return True


def argb(color):
    return None if color is None else ("FF" + color if len(color) == 6 else color).upper()


class Book:
    def __init__(self, expected, folder):
        self.expected = expected
        self.folder = folder
        self.file = os.path.join(folder, expected["file"])
        self.problems = []

    def problem(self, where, got, want):
        self.problems.append("%s: %s: read %r, given %r" % (self.file, where, got, want))

    def same(self, where, got, want):
        if got != want:
            self.problem(where, got, want)

    # ---- the parts themselves --------------------------------------------------------------

    def part(self, name):
        return etree.fromstring(self.zip.read(name))

    def targets(self, part):
        """The relationships of a part: id -> (type, target path)."""
        folder, base = posixpath.split(part)
        rels = posixpath.join(folder, "_rels", base + ".rels")
        if rels not in self.zip.namelist():
            return {}
        out = {}
        for r in self.part(rels).findall("rel:Relationship", NS):
            out[r.get("Id")] = (r.get("Type").rsplit("/", 1)[-1], posixpath.normpath(posixpath.join(folder, r.get("Target"))))
        return out

    def shared_strings(self):
        """The shared strings as a spreadsheet application reads them. openpyxl removes the
        protection of a literal escape form but decodes no other, so they are read here."""
        if "xl/sharedStrings.xml" not in self.zip.namelist():
            return []
        return [decoded("".join(t.text or "" for t in si.iter("{%s}t" % NS["s"])))
                for si in self.part("xl/sharedStrings.xml").iterfind("s:si", NS)]

    def raw_cells(self, sheet_part):
        """Each cell of a sheet part: reference -> (type, value)."""
        return {c.get("r"): (c.get("t"), c.findtext("s:v", namespaces=NS))
                for c in self.part(sheet_part).iter("{%s}c" % NS["s"])}

    def drawing_objects(self, sheet_part):
        """The charts (part names) and pictures (media bytes) of a sheet's drawing, in order."""
        drawings = [t for kind, t in self.targets(sheet_part).values() if kind == "drawing"]
        if not drawings:
            return []
        drawing = drawings[0]
        rels = self.targets(drawing)
        objects = []
        for anchor in self.part(drawing):
            chart = anchor.find(".//c:chart", NS)
            blip = anchor.find(".//a:blip", NS)
            if chart is not None:
                objects.append(("chart", rels[chart.get("{%s}id" % NS["r"])][1]))
            elif blip is not None:
                objects.append(("picture", self.zip.read(rels[blip.get("{%s}embed" % NS["r"])][1])))
        return objects

    # ---- the checks ------------------------------------------------------------------------

    def check(self):
        with zipfile.ZipFile(self.file) as self.zip:
            wb = openpyxl.load_workbook(self.file)
            e = self.expected
            self.same("sheet titles", [decoded(n) for n in wb.sheetnames], e["tabs"])
            self.same("creator", wb.properties.creator, e["creator"])
            want = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=e["created"])
            self.same("created", wb.properties.created, want)
            sheet_parts = self.sheet_parts()
            self.strings = self.shared_strings()
            for index, sheet in enumerate(e["sheets"]):
                title = sheet["title"]
                matches = [ws for ws in wb.worksheets if decoded(ws.title) == title]
                if len(matches) != 1:
                    self.problem("worksheet %r" % title, len(matches), 1)
                    continue
                self.check_sheet(matches[0], sheet, e["styles"], sheet_parts.get(title))
            self.check_names(wb, e)
            self.check_charts(e, sheet_parts)

    def sheet_parts(self):
        book = self.part("xl/workbook.xml")
        rels = self.targets("xl/workbook.xml")
        return {decoded(s.get("name")): rels[s.get("{%s}id" % NS["r"])][1] for s in book.find("s:sheets", NS)}

    def check_sheet(self, ws, sheet, styles, part):
        where = "sheet %r" % sheet["title"]
        raw = self.raw_cells(part) if part else {}
        merged = {str(r) for r in ws.merged_cells.ranges}
        self.same(where + " merges", merged, set(sheet["merges"]))
        for ref, kind, value, style in sheet["cells"]:
            cell = ws[ref]
            at = "%s %s" % (where, ref)
            got = cell.value
            if kind in ("n", "i", "d"):
                if isinstance(got, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
                    got = to_excel(got)
                    if not (isinstance(got, (int, float)) and abs(got - value) <= 1e-6 * max(1, abs(value))):
                        self.problem(at, got, value)
                elif kind == "d":
                    if not (isinstance(got, (int, float)) and abs(got - value) <= 1e-9 * max(1, abs(value))):
                        self.problem(at, got, value)
                elif isinstance(got, bool) or not isinstance(got, (int, float)) or got != value:
                    self.problem(at, got, value)
                elif kind == "i" and not isinstance(got, int):
                    self.problem(at + " (a whole number)", got, value)
            elif kind == "s":
                kind, index = raw.get(ref, (None, None))
                self.same(at + " type", kind, "s")
                if kind == "s":
                    self.same(at, self.strings[int(index)], value)
            elif kind == "f":
                self.same(at, got, value)
                self.same(at + " type", cell.data_type, "f")
            elif kind == "e":
                self.same(at, got, value)
                self.same(at + " type", cell.data_type, "e")
            elif kind == "empty":
                self.same(at, got, None)
            if styles[style] is not None:
                self.check_style(at, cell, styles[style])
        for ref, text in sheet["notes"]:
            comment = ws[ref].comment
            if comment is None:
                self.problem("%s note %s" % (where, ref), None, text)
                continue
            self.same("%s note %s" % (where, ref), decoded(comment.text), text)
            self.same("%s note %s author" % (where, ref), decoded(comment.author), self.expected["author"])
        for row, height in sheet["heights"]:
            self.same("%s row %d height" % (where, row), ws.row_dimensions[row].height, height)
        widths = {}
        for col in (self.part(part).iter("{%s}col" % NS["s"]) if part else []):
            for n in range(int(col.get("min")), int(col.get("max")) + 1):
                widths[n] = float(col.get("width"))
        want = {}
        for first, last, width in sheet["widths"]:
            for col in range(first, last + 1):
                want[col + 1] = width
        self.same(where + " column widths", widths, want)
        for name, breaks in (("row", ws.row_breaks), ("column", ws.col_breaks)):
            got = sorted((b.id, b.max, int(bool(b.man))) for b in breaks.brk)
            self.same("%s %s breaks" % (where, name), got, sorted(tuple(b) for b in sheet[name + "Breaks"]))
        m = ws.page_margins
        self.same(where + " margins", [m.left, m.right, m.top, m.bottom, m.header, m.footer], sheet["margins"])
        self.same(where + " orientation", ws.page_setup.orientation, "landscape" if sheet["landscape"] else "portrait")
        self.same(where + " grid lines", ws.sheet_view.showGridLines in (None, True), not sheet["hideGrid"])
        columns, rows = sheet["frozen"]
        want = None if columns == 0 and rows == 0 else "%s%d" % (openpyxl.utils.get_column_letter(columns + 1), rows + 1)
        self.same(where + " frozen panes", ws.freeze_panes, want)
        objects = self.drawing_objects(part) if part else []
        want = []
        for kind, what in sheet["objects"]:
            if kind == "chart":
                want.append(("chart", "xl/charts/chart%d.xml" % what))
            else:
                with open(os.path.join(self.folder, what), "rb") as picture:
                    want.append(("picture", picture.read()))
        self.same(where + " drawing", [(k, v if k == "chart" else len(v)) for k, v in objects],
                  [(k, v if k == "chart" else len(v)) for k, v in want])
        if objects != want and [k for k, _ in objects] == [k for k, _ in want]:
            self.problem(where + " picture bytes", "differ", "as the files")

    def check_style(self, at, cell, style):
        name, size, bold, italic, underline, strike, color = style["font"]
        f = cell.font
        self.same(at + " font name", decoded(f.name), name)
        self.same(at + " font size", f.sz, size)
        self.same(at + " bold/italic/underline/strike", [bool(f.b), bool(f.i), f.u is not None, bool(f.strike)],
                  [bold, italic, underline, strike])
        if color is not None:
            self.same(at + " font colour", (f.color.rgb or "").upper() if f.color is not None else None, argb(color))
        pattern, fg, bg = style["fill"]
        fill = cell.fill
        self.same(at + " fill pattern", fill.patternType or "none", pattern)
        if fg is not None:
            self.same(at + " fill colour", (fill.fgColor.rgb or "").upper(), argb(fg))
        if bg is not None:
            self.same(at + " fill background", (fill.bgColor.rgb or "").upper(), argb(bg))
        b = cell.border
        for side, (bstyle, bcolor) in zip((b.left, b.right, b.top, b.bottom, b.diagonal), style["border"]):
            self.same(at + " border", side.style, bstyle)
            if bcolor is not None:
                self.same(at + " border colour", (side.color.rgb or "").upper() if side.color else None, argb(bcolor))
        self.same(at + " number format", decoded(cell.number_format), style["format"])
        h, v, wrap, rotation = style["align"]
        a = cell.alignment
        self.same(at + " alignment", [a.horizontal, a.vertical, bool(a.wrap_text), int(a.textRotation or 0)],
                  [HORIZONTAL[h], VERTICAL[v], wrap, rotation])

    def check_names(self, wb, e):
        titles = e["tabs"]
        got = {}
        for d in wb.defined_names.definedName:
            got.setdefault(decoded(d.name), []).append(d)
        want_names = sorted(n[0] for n in e["names"])
        got_names = sorted(n for n, ds in got.items() for _ in ds)
        self.same("defined names", got_names, want_names)
        for name, kind, value, comment, scope in e["names"]:
            ds = got.get(name, [])
            if len(ds) != 1:
                continue
            d = ds[0]
            where = "name %r" % name
            text = d.attr_text
            if kind == "const":
                try:
                    number = float(text)
                except (TypeError, ValueError):
                    number = None
                self.same(where, number, float(value))
            elif kind == "formula":
                self.same(where, text, value)
            else:
                sheet, _, ref = (text or "").rpartition("!")
                if sheet.startswith("'") and sheet.endswith("'"):
                    sheet = sheet[1:-1].replace("''", "'")
                elif not unquoted_title_is_safe(sheet):
                    self.problem(where + " (a title readers need quoted)", text, value[0])
                first, _, last = ref.partition(":")
                ref = first if last in ("", first) else ref
                first, _, last = value[1].partition(":")
                self.same(where, [sheet, ref], [value[0], first if last in ("", first) else value[1]])
            self.same(where + " comment", decoded(d.comment) or "", comment)
            self.same(where + " scope", d.localSheetId, None if scope is None else titles.index(scope))

    def check_charts(self, e, sheet_parts):
        for title, index in e["chartsheets"]:
            part = sheet_parts.get(title)
            objects = self.drawing_objects(part) if part else []
            self.same("chartsheet %r" % title, objects, [("chart", "xl/charts/chart%d.xml" % index)])
        for index, chart in enumerate(e["charts"], 1):
            name = "xl/charts/chart%d.xml" % index
            where = "chart %d" % index
            if name not in self.zip.namelist():
                self.problem(where, "no part", name)
                continue
            root = self.part(name)
            titles = ["".join(x.text or "" for x in t.iterfind(".//a:t", NS)) for t in root.iterfind(".//c:title", NS)]
            self.same(where + " titles", titles, chart["titles"])
            bounds = []
            for axis in root.find(".//c:plotArea", NS):
                if axis.tag not in ("{%s}catAx" % NS["c"], "{%s}valAx" % NS["c"]):
                    continue
                scaling = axis.find("c:scaling", NS)
                pair = []
                for tag in ("min", "max"):
                    bound = scaling.find("c:" + tag, NS)
                    pair.append(None if bound is None else bound.get("val"))
                bounds.append(pair)
            want = [[None if b is None else float(b) for b in pair] for pair in chart["bounds"]]
            try:
                got = [[None if b is None else float(b) for b in pair] for pair in bounds]
            except ValueError:
                got = bounds
            self.same(where + " axis bounds", got, want)
            gradients = [lin.get("ang") for lin in root.iterfind(".//a:lin", NS)]
            self.same(where + " gradient directions", gradients, chart["gradients"])
            refs = []
            for f in root.iterfind(".//c:f", NS):
                sheet, _, ref = (f.text or "").rpartition("!")
                if sheet.startswith("'") and sheet.endswith("'"):
                    sheet = sheet[1:-1].replace("''", "'")
                refs.append([sheet, ref])
                if not in_sheet(ref):
                    self.problem(where + " reference outside the sheet", f.text, "a range inside it")
            self.same(where + " references", sorted(refs), sorted(chart["refs"]))
            series = [v.text or "" for v in root.iterfind(".//c:ser/c:tx/c:v", NS)]
            self.same(where + " series titles", sorted(series), sorted(chart["series"]))


def main():
    warnings.simplefilter("ignore")  # openpyxl's remarks; the checker judges the file
    with open(sys.argv[1], encoding="utf-8") as f:
        books = json.load(f)
    problems = []
    for expected in books:
        book = Book(expected, os.path.dirname(os.path.abspath(sys.argv[1])))
        try:
            book.check()
        except Exception as error:  # a reader that refuses the file is a difference too
            book.problems.append("%s: %s: %s" % (book.file, type(error).__name__, error))
        problems += book.problems
    for p in problems:
        print(p)
    print("%d workbooks read back, %d differences" % (len(books), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
