// The fixed "Office Theme" every workbook carries. Its figures are the theme's own values, in
// DrawingML units (angles in 60000ths of a degree, percentages in 1000ths, lengths in EMU),
// written unchanged; readers need nothing else from it.
#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// One child element of a scheme colour: the element name and its val.
struct Modifier {
    const char* name;
    int value;
};

// phClr is a placeholder that the colour of whatever uses the style replaces. With no modifiers
// the element is written self-closed. Otherwise each modifier becomes a child element, in the
// order given.
void SchemeColor(XMLWriter& w, std::initializer_list<Modifier> modifiers)
{
    if (modifiers.size() == 0) {
        w.TagL("a:schemeClr").Attr("val", "phClr").EndL();
        return;
    }
    w.Tag("a:schemeClr").Attr("val", "phClr");
    for (const Modifier& m : modifiers)
        w.TagL(m.name).Attr("val", m.value).EndL();
    w.End("a:schemeClr");
}

void SolidPlaceholderFill(XMLWriter& w)
{
    w.Tag("a:solidFill");
    SchemeColor(w, {});
    w.End("a:solidFill");
}

// pos runs from 0 to 100000, that is 0% to 100% along the gradient.
struct Stop {
    int pos;
    std::initializer_list<Modifier> modifiers;
};

void GradientStops(XMLWriter& w, std::initializer_list<Stop> stops)
{
    w.Tag("a:gsLst");
    for (const Stop& s : stops) {
        w.Tag("a:gs").Attr("pos", s.pos);
        SchemeColor(w, s.modifiers);
        w.End("a:gs");
    }
    w.End("a:gsLst");
}

void LinearGradient(XMLWriter& w, std::initializer_list<Stop> stops, int scaled)
{
    w.Tag("a:gradFill").Attr("rotWithShape", 1);
    GradientStops(w, stops);
    // ang 16200000 is 270 degrees in 60000ths. The caller decides scaled.
    w.TagL("a:lin").Attr("ang", 16200000).Attr("scaled", scaled).EndL();
    w.End("a:gradFill");
}

// The four insets of fillToRect are percentages in 1000ths. For example, 50000 on every side puts
// the circle's focus at the centre.
void PathGradient(XMLWriter& w, std::initializer_list<Stop> stops, int l, int t, int r, int b)
{
    w.Tag("a:gradFill").Attr("rotWithShape", 1);
    GradientStops(w, stops);
    w.Tag("a:path").Attr("path", "circle");
    w.TagL("a:fillToRect").Attr("l", l).Attr("t", t).Attr("r", r).Attr("b", b).EndL();
    w.End("a:path");
    w.End("a:gradFill");
}

// dk1 and lt1 follow the system's window colours, with lastClr as the value to use when those
// cannot be read. The other ten are fixed RGB values, written in table order.
void WriteColorScheme(XMLWriter& w)
{
    w.Tag("a:clrScheme").Attr("name", "Office");
    w.Tag("a:dk1").TagL("a:sysClr").Attr("val", "windowText").Attr("lastClr", "000000").EndL().End("a:dk1");
    w.Tag("a:lt1").TagL("a:sysClr").Attr("val", "window").Attr("lastClr", "FFFFFF").EndL().End("a:lt1");
    static const struct {
        const char* element;
        const char* color;
    } colors[] = {
        {"a:dk2", "1F497D"},     {"a:lt2", "EEECE1"},      {"a:accent1", "4F81BD"}, {"a:accent2", "C0504D"},
        {"a:accent3", "9BBB59"}, {"a:accent4", "8064A2"},  {"a:accent5", "4BACC6"}, {"a:accent6", "F79646"},
        {"a:hlink", "0000FF"},   {"a:folHlink", "800080"},
    };
    for (const auto& c : colors)
        w.Tag(c.element).TagL("a:srgbClr").Attr("val", c.color).EndL().End(c.element);
    w.End("a:clrScheme");
}

