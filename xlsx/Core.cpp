// Document core properties and the package relationships.
#include <ctime>

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

bool CWorkbook::SaveCore()
{
    // W3CDTF with "Z" means UTC, so the time is taken as UTC.
    const time_t now = m_DocumentTime != static_cast<time_t>(-1) ? m_DocumentTime : std::time(nullptr);
    struct tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];  // "2026-01-31T23:59:59Z" is 20 characters; room for a longer year
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    bool ok;
    {
        XMLWriter w(m_PathManager->RegisterFile("/docProps/core.xml"));
        w.Tag("cp:coreProperties")
            .Attr("xmlns:cp", ns_cp)
            .Attr("xmlns:dc", ns_dc)
            .Attr("xmlns:dcterms", ns_dcterms)
            .Attr("xmlns:dcmitype", ns_dcmitype)
            .Attr("xmlns:xsi", ns_xsi);
        w.TagOnlyContent("dc:creator", m_Author);
        w.TagOnlyContent("cp:lastModifiedBy", m_Author);
        w.Tag("dcterms:created").Attr("xsi:type", xsi_type).Content(stamp).End("dcterms:created");
        w.Tag("dcterms:modified").Attr("xsi:type", xsi_type).Content(stamp).End("dcterms:modified");
        w.End("cp:coreProperties");
        ok = w.Close();
    }

    XMLWriter w(m_PathManager->RegisterFile("/_rels/.rels"));
    w.Tag("Relationships").Attr("xmlns", ns_relationships);
    w.TagL("Relationship").Attr("Id", "rId3").Attr("Type", type_app).Attr("Target", "docProps/app.xml").EndL();
    w.TagL("Relationship").Attr("Id", "rId2").Attr("Type", type_core).Attr("Target", "docProps/core.xml").EndL();
    w.TagL("Relationship").Attr("Id", "rId1").Attr("Type", type_book).Attr("Target", "xl/workbook.xml").EndL();
    w.End("Relationships");
    return w.Close() && ok;
}

}  // namespace Xlsx
