// Changing a tool's default element: what ACAPI_Element_GetDefaults gives from then on.
#pragma once

#include "ACAPI/Element.hpp"

// Makes `element` (of `element->header.type`) the tool's default and, with a memo that holds
// parameters, their defaults too; a later ACAPI_Element_GetDefaults gives them back. The
// stand-in takes the whole record whatever `mask` selects. APIERR_BADPARS for a null record or
// a type of none and for a parameter list that is not well-formed; APIERR_BADINDEX when a
// library-part type names a part the library does not hold (0: none chosen).
GSErrCode ACAPI_Element_ChangeDefaults(API_Element* element, API_ElementMemo* memo, const API_Element* mask);