// Writes one font collection: a Latin face, empty East Asian and complex-script faces, then one
// face per script. The major and minor fonts both come from this same table.
void WriteFontCollection(XMLWriter& w, const char* element)
{
    static const struct {
        const char* script;
        const char* typeface;
    } fonts[] = {
        {"Arab", "Times New Roman"},
        {"Herb", "Times New Roman"},
        {"Thai", "Tahoma"},
        {"Ethi", "Nyala"},
        {"Beng", "Vrinda"},
        {"Gujr", "Shruti"},
        {"Khmr", "MoolBoran"},
        {"Knda", "Tunga"},
        {"Guru", "Raavi"},
        {"Cans", "Euphemia"},
        {"Cher", "Plantagenet Cherokee"},
        {"Yiii", "Microsoft Yi Baiti"},
        {"Tibt", "Microsoft Himalaya"},
        {"Thaa", "MV Boli"},
        {"Deva", "Mangal"},
        {"Telu", "Gautami"},
        {"Taml", "Latha"},
        {"Syrc", "Estrangelo Edessa"},
        {"Orya", "Kalinga"},
        {"Mlym", "Kartika"},
        {"Laoo", "DokChampa"},
        {"Sinh", "Iskoola Pota"},
        {"Mong", "Mongolian Baiti"},
        {"Viet", "Times New Roman"},
        {"Uigh", "Microsoft Uighur"},
        {"Geor", "Sylfaen"},
    };
    w.Tag(element);
    w.TagL("a:latin").Attr("typeface", "Cambria").EndL();
    w.TagL("a:ea").Attr("typeface", "").EndL();
    w.TagL("a:cs").Attr("typeface", "").EndL();
    for (const auto& f : fonts)
        w.TagL("a:font").Attr("script", f.script).Attr("typeface", f.typeface).EndL();
    w.End(element);
}

void WriteFontScheme(XMLWriter& w)
{
    w.Tag("a:fontScheme").Attr("name", "Office");
    WriteFontCollection(w, "a:majorFont");
    WriteFontCollection(w, "a:minorFont");
    w.End("a:fontScheme");
}

// Writes the theme's three fill styles: a solid placeholder fill, then a scaled and an unscaled
// linear gradient.
void WriteFillStyles(XMLWriter& w)
{
    w.Tag("a:fillStyleLst");
    SolidPlaceholderFill(w);
    LinearGradient(w,
                   {{0, {{"a:tint", 50000}, {"a:satMod", 300000}}},
                    {35000, {{"a:tint", 37000}, {"a:satMod", 300000}}},
                    {100000, {{"a:tint", 15000}, {"a:satMod", 350000}}}},
                   1);
    LinearGradient(w,
                   {{0, {{"a:shade", 51000}, {"a:satMod", 130000}}},
                    {80000, {{"a:shade", 93000}, {"a:satMod", 130000}}},
                    {100000, {{"a:shade", 94000}, {"a:satMod", 135000}}}},
                   0);
    w.End("a:fillStyleLst");
}

// Widths are in EMU at 12700 per point, so 9525, 25400 and 38100 are 0.75, 2 and 3 points.
void WriteLine(XMLWriter& w, int width, std::initializer_list<Modifier> modifiers)
{
    w.Tag("a:ln").Attr("w", width).Attr("cap", "flat").Attr("cmpd", "sng").Attr("algn", "ctr");
    w.Tag("a:solidFill");
    SchemeColor(w, modifiers);
    w.End("a:solidFill");
    w.TagL("a:prstDash").Attr("val", "solid").EndL();
    w.End("a:ln");
}

void WriteLineStyles(XMLWriter& w)
{
    w.Tag("a:lnStyleLst");
    WriteLine(w, 9525, {{"a:shade", 95000}, {"a:satMod", 105000}});
    WriteLine(w, 25400, {});
    WriteLine(w, 38100, {});
    w.End("a:lnStyleLst");
}

