// Helpers over the host's API that the add-on reaches: library-part parameters in element
// memos, forced memo changes past locked layers and elements, the project information, and
// text conversions. A collection of static functions without state.
#pragma once

#include "ACAPinc.h"
#include "CompilerShim.hpp"
#include "UACPlusPolygons.hpp"
#include "CDialogResizer.hpp"
#include "GS/Array.hpp"
#include "GS/PagedArray.hpp"
#include "GS/UniString.hpp"

#include <string>
#include <type_traits>

class UACPlus {
public:
    // Polygons: between element memos and the geometry library, inside points, areas.

    // The polygon of the memo's coordinate, arc and contour-end handles. False, with `poly`
    // emptied, for a memo without vertices or whose handles do not fit together.
    static bool ConvertMemoToPolygon2D(const API_ElementMemo& memo, Geometry::CustomIrregularPolygon2D& poly);
    // The same polygon in data form, its box computed and its orientation normalised (each
    // marked in the data's status when it succeeds).
    static bool ConvertMemoToPolygon2D(const API_ElementMemo& memo, Geometry::Polygon2DData& data);
    // New zero-filled coordinate, contour-end and arc handles of the memo (the old ones
    // released) in the host's layout; `header`, when given, receives the counts.
    static void ConvertPolygon2DToMemoPolygon(const Geometry::CustomPolygon2D& poly, API_ElementMemo& memo,
                                              API_Polygon* header);
    static void ConvertPolygon2DToMemoPolygon(const Geometry::CustomIrregularPolygon2D& poly, API_ElementMemo& memo,
                                              API_Polygon* header);
    // A point inside the polygon: the centre of its box, else the middle of the first inside
    // run of the horizontal line through it, else of the vertical line through that. False
    // when none of them is inside (x and y then hold the last tried) or the polygon is empty.
    static bool GetIrregularPolygonInsidePoint(const Geometry::CustomIrregularPolygon2D& poly, double& x, double& y);
    // The polygon of the largest signed area (the first of equals); -1 for none, 0 when no
    // area is above 0.
    static int GetLargestPolygonIndex(const Geometry::CustomMultiIrregularPolygon2D& polys);
    // Area of a host polygon (contour ends and vertices from 1), arcs included when given.
    // 0 for missing handles or contour ends outside the vertices.
    static double GetPolygonArea(PolyCalc mode, int nCoords, API_Coord** coords, int nSubPolys, Int32** pends,
                                 int nArcs, API_PolyArc** arcs);
    // The polygon as nodes with arcs laid down as chords: new handles of x, y and kinds, and
    // of each contour's end (the number of nodes up to and including it). Returns the node
    // count; 0 with every handle null when memory runs out.
    static int GetPolyNodes(const Geometry::Polygon2DData* data, double*** xs, double*** ys, short*** kinds, int* count,
                            int*** ends, int* nEnds);
    // Stores node `n`, growing the three handles by 20 nodes when n + 2 exceeds `capacity`.
    // When growing fails the handles are released, `capacity` becomes 0 and false returns.
    static bool StorePolyPoint(double x, double y, short kind, int n, double*** xs, double*** ys, short*** kinds,
                               int* capacity);
    // The i-th point of a subdivision, by `step`, of the arc of `radius` around (x, y) that
    // starts at angle `start`; written back into x and y.
    static void COBendInter(int i, double start, double step, double radius, double* x, double* y);
    // Lowers a mesh memo's vertex heights (from index 1) and level-line points by dz.
    static void DecreaseCoordinates(API_ElementMemo* memo, double dz);

    // The signed volume of the element's 3D model: the tetrahedra its polygons' triangles make
    // with the origin, each the determinant times one sixth in single precision. Polygons with
    // holes are cut into the host's convex parts, each turned to the polygon's normal. 0 for
    // an element without a model.
    static double Get3DVolume(const API_Elem_Head& head);
    // Whether the marker of a section, elevation or interior elevation lies left of its line:
    // of the first segment, or of the one an interior-elevation window shows. False when the
    // memo holds no such segment.
    static bool IsSectionLeftDir(const API_Element* section, const API_ElementMemo* memo, const API_WindowInfo* window);
    // In a section, elevation or interior-elevation window, the plan point (x, y) at height z
    // as seen in the view: u the distance along the view's segment (the first one, or the one an
    // interior elevation shows) from its start, measured in the segment's direction; v the
    // height z. Elsewhere, or without the view's element, u and v stay as they were.
    static void TransformCoordinateToProjectedView(double x, double y, double z, double* u, double* v);

