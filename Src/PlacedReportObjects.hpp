// What the palette's result report object and the material CO2 report object share: finding
// their library part, writing their parameters, placing one at a clicked point and refreshing
// the placed ones.
#pragma once

#include "ACAPinc.h"
#include "GS/PagedArray.hpp"

#include <functional>

class MainPalette;

namespace PlacedReportObjects {

using MemoWriter = std::function<void(API_ElementMemo&)>;

// The loaded object part of this unique id (another revision of the same part serves too).
bool FindPart(const char* unId, API_LibPart& part);
// As FindPart, telling the user when the part is missing: `missingText` is the item of the
// add-on's alert list that names the library file to add.
bool FindPartOrTell(const char* unId, API_LibPart& part, Int32 missingText);

// Replaces the array parameter `name` of the memo by `values`, rows as long as the parameter's
// own (no rows for an empty list); nothing when the memo has no such parameter.
void SetArray(API_ElementMemo& memo, const char* name, GS::PagedArray<GS::UniString, 8>& values);
void SetArray(API_ElementMemo& memo, const char* name, GS::PagedArray<double, 8>& values);
// Replaces the text of the single-value parameter `name`, cut to what the parameter holds.
void SetText(API_ElementMemo& memo, const char* name, const GS::UniString& text);

// Replaces the memo's parameters by the default parameters of the library part `libIndex`,
// releasing those it held; false when the part cannot give them.
bool LoadPartParameters(API_ElementMemo& memo, Int32 libIndex);

// Asks the user for a point with `prompt` and, unless they cancel, places the object of the
// part `libIndex` there in one undoable step named `undoName`, its parameters from `memo`
// after `write`. A refusal of the project is told to the user; true when an object was placed.
bool PlaceAtClickedPoint(API_Element& element, API_ElementMemo& memo, Int32 libIndex, const GS::UniString& prompt,
                         const GS::UniString& undoName, const MemoWriter& write);

// In one undoable step named `undoName`, rewrites with `write` the parameters of every placed
// object of the part `unId` whose "addon_update" is 1, in every database of the project, past
// locked layers and elements. The current database stays current. Nothing without the part.
void RefreshPlaced(MainPalette& palette, const char* unId, const GS::UniString& undoName, const MemoWriter& write);

}  // namespace PlacedReportObjects
