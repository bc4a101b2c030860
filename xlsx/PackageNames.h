// Namespaces, relationship types and content types shared by all part writers.
#pragma once

namespace Xlsx {

// Declared extern so the definitions in PackageNames.cpp, which include this header, get external
// linkage. Each points to a string literal that lives for the whole program, so a writer may hold
// the pointer without copying.
extern const char* const ns_content_types;
extern const char* const ns_relationships;
extern const char* const ns_cp;
extern const char* const ns_dc;
extern const char* const ns_dcterms;
extern const char* const ns_dcmitype;
extern const char* const ns_xsi;
extern const char* const ns_doc_prop;
extern const char* const ns_vt;
extern const char* const ns_book;
extern const char* const ns_book_r;
extern const char* const ns_relationships_chart;
extern const char* const ns_mc;
extern const char* const ns_markup_compatibility;
extern const char* const ns_x14ac;
extern const char* const ns_x14;
extern const char* const ns_c14;
extern const char* const ns_a;
extern const char* const ns_c;
extern const char* const ns_xdr;

// A prefixed type name written as an attribute value, not a namespace URI.
extern const char* const xsi_type;

// Relationship Type values, written in the relationship parts that link one part to another.
extern const char* const type_core;
extern const char* const type_book;
extern const char* const type_app;
extern const char* const type_sheet;
extern const char* const type_chartsheet;
extern const char* const type_style;
extern const char* const type_sharedStr;
extern const char* const type_theme;
extern const char* const type_chain;
extern const char* const type_comments;
extern const char* const type_vml;
extern const char* const type_chart;
extern const char* const type_drawing;
extern const char* const type_image;

// Content type values for the content-types part, each naming the kind of a part.
extern const char* const content_rels;
extern const char* const content_xml;
extern const char* const content_book;
extern const char* const content_sheet;
extern const char* const content_chartsheet;
extern const char* const content_chain;
extern const char* const content_theme;
extern const char* const content_styles;
extern const char* const content_sharedStr;
extern const char* const content_drawing;
extern const char* const content_chart;
extern const char* const content_vml;
extern const char* const content_comment;
extern const char* const content_core;
extern const char* const content_app;

}  // namespace Xlsx