    // The filled polygons the host draws for the element (and, with `pLineAsPolygon`, its
    // closed polylines), replacing the content of `out`. False when the host refuses to draw.
    static bool GetElemPolgons(const API_Guid& guid, Geometry::CustomMultiIrregularPolygon2D& out, bool pLineAsPolygon);
    // The drawing callback of GetElemPolgons; always answers 0.
    static GSErrCode GetPolygonsShapePrims(const API_PrimElement* prim, const void* par1, const void* par2,
                                           const void* par3);
    // The list GetElemPolgons fills while the host draws (null otherwise), and whether closed
    // polylines count.
    static Geometry::CustomMultiIrregularPolygon2D* actPolygons;
    static bool pLineAsPolygon;

    // Index of the first parameter of the memo called `name` (exact, case-sensitive), or -1
    // when the memo has no parameters or none of that name.
    static int GetParamIndex(const char* name, API_ElementMemo& memo);

    // Replaces the array value of `par` by `values`, row by row. `dim2` is the row length to
    // use (0: the parameter's own), which becomes the parameter's dimension 2; dimension 1 is
    // the count divided by it (a row length of 0 counts as 1). With `rowLength` above 0 and
    // below the row length, each row is padded with empty units. Nothing changes for an empty
    // list, a null parameter, a parameter that is not an array, or one of the other kind of
    // values (a number array given texts or the other way round).
    static void SetParamArray(API_AddParType* par, GS::PagedArray<GS::UniString, 8>& values, int dim2, int rowLength);
    static void SetParamArray(API_AddParType* par, GS::PagedArray<double, 8>& values, int dim2, int rowLength);

    // Fills `info` from the host; with `freeLocations` frees the project's and its Teamwork
    // location at once. The host's error is not passed on: a zeroed record stays a solo,
    // untitled project.
    static void GetProjectInfo(API_ProjectInfo* info, bool freeLocations);

    // Changes the memo parts of `memoMask`. When the host refuses because of a locked or
    // hidden layer or a locked element, unlocks them, tries once more and locks them again.
    // `layerUnlocked` (optional) becomes true when the layer had to be unlocked.
    static bool ForceChangeMemo(API_Guid* guid, const API_ElementMemo* memo, long long memoMask, bool runParamScript,
                                bool* layerUnlocked);
    // ForceChangeMemo with the parameter part added to the mask.
    static bool ForceChangeParameters(API_Guid* guid, const API_ElementMemo* memo, long long memoMask,
                                      bool runParamScript, bool* layerUnlocked);

    // The text as wide characters (UTF-32 where wchar_t has 32 bits). False, with `out` left
    // as it was, for a text that is not valid UTF-16 (an unpaired surrogate).
    static bool UniString2wstring(const GS::UniString& in, std::wstring& out);

    // Library-part parameter lists (handles of records back to back). Names compare exactly,
    // case included, and never past the 32 bytes of the name field. Every reader stays inside
    // the handles it reads, whatever the dimensions claim.

    // Index of the first of the first `count` parameters of the memo called `name`; -1 when
    // `count` is below 1 or none matches. `count` beyond the list is cut to the list.
    static int GetParamIndex(const char* name, API_ElementMemo& memo, int count);
    // Index of the first parameter called `name` in a bare list; -1 for a null or empty list.
    static int GetParamIndex(const char* name, const API_AddParType** params);
    static int GetParamIndex(const char* name, API_AddParType** params);
    // Appends one slot per name to `indexes`: the index of the first parameter of that name,
    // or -1. A name given twice finds only in its first slot; empty names find nothing.
    static void GetParamIndexes(const GS::Array<GS::UniString>& names, GS::Array<int>& indexes,
                                API_AddParType** params);
    static void GetParamIndexes(const char names[][32], int count, int* indexes, API_AddParType** params);

