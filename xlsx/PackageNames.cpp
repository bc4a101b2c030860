/*
 * Defines the text of every XML namespace, relationship type and content type that the part
 * writers emit, one constant for each name declared in the header. The header has to be included
 * first. A const object at namespace scope has internal linkage unless an extern declaration of it
 * is visible, so without the header other files could not link to these. Relationship types and
 * content types are built from the two macros by joining adjacent string literals at compile time,
 * so each constant is still a single literal with static storage.
 */
#include "PackageNames.h"

namespace Xlsx {

// OFFICE_REL "/worksheet" becomes one literal at compile time. Alone, the macro is the text of two
// namespace constants, and it prefixes most relationship types.
#define OFFICE_REL "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
// Ends in a dot so the suffixes below attach directly: OFFICE_CT "theme+xml" gives the theme
// content type.
#define OFFICE_CT "application/vnd.openxmlformats-officedocument."

const char* const ns_content_types = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* const ns_relationships = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const ns_cp = "http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
const char* const ns_dc = "http://purl.org/dc/elements/1.1/";
const char* const ns_dcterms = "http://purl.org/dc/terms/";
const char* const ns_dcmitype = "http://purl.org/dc/dcmitype/";
const char* const ns_xsi = "http://www.w3.org/2001/XMLSchema-instance";
const char* const ns_doc_prop = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
const char* const ns_vt = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";
const char* const ns_book = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const ns_book_r = OFFICE_REL;
const char* const ns_relationships_chart = OFFICE_REL;
const char* const ns_mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// Same text as ns_mc, under a second name.
const char* const ns_markup_compatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char* const ns_x14ac = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac";
const char* const ns_x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const char* const ns_c14 = "http://schemas.microsoft.com/office/drawing/2007/8/2/chart";
const char* const ns_a = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const ns_c = "http://schemas.openxmlformats.org/drawingml/2006/chart";
const char* const ns_xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// An attribute value, not a namespace: its dcterms prefix resolves only in a part that binds that
// prefix to ns_dcterms.
const char* const xsi_type = "dcterms:W3CDTF";

// Spelled out in full because this type sits under the package relationships namespace, not under
// OFFICE_REL.
const char* const type_core = "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
const char* const type_book = OFFICE_REL "/officeDocument";
const char* const type_app = OFFICE_REL "/extended-properties";
const char* const type_sheet = OFFICE_REL "/worksheet";
const char* const type_chartsheet = OFFICE_REL "/chartsheet";
const char* const type_style = OFFICE_REL "/styles";
const char* const type_sharedStr = OFFICE_REL "/sharedStrings";
const char* const type_theme = OFFICE_REL "/theme";
const char* const type_chain = OFFICE_REL "/calcChain";
const char* const type_comments = OFFICE_REL "/comments";
const char* const type_vml = OFFICE_REL "/vmlDrawing";
const char* const type_chart = OFFICE_REL "/chart";
const char* const type_drawing = OFFICE_REL "/drawing";
const char* const type_image = OFFICE_REL "/image";

// Relationships and core properties are package-level types, so these two do not use OFFICE_CT.
const char* const content_rels = "application/vnd.openxmlformats-package.relationships+xml";
const char* const content_xml = "application/xml";
const char* const content_book = OFFICE_CT "spreadsheetml.sheet.main+xml";
const char* const content_sheet = OFFICE_CT "spreadsheetml.worksheet+xml";
const char* const content_chartsheet = OFFICE_CT "spreadsheetml.chartsheet+xml";
const char* const content_chain = OFFICE_CT "spreadsheetml.calcChain+xml";
const char* const content_theme = OFFICE_CT "theme+xml";
const char* const content_styles = OFFICE_CT "spreadsheetml.styles+xml";
const char* const content_sharedStr = OFFICE_CT "spreadsheetml.sharedStrings+xml";
const char* const content_drawing = OFFICE_CT "drawing+xml";
const char* const content_chart = OFFICE_CT "drawingml.chart+xml";
// The only OFFICE_CT type here without a +xml suffix; readers match the text exactly as written.
const char* const content_vml = OFFICE_CT "vmlDrawing";
const char* const content_comment = OFFICE_CT "spreadsheetml.comments+xml";
const char* const content_core = "application/vnd.openxmlformats-package.core-properties+xml";
const char* const content_app = OFFICE_CT "extended-properties+xml";

}  // namespace Xlsx
