// Document core properties and the package relationships.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// The span of W3CDTF's four-digit years, which readers parse: 0001-01-01T00:00:00Z and
// 9999-12-31T23:59:59Z in seconds since 1970.
constexpr int64_t kFirstStampTime = -62135596800;
constexpr int64_t kLastStampTime = 253402300799;

}  // namespace

bool CWorkbook::SaveCore()
{
    // W3CDTF with "Z" means UTC, so the time is taken as UTC.
    const int64_t wanted = m_DocumentTimeSet ? static_cast<int64_t>(m_DocumentTime) : std::time(nullptr);
    const time_t now = static_cast<time_t>(std::clamp(wanted, kFirstStampTime, kLastStampTime));
    struct tm utc {};
    gmtime_r(&now, &utc);
    // Not strftime: its %Y leaves a year below 1000 short of the four digits W3CDTF wants.
    char stamp[80];  // "2026-01-31T23:59:59Z"; sized for any int, which the compiler checks
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);

    bool ok;
    {
        XMLWriter w = m_PathManager->OpenPart("/docProps/core.xml");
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

    XMLWriter w = m_PathManager->OpenPart("/_rels/.rels");
    w.Tag("Relationships").Attr("xmlns", ns_relationships);
    w.TagL("Relationship").Attr("Id", "rId3").Attr("Type", type_app).Attr("Target", "docProps/app.xml").EndL();
    w.TagL("Relationship").Attr("Id", "rId2").Attr("Type", type_core).Attr("Target", "docProps/core.xml").EndL();
    w.TagL("Relationship").Attr("Id", "rId1").Attr("Type", type_book).Attr("Target", "xl/workbook.xml").EndL();
    w.End("Relationships");
    return w.Close() && ok;
}

}  // namespace Xlsx
