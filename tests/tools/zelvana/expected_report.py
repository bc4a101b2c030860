"""Works out, from a model file alone, what the LCA report of `zelvana report` must hold, and
compares it with the written workbook (read by openpyxl). Shares no code with the add-on: the
figures follow the published rules of the calculation (embodied GWP per skin, replacements
rounded up, element GWP for doors and windows, category shares and per-area values).

usage: expected_report.py MODEL.json REPORT.xlsx
Prints each difference; exit status 1 when there is any.
"""
import json
import math
import re
import sys

import openpyxl


def marker(description):
    m = re.search(r'LCAID="([^"]*)"', description or "")
    return m.group(1) if m else None


def numbers(text):
    out = {}
    for part in (text or "").split(";"):
        pieces = part.split("=")
        if len(pieces) != 2:
            continue
        try:
            value = float(pieces[1].replace(",", "."))
        except ValueError:
            value = 0.0
        out.setdefault(pieces[0], value)
    return out


def replacements(period, life):
    if life < 1:
        return 0
    return period // life + (1 if period % life > 0 else 0)


def expected(model):
    definitions = {}
    project = {}
    for group in model.get("propertyGroups", []):
        for d in group["definitions"]:
            key = marker(d.get("description"))
            definitions[d["guid"]] = (key, d)
            if key is not None:
                project.setdefault(key, d.get("default"))
    period = int(project.get("SERVICELIFE", 50))
    phases = [p for p in (project.get("PHASES") or "A1-A3;C3;C4").split(";") if p]
    contributions, included = {}, {}
    for name, value in numbers(project.get("CONTRIBUTION", "")).items():
        if name.endswith("_contribution"):
            included[name[: -len("_contribution")]] = value != 0
        elif not name.endswith("_gwp"):
            contributions[name] = value
    lives = {k: int(v) for k, v in numbers(project.get("ELEMLIVES", "")).items()}
    floor = {k: float(project.get(k, 0.0) or 0.0) for k in
             ("FLOORAREA", "OPERATIONAL_EMISSION", "REFERENCE_FLOORAREA", "SOLAR_PANELS", "ELECTRICITY_S_FACTOR")}

    materials = {}
    for m in model["attributes"].get("buildingMaterials", []):
        factor, unit, life = 0.0, "m3", 0
        for value in m.get("properties", []):
            key, d = definitions[value["definition"]]
            if key == "GWP/UNIT":
                for part in value["value"].split(";"):
                    pieces = part.split("=")
                    if len(pieces) == 2 and pieces[0] in phases:
                        factor += float(pieces[1].replace(",", "."))
            elif key == "UNITTYPE":
                unit = next(e["displayText"] for e in d["enumValues"] if e["key"] == value["value"])
            elif key == "SERVICEYEAR":
                life = int(value["value"])
        materials[m["index"]] = (factor, unit, life, m.get("density", 0.0), m["name"])
    layers = {a["index"]: a["name"] for a in model["attributes"].get("layers", [])}

    components = windows = doors = 0.0
    table = {}  # layer -> {material: gwp}, insertion ordered
    for e in model.get("elements", []):
        if not e.get("shownIn3D", True):
            continue
        gwp, include, percent = 0.0, True, 100.0
        for value in e.get("properties", []):
            key = definitions[value["definition"]][0]
            if key == "GWP":
                gwp = float(value["value"])
            elif key == "INCLUDE":
                include = bool(value["value"])
            elif key == "GWPPERCENTAGE":
                percent = float(value["value"])
        if not include:
            continue
        pct = percent / 100.0
        if e["type"] == 4:
            windows += pct * gwp
            continue
        if e["type"] == 5:
            doors += pct * gwp
            continue
        for c in e.get("composites", []):
            factor, unit, life, density, _ = materials[c["buildingMaterial"]]
            g = pct * factor
            g *= c["volume"] if unit == "m3" else c["projectedArea"] if unit == "m2" else c["volume"] * density
            if life > 0:
                g *= replacements(period, life)
            components += g
            row = table.setdefault(e["layer"], {})
            row[c["buildingMaterial"]] = row.get(c["buildingMaterial"], 0.0) + g

    gfa, rfa = floor["FLOORAREA"], floor["REFERENCE_FLOORAREA"]
    structure = components + doors + windows
    rows = {}
    solar = period * (-floor["SOLAR_PANELS"] * floor["ELECTRICITY_S_FACTOR"])
    rows[0] = solar + floor["OPERATIONAL_EMISSION"] * period
    rows[1] = components
    rows[2] = doors * replacements(period, lives.get("Doors", 25))
    rows[3] = windows * replacements(period, lives.get("Windows", 25))
    base = {}
    for c, name in ((4, "Inventory"), (5, "Installations")):
        base[c] = structure * contributions.get(name, 0.0) / 100.0
        rows[c] = base[c] * replacements(period, lives.get(name, 0)) if included.get(name, True) else 0.0
    base[6] = rows[6] = structure * contributions.get("BuildingProcess", 0.0) / 100.0
    per_area = {c: (v / (gfa if c == 0 else rfa) if abs(gfa if c == 0 else rfa) >= 1e-5 else 0.0) for c, v in rows.items()}
    per_year = {c: v / period for c, v in per_area.items()}
    return dict(period=period, floor=floor, components=components, doors=doors, windows=windows, rows=rows,
                per_area=per_area, per_year=per_year, base=base, lives=lives, contributions=contributions,
                table=table, layers=layers, materials=materials)