void WriteEffectList(XMLWriter& w, int dist, int alpha)
{
    w.Tag("a:effectLst");
    // dir 5400000 is 90 degrees, which casts the shadow straight down.
    w.Tag("a:outerShdw").Attr("blurRad", 40000).Attr("dist", dist).Attr("dir", 5400000).Attr("rotWithShape", 0);
    // The alpha is in 1000ths of a percent, so 38000 is 38% opacity.
    w.Tag("a:srgbClr").Attr("val", "000000").TagL("a:alpha").Attr("val", alpha).EndL().End("a:srgbClr");
    w.End("a:outerShdw");
    w.End("a:effectLst");
}

void WriteEffectStyles(XMLWriter& w)
{
    w.Tag("a:effectStyleLst");
    w.Tag("a:effectStyle");
    WriteEffectList(w, 20000, 38000);
    w.End("a:effectStyle");
    w.Tag("a:effectStyle");
    WriteEffectList(w, 23000, 35000);
    w.End("a:effectStyle");
    // The third effect style repeats the second shadow and adds a 3D scene and a top bevel.
    w.Tag("a:effectStyle");
    WriteEffectList(w, 23000, 35000);
    w.Tag("a:scene3d");
    w.Tag("a:camera").Attr("prst", "orthographicFront");
    w.TagL("a:rot").Attr("lat", 0).Attr("lon", 0).Attr("rev", 0).EndL();
    w.End("a:camera");
    w.Tag("a:lightRig").Attr("rig", "threePt").Attr("dir", "t");
    w.TagL("a:rot").Attr("lat", 0).Attr("lon", 0).Attr("rev", 1200000).EndL();
    w.End("a:lightRig");
    w.End("a:scene3d");
    w.Tag("a:sp3d").TagL("a:bevelT").Attr("w", 63500).Attr("h", 25400).EndL().End("a:sp3d");
    w.End("a:effectStyle");
    w.End("a:effectStyleLst");
}

// Writes the background fills: a solid placeholder fill, then two circular path gradients. The
// first gradient's insets of -80000 and 180000 push its focus above the shape.
void WriteBackgroundFillStyles(XMLWriter& w)
{
    w.Tag("a:bgFillStyleLst");
    SolidPlaceholderFill(w);
    PathGradient(w,
                 {{0, {{"a:tint", 40000}, {"a:satMod", 350000}}},
                  {40000, {{"a:tint", 45000}, {"a:shade", 99000}, {"a:satMod", 350000}}},
                  {100000, {{"a:shade", 20000}, {"a:satMod", 255000}}}},
                 50000, -80000, 50000, 180000);
    PathGradient(w,
                 {{0, {{"a:tint", 80000}, {"a:satMod", 300000}}}, {100000, {{"a:shade", 30000}, {"a:satMod", 200000}}}},
                 50000, 50000, 50000, 50000);
    w.End("a:bgFillStyleLst");
}

void WriteFormatScheme(XMLWriter& w)
{
    w.Tag("a:fmtScheme").Attr("name", "Office");
    WriteFillStyles(w);
    WriteLineStyles(w);
    WriteEffectStyles(w);
    WriteBackgroundFillStyles(w);
    w.End("a:fmtScheme");
}

}  // namespace

bool CWorkbook::SaveTheme()
{
    XMLWriter w = m_PathManager->OpenPart("/xl/theme/theme1.xml");
    w.Tag("a:theme").Attr("xmlns:a", ns_a).Attr("name", "Office Theme");
    w.Tag("a:themeElements");
    WriteColorScheme(w);
    WriteFontScheme(w);
    WriteFormatScheme(w);
    w.End("a:themeElements");
    // The empty elements are still written so that the theme carries every part of its structure.
    w.Tag("a:objectDefaults").End("a:objectDefaults");
    w.Tag("a:extraClrSchemeLst").End("a:extraClrSchemeLst");
    w.End("a:theme");
    return w.Close();
}

}  // namespace Xlsx