    // Appends the strings of a text array, row by row (dimension 2 of 0 counts as 1).
    static void GetParamArray(API_AddParType* par, GS::PagedArray<GS::UniString, 8>& out);
    // Element (i, j) of a number array; 0 outside the array.
    static double GetDimReal(const API_AddParType* par, int i, int j);
    // Element (i, j) of a text array into `out` (room for 256 units, the host's text length;
    // longer strings are cut); the empty string outside the array.
    static void GetDimText(const API_AddParType* par, int i, int j, unsigned short* out);

    // Number of parameters of library part `libInd`, or -1 when the host has no such part.
    static int GetParamsNum(int libInd);
    // Copies the library part's parameter descriptions into the records of the same position.
    static void FillDescription(int libInd, API_AddParType** params);
    // Deep copy of a list into a new handle at `*dst`: each record owns copies of its array
    // value and array descriptions.
    static void BMAddParHandleToAddParHandle(API_AddParType** src, API_AddParType*** dst);
    // Copies values of `src` into the same-named parameters of `dst` of the same type and kind
    // (headers and titles are not values). Flagged parameters (0x80) only with
    // `includeFlagged`, arrays only with `includeArrays`. True when a single value changed; a
    // copied array does not count.
    static bool TransferParameters(API_AddParType** src, API_AddParType** dst, bool includeFlagged, bool includeArrays);
    // Copies the value (and, with `copyFlags`, the flags) of `src` into `dst` when both are of
    // the same type and kind; the value description goes with it.
    static void SetParamValue(API_AddParType* dst, const API_AddParType* src, bool copyFlags);
    // Finds, from record `start` on, the parameter named as `src` and copies `src`'s value in,
    // fitted to the destination's row length. Its index, or -1 when none of that name, type and
    // kind is there. Kinds of value that have nothing to copy are matched only.
    static int SetParamValToParams(API_AddParType** params, const API_AddParType* src, int start);
    // Same records: count, and per record index, type, kind, dimension 2 and name.
    static bool IsSameAddParams(API_AddParType** a, API_AddParType** b);
    // Same value: texts exactly, numbers within 1e-5; arrays element by element over the rows
    // both have when `allowOtherRowLength`, else only of equal row length.
    static bool IsSameParamValue(const API_AddParType* a, const API_AddParType* b, bool allowOtherRowLength);
    // Brings a stored list up to the library part's present parameters: same list, new
    // descriptions; else the part's list with the stored values copied in (arrays skipped
    // with `skipArrays`). A part the host does not know leaves the list as it was.
    static void UpdateParamsToActualLibrary(int libInd, API_AddParType*** params, bool skipArrays);
    // Gives number arrays whose descriptions do not match their element count one empty
    // description per element.
    static void FixArrayDescriptions(API_AddParType*** params);

    // The element's present parameters into `*params` (a new handle the caller releases).
    // True when the host's parameter session gave them; false when it could not be opened on
    // the element and its stored parameters were read instead (null when there are none).
    static bool GetParameters(const API_Guid& guid, API_AddParType*** params);
    // The unique id of the element's library part into `unId` (128 bytes), read in the floor
    // plan whatever database is current (which is current again afterwards). False, with
    // `unId` empty, when the host has none.
    static bool GetLibPartUnID(const API_Elem_Head* head, char* unId);

    // Brings `*params` up to library part `libInd` and lets the host's parameter session
    // settle it around one changed parameter: `name` (a single value; null or an unknown
    // name changes none) takes `value` or `text` when given. The session runs on the object
    // tool's default, which is put back afterwards. `*params` becomes the session's list;
    // false, with the list only brought up to the library, when the session did not open.
    static bool UpdateParameters2(int libInd, API_ElemTypeID type, API_AddParType*** params, const char* name,
                                  double* value, unsigned short* text);

    // Library index of the element's part (windows, doors, objects, lamps, zones), else -1.
    static Int32 GetLibraryIndex(API_Element& elem);
    // Library index of the part called `name`, or 0 when there is none.
    static Int32 GetLibraryIndex(GS::UniString* name);
    // Library-part kind of an element type (API_LibTypeID), 0 for types without a part.
    static Int32 GetLibType(API_ElemTypeID type);
    static bool HasParameters(API_ElemTypeID type);