def compare(x, book):
    problems = []

    def near(where, got, want):
        if not isinstance(got, (int, float)) or not math.isclose(got, want, rel_tol=1e-9, abs_tol=1e-6):
            problems.append(f"{where}: {got!r}, expected {want!r}")

    def blank_or(where, got, want):
        if want > 0 and math.isfinite(want):
            near(where, got, want)
        elif got not in (None, ""):
            problems.append(f"{where}: {got!r}, expected an empty cell")

    s = book["Zelvana report"]
    P = x["period"]
    blank_or("C2", s["C2"].value, x["floor"]["OPERATIONAL_EMISSION"])
    blank_or("C3", s["C3"].value, x["components"])
    blank_or("C4", s["C4"].value, x["doors"])
    blank_or("C5", s["C5"].value, x["windows"])
    for row, c, name in ((6, 4, "Inventory"), (7, 5, "Installations"), (8, 6, "BuildingProcess")):
        blank_or(f"C{row}", s[f"C{row}"].value, x["base"][c])
        blank_or(f"D{row}", s[f"D{row}"].value, x["contributions"].get(name, 0.0))
    blank_or("E3", s["E3"].value, P)
    for row, name in ((4, "Doors"), (5, "Windows"), (6, "Inventory"), (7, "Installations")):
        life = x["lives"].get(name, 0)
        blank_or(f"E{row}", s[f"E{row}"].value, life)
        blank_or(f"F{row}", s[f"F{row}"].value, P / life if life > 0 else 0)
    for c in range(7):
        near(f"G{c + 2}", s[f"G{c + 2}"].value, x["rows"][c])
        near(f"H{c + 2}", s[f"H{c + 2}"].value, x["per_area"][c])
        near(f"I{c + 2}", s[f"I{c + 2}"].value, x["per_year"][c])
    near("G9", s["G9"].value, sum(x["rows"].values()))
    near("H9", s["H9"].value, sum(x["per_area"].values()))
    near("I9", s["I9"].value, sum(x["per_year"].values()))
    near("C11", s["C11"].value, P)
    near("C12", s["C12"].value, x["floor"]["FLOORAREA"])

    m = book["Material CO2 report"]
    r, total = 2, 0.0
    for layer, row in x["table"].items():
        if m[f"A{r}"].value != x["layers"][layer]:
            problems.append(f"Material A{r}: {m[f'A{r}'].value!r}, expected layer {x['layers'][layer]!r}")
        r += 1
        for material, gwp in row.items():
            if m[f"B{r}"].value != x["materials"][material][4]:
                problems.append(f"Material B{r}: {m[f'B{r}'].value!r}, expected {x['materials'][material][4]!r}")
            near(f"Material C{r}", m[f"C{r}"].value, gwp)
            r += 1
        near(f"Material C{r}", m[f"C{r}"].value, sum(row.values()))
        total += sum(row.values())
        r += 1
    if m[f"A{r}"].value != "Total: ":
        problems.append(f"Material A{r}: {m[f'A{r}'].value!r}, expected 'Total: '")
    near(f"Material C{r}", m[f"C{r}"].value, total)
    near("components = material total", total, x["components"])
    return problems


def main(model_path, report_path):
    with open(model_path, encoding="utf-8") as f:
        model = json.load(f)
    problems = compare(expected(model), openpyxl.load_workbook(report_path))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
