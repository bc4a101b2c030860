// Extended document properties.
#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

// Writes the package's /docProps/app.xml; its result is whether the writer closed the part
// successfully.
bool CWorkbook::SaveApp()
{
    XMLWriter w = m_PathManager->OpenPart("/docProps/app.xml");
    w.Tag("Properties").Attr("xmlns", ns_doc_prop).Attr("xmlns:vt", ns_vt);
    w.TagOnlyContent("Application", "Microsoft Excel");
    w.TagOnlyContent("DocSecurity", 0);
    w.TagOnlyContent("ScaleCrop", "false");

    // With no chartsheets, only one heading pair is written and the vector's size of 2 must match
    // it; with chartsheets, two pairs and a size of 4.
    const bool chartsheets = !m_Chartsheets.empty();
    // Two variants (a heading and its count) per kind of sheet.
    w.Tag("HeadingPairs").Tag("vt:vector").Attr("size", chartsheets ? 4 : 2).Attr("baseType", "variant");
    w.Tag("vt:variant").TagOnlyContent("vt:lpstr", "Worksheets").End("vt:variant");
    w.Tag("vt:variant").TagOnlyContent("vt:i4", m_Worksheets.size()).End("vt:variant");
    if (chartsheets) {
        w.Tag("vt:variant").TagOnlyContent("vt:lpstr", "Diagramms").End("vt:variant");
        w.Tag("vt:variant").TagOnlyContent("vt:i4", m_Chartsheets.size()).End("vt:variant");
    }
    w.End("vt:vector").End("HeadingPairs");

    // The counts in HeadingPairs divide this list in order, so worksheet titles must come first
    // and chartsheet titles after them, as the headings do. The size is the sum of both counts.
    w.Tag("TitlesOfParts")
        .Tag("vt:vector")
        .Attr("size", m_Worksheets.size() + m_Chartsheets.size())
        .Attr("baseType", "lpstr");
    for (const auto& sheet : m_Worksheets)
        w.TagOnlyContent("vt:lpstr", sheet->GetTitle());
    for (const auto& sheet : m_Chartsheets)
        w.TagOnlyContent("vt:lpstr", sheet->GetTitle());
    w.End("vt:vector").End("TitlesOfParts");

    w.Tag("Company").Content("").End("Company");
    w.TagOnlyContent("LinksUpToDate", "false");
    w.TagOnlyContent("SharedDoc", "false");
    w.TagOnlyContent("HyperlinksChanged", "false");
    w.TagOnlyContent("AppVersion", 14.03);  // the application version the parts follow
    w.End("Properties");
    return w.Close();
}

}  // namespace Xlsx