    // The host's text form of a number: reals in the shortest form that reads back as the same
    // value, with "." whatever the locale; integers in decimal; flags and bytes as integers.
    template <typename T>
    static GS::UniString ValueToUniString(const T& value)
    {
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
            return GS::ValueToUniString(static_cast<double>(value));
        else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, unsigned char>)
            return GS::ValueToUniString(static_cast<Int32>(value));
        else if constexpr (std::is_unsigned_v<T>)
            return GS::ValueToUniString(static_cast<UInt64>(value));
        else
            return GS::ValueToUniString(static_cast<Int64>(value));
    }
    // Text, number and lookup helpers. C-string outputs have no length argument: the caller's
    // buffer must hold the longest possible result (a column, a piece of the input).

    // Floors. A floor the project does not have has level 0 and no name.
    static double GetFloorHeight(short floor);
    // The floor's name as UTF-8, cut at a character boundary to fit `outSize` bytes with the
    // zero; `out` untouched when there is no such floor.
    static void GetFloorName(short floor, char* out, std::size_t outSize = 256);
    // "<number>. <name>", the number counting from 1 for floors from 0 up where the project
    // numbers them so; empty when there is no such floor.
    static void GetFloorFullName(short floor, char* out, std::size_t outSize = 256);
    static GS::UniString GetFloorFullName(short floor);
    // The current floor's level (0), or its height above reference level 1 or 2; 0 for any
    // other reference.
    static double GetLevelToReference(short reference);

    // The add-on module's file, or with `folderOnly` the folder holding it, as a UTF-8 path into
    // `out`; false, with `out` untouched, when the host cannot tell or the path does not fit
    // `outSize` bytes with the zero.
    static bool GetAddOnPath(char* out, bool folderOnly, std::size_t outSize = 1024);

    // 1/72-inch points in a metre.
    static constexpr double GetMToPixelFactor() { return 2834.645669291339; }

    // Formats like printf (the text is cut to 255 bytes at a character boundary) and shows it
    // in the host's report window, in front of the user.
    static void InfoAlert(const char* format, ...) ZELVANA_PRINTF_FORMAT(1, 2);
    // Item `index` of string list `listId` of `module` as UTF-8 into `out` (at most 255 bytes
    // and the zero); false, with `out` emptied, when there is no such item.
    static bool GetLocStr(char* out, short listId, short index, long long module);

    // The pen whose colour is closest (largest component difference); the lower index on a
    // tie; 0 when the project has no pens.
    static short SearchPen(double r, double g, double b);

    // The width of one line of text in the font of the host's font table, size and face,
    // upright, in the unit of `size`; 0 when the host cannot measure it.
    static double DetermineTextWidth(short font, double size, short face, const char* text);
    // Shortens `text` in place until it is narrower than `maxWidth`: its start with "..." in
    // place of the rest (never cut inside a character), or "." when even that is too wide.
    static void CutLeftTextInto(short font, double size, short face, double maxWidth, char* text);

    // Column `column` (from 0) of `text`, up to the next `separator` or the end, into `out`;
    // false when the text has fewer columns (or text or out is null).
    static bool GetTextAtColumn(const char* text, char* out, short column, char separator);
    static bool GetTextAtColumn(const unsigned short* text, unsigned short* out, short column, char separator);
    // What follows `open` up to the next `close` (or to the end when no `close` follows) into
    // `out`; false, with `out` untouched, when `open` is absent. `flag` is unused.
    static bool GetTextBetweenDelimiters(const char* text, char* out, const char* open, const char* close, bool flag);
    // Cuts a zone number at "." into four parts (each emptied first); a fifth piece is dropped.
    static void GetZoneNumbers(const char* number, char* part1, char* part2, char* part3, char* part4);
    // Replaces the first "." by ",".
    static void DotToComa(char* text);
    // Removes the trailing zeros of the decimals of a number and the separator when nothing
    // remains after it ("12.500" -> "12.5", "12.000" -> "12"). A text without a decimal
    // separator, or with something other than digits after it, stays as it is.
    static void RemoveTrailingZeroes(char* text);
    // Reads the number in a text of digits, signs, separators and anything else ("1 234,5 kg"
    // -> 1234.5), whatever the locale. False when no number is there or when the kept
    // characters are more than 49.
    static bool ConvertToNum(const char* text, double* value);
    // Each value's share of the sum in percent to `decimals` places (at most 9), corrected so
    // that the shares add up to 100; all 0 when the sum is 0.
    static void GetPercentsFromValues(const TypVektor<double>& values, TypVektor<double>& percents, int decimals);

    // Replaces `parts` by the pieces of `text` between any of the `separators` characters,
    // empty pieces included, the piece after the last separator always.
    static void GetParts(const GS::UniString& text, const GS::UniString& separators, TypVektor<GS::UniString>& parts);
    // Appends the pieces of `text` between the occurrences of `separator` (the whole text when
    // the separator is empty).
    static void SplitString(const GS::UniString& text, const GS::UniString& separator, GS::Array<GS::UniString>& parts);
    // Appends the words of `text` between runs of white space.
    static void SplitStringWhiteSpace(const GS::UniString& text, GS::PagedArray<GS::UniString, 8>& parts);
    static void RemoveWhiteSpaces(GS::UniString& text, bool leading, bool trailing);
    // Replaces `out` by the wide text; false, with `out` left as it was, for a text that holds
    // no Unicode character (a surrogate or a value above 0x10FFFF).
    static bool wstring2UniString(const std::wstring& in, GS::UniString& out);
    // Index of the first entry whose first (byFirst) or second string is `text`; -1 if none.
    static int GetAutoTextIndex(const GS::Array<GS::ArrayFB<GS::UniString, 3>>& autoTexts, const GS::UniString& text,
                                bool byFirst);

    // The first property group, or definition of a group, of that exact name; the zero guid
    // when there is none or the host fails.
    static API_Guid FindPropertyGroup(const GS::UniString& name);
    static API_Guid FindPropertyDefinition(const API_Guid& group, const GS::UniString& name);
    // Depth-first search by item id, ignoring case: the item, then each child's subtree in
    // order; the zero guid when nothing matches.
    static API_Guid FindClassificationItem(API_ClassificationItem& item, const GS::UniString& id);
    static API_Guid FindClassificationItem(const API_Guid& system, const GS::UniString& id);

    // ---- Changing, creating, deleting and locking elements ----
    // These get past a locked or hidden layer and a locked element the way ForceChangeMemo
    // does: open them, try again, and close them again whatever came of it.

    // Writes the fields of `elem` that `mask` selects, with the memo parts of `memoMask` when
    // `memo` holds parameters. True when the element changed.
    static bool ForceChangeElem(API_Element* elem, API_Element* mask, API_ElementMemo* memo,
                                unsigned long long memoMask);
    // Places `elem` (its guid is filled in), running its parameter script when asked. True when
    // it was placed (and, when asked, its script ran).
    static bool ForceCreateElem(API_Element* elem, API_ElementMemo* memo, bool runParamScript);
    // Deletes the elements past locked elements and, with `unlockLayers`, locked or hidden
    // layers. True when they were deleted; otherwise nothing is deleted and every lock is as
    // it was.
    static bool ForceDeleteElems(const GS::Array<API_Guid>& guids, bool unlockLayers);
    static bool ForceDeleteElem(const API_Elem_Head* head);
    // Moves the element to `layer`; the host's code.
    static GSErrCode SetElemLayer(const API_Guid& guid, API_AttributeIndex layer);
    // Locks ('LOCK') or unlocks ('ULCK') one element; the host's code.
    static GSErrCode ElementTool(API_Elem_Head* head, API_ToolCmdID cmd);
    static GSErrCode ElementTool(const API_Guid& guid, API_ToolCmdID cmd);

    // A transformation the user applied, as an edit the host can apply again: zeroed, moving
    // (with delete), and for a drag, rotation, mirror or stretch its points.
    static void TranToEdit(const API_ActTranPars* tran, API_EditPars* edit);

    // Reverses the user's change of one element that the host notified: an edit by the inverse
    // edit, a change by writing the earlier state back, a deletion by placing the element again
    // (with a new guid, the add-on's observer and its user data). `elem` and `memo`, when both
    // given, are the earlier state; else it is asked of the host. `tran` is an edit's
    // transformation when given. Other kinds of change, and edits it has no inverse for, are
    // left alone. The element's guid, the new one for a re-placed element; the zero guid when
    // the earlier state could not be had or the host refused to put it back.
    static API_Guid UndoElemChange(const API_NotifyElementType* note, API_ActTranPars* tran, API_Element* elem,
                                   API_ElementMemo* memo);

    // Counts nested undoable sessions; the new depth. Closing at 0 stays at 0.
    static Int32 OpenUndoableSession(const char* name);
    static Int32 CloseUndoableSession();
    static Int32 undoNum;

    // ---- Selection and element types ----

    // Type 0: whether anything is selected. Else whether a selected element is of `type` and,
    // unless `variation` is 0, of that variation.
    static bool IsAnySelected(API_ElemTypeID type, API_ElemVariationID variation);
    // The element that owns a door, window, object, lamp, text or opening (the wall it sits
    // in, ...); the zero guid for other types and on failure. Type 0: the element's own type.
    static void GetElementOwner(API_ElemTypeID type, const API_Guid& guid, API_Guid& owner);
    // Selects exactly these elements (the earlier selection dropped); with `goToStory` first
    // goes to the lowest floor among theirs, with `zoom` shows their united box widened by 5 %
    // on each side. Nothing happens for an empty list.
    static void SelectAndZoom(TypVektor<API_Guid> guids, bool zoom, bool goToStory);
    // Appends the guids of the element's parts that the memo lists, list by list in memo
    // order: a column's or a beam's segments, a curtain wall's, stair's or railing's parts.
    static void GetSubPartGuids(const API_Element& elem, const API_ElementMemo& memo, GS::Array<API_Guid>& out);
    static void GetSubPartGuids(const API_Guid& guid, GS::Array<API_Guid>& out);
    // Whether another element trims the roof.
    static bool IsRoofTrimmed(API_Element& roof);

    // Teamwork state of the add-on object called `name`: 0 no such object (or a state of the
    // server other than -1 and -2), 1 reserved by another member, 2 free, 3 reserved by this
    // user (or no user, id below 1), 4 and 5 the server's states -1 and -2. `userId` is the
    // user's id when given, else the project's.
    static short GetAddOnObjectTWStatus(const GS::UniString& name, short* userId, bool unique);

    // The host's conversions; 0 (or the empty text) on failure.
    static API_ElemTypeID Neig_To_ElemID(API_NeigID neigID);
    static API_NeigID ElemType_To_NeigID(const API_ElemTypeID& type);
    static GS::UniString ElemType_To_ElemName(const API_ElemTypeID& type);
    // The toolkit's own tables, for type codes the host may not know; 0 outside them.
    static API_NeigID ElemID_To_NeigID(API_ElemTypeID type);
    static short ConvertElemType(short code);
    static short GetDefaultDrawIndex(API_ElemTypeID type);
    // Elements that stand on their own (not parts of another) and elements of the 3D model.
    static bool IsMainElement(API_ElemTypeID type);
    static bool Is3DElement(API_ElemTypeID type);

    // Places a hotspot at (x, y) from the tool's default; its guid, or the zero guid when the
    // host refuses.
    static API_Guid CreateHotspot(double x, double y);

    // ---- Held tool defaults ----
    // One tool's default element at a time, held while the add-on changes the tool's settings
    // to place elements of its own.

    // Holds the default of `type` (releasing what was held); the host's code. Nothing is held
    // when the host fails.
    static GSErrCode StoreDefaultElem(API_ElemTypeID type);
    // Gives the held default back to its tool and lets it go; nothing without one held.
    static void RestoreDefaultElem();
    // The tool's default element of `elem->header.type` as a new element should start.
    static GSErrCode GetDefaultElement(API_Element* elem, API_ElementMemo* memo);
    static API_Element defElem;
    static API_ElementMemo defElemMemo;
    static API_Element defElemMask;
    static bool defElemInitialized;
    static bool defElemStored;
};
