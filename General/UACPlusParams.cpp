// Library-part parameter lists: lookups by name, array elements, copies of values between
// lists, comparisons, bringing a stored list up to the library, and library indexes.
//
// A list is a handle of records back to back; array values and array descriptions are handles
// of their own. The dimensions of a record are only a claim: every walk over a value handle
// is bounded by the handle's real size, so a list that was stored by an older library part
// (or written by someone else) cannot make us read or write past a block.
#include "UACPlus.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers closer than this are equal for SameNumber, which TransferParameters and IsSameParamValue
// use. Example: 1.000004 and 1.0 compare equal, so no change is made.
constexpr double Tolerance = 1e-5;
// The bit tested in a source record's flags. TransferParameters skips records with it set unless
// `includeFlagged` is true.
constexpr short HiddenFlag = 0x80;
constexpr std::size_t TextUnits = 256;  // a single text value, a description

// The record count comes from the handle's byte size, not from any stored count. Trailing bytes
// too few for a whole record are ignored, and a null handle counts as 0.
Int32 Count(API_AddParType** params)
{
    if (params == nullptr)
        return 0;
    return static_cast<Int32>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(params)) /
                              static_cast<GSSize>(sizeof(API_AddParType)));
}

bool IsTextType(Int32 type)
{
    return type == APIParT_CString || type == APIParT_Title;
}

// Integers, lengths, angles, reals, line types, materials, fills, pens and flags: the kinds of
// value whose arrays hold plain numbers with one description per element.
bool IsNumericArrayType(Int32 type)
{
    // Only types 0..15 can qualify; any other type is false.
    return type >= 0 && type < 16 && ((0x2F1E >> type) & 1) != 0;
}

// A second dimension of 0 (or below) counts as one column. Example: dim1 4 with dim2 0 gives 4
// elements, and dim1 2 with dim2 3 gives 6.
Int32 RowLength(Int32 dim2)
{
    return std::max(dim2, 1);
}

// Both names are compared exactly and never past the record's name field, which may be full
// to the last byte without a terminating zero (it then matches no name).
bool NameEquals(const char (&field)[32], const char* name)
{
    // A null name matches no record.
    if (name == nullptr)
        return false;
    std::size_t length = strnlen(name, sizeof field);
    if (length >= sizeof field)
        return false;  // no host name is that long
    return strnlen(field, sizeof field) == length && std::memcmp(field, name, length) == 0;
}

// Both names are bounded by their 32-byte fields. Unlike NameEquals, two fields filled to the last
// byte without a zero can match each other.
bool SameName(const API_AddParType& a, const API_AddParType& b)
{
    return strnlen(a.name, sizeof a.name) == strnlen(b.name, sizeof b.name) &&
           std::memcmp(a.name, b.name, strnlen(a.name, sizeof a.name)) == 0;
}

// The strings of a text handle in order, cut at the handle's end (a last string without its
// zero still counts).
std::vector<std::u16string> Strings(GSConstHandle handle)
{
    std::vector<std::u16string> out;
    if (handle == nullptr)
        return out;
    std::size_t units = static_cast<std::size_t>(BMGetHandleSize(handle)) / sizeof(char16_t);
    const auto* p = reinterpret_cast<const char16_t*>(*handle);
    std::size_t start = 0;
    // Each zero ends one string, so adjacent zeros give empty strings. Example: units a, 0, 0, b
    // give "a", "" and "b". A trailing odd byte is dropped by the division.
    for (std::size_t i = 0; i < units; ++i)
        if (p[i] == 0) {
            out.emplace_back(p + start, i - start);
            start = i + 1;
        }
    if (start < units)
        out.emplace_back(p + start, units - start);
    return out;
}

std::size_t NumberCount(GSConstHandle handle)
{
    // Counts only whole doubles.
    return handle == nullptr ? 0 : static_cast<std::size_t>(BMGetHandleSize(handle)) / sizeof(double);
}

const double* Numbers(GSConstHandle handle)
{
    // Does not check for null. Every caller checks the handle or its NumberCount first.
    return reinterpret_cast<const double*>(*handle);
}

// A handle of the strings back to back, each with its zero; null when out of memory.
GSHandle TextHandle(const std::vector<std::u16string>& strings)
{
    std::size_t units = 0;
    for (const std::u16string& s : strings)
        units += s.size() + 1;
    // Cleared memory already holds each terminating zero, so the loop only copies characters and
    // steps over the zeros. For an empty vector the handle has size 0, and the caller checks for
    // that case separately.
    GSHandle h = BMAllocateHandle(static_cast<GSSize>(units * sizeof(char16_t)), ALLOCATE_CLEAR, 0);
    if (h == nullptr)
        return nullptr;
    auto* p = reinterpret_cast<char16_t*>(*h);
    for (const std::u16string& s : strings) {
        if (!s.empty())
            std::memcpy(p, s.data(), s.size() * sizeof(char16_t));
        p += s.size() + 1;
    }
    return h;
}

// A copy of `source` (null for null), or false when out of memory.
bool CopyHandle(GSConstHandle source, GSHandle& copy)
{
    copy = nullptr;
    if (source == nullptr)
        return true;
    // A successful call that still yields no handle counts as running out of memory.
    return BMHandleToHandle(source, &copy) == NoError && copy != nullptr;
}

// Gives `dst` copies of `src`'s array value and descriptions with `src`'s dimensions; on
// running out of memory `dst` keeps what it had.
void CopyArray(API_AddParType& dst, const API_AddParType& src)
{
    GSHandle value = nullptr;
    GSHandle descriptions = nullptr;
    // Both copies are made before `dst` is touched. If either fails, whichever was made is
    // released and `dst` is untouched.
    if (!CopyHandle(src.value.array, value) || !CopyHandle(src.arrayDescriptions, descriptions)) {
        BMKillHandle(&value);
        BMKillHandle(&descriptions);
        return;
    }
    // The old handles are released only once both new ones exist; `dst` then owns the copies
    // alone.
    BMKillHandle(&dst.value.array);
    BMKillHandle(&dst.arrayDescriptions);
    dst.value.array = value;
    dst.arrayDescriptions = descriptions;
    dst.dim1 = src.dim1;
    dst.dim2 = src.dim2;
}

// Stops at the first zero or at `units`, so a field without a zero is read to its end.
std::u16string FieldText(const GS::uchar_t* field, std::size_t units)
{
    std::size_t n = 0;
    while (n < units && field[n] != 0)
        ++n;
    return std::u16string(reinterpret_cast<const char16_t*>(field), n);
}

// Copies a text field, always ending it with a zero inside the field.
void CopyField(GS::uchar_t* dst, const GS::uchar_t* src, std::size_t units)
{
    std::size_t n = 0;
    // At most `units - 1` characters are copied, and the rest of the field is zero-filled, which
    // also clears any longer old value. Example: a 300-character source with 256 units copies 255
    // characters and leaves dst[255] = 0.
    while (n + 1 < units && src[n] != 0) {
        dst[n] = src[n];
        ++n;
    }
    std::fill(dst + n, dst + units, GS::uchar_t(0));
}

bool SameNumber(double a, double b)
{
    // An absolute difference, so the tolerance does not scale with the size of the values.
    return std::fabs(a - b) < Tolerance;
}

template <typename NameAt>
void FindNames(int count, int* indexes, API_AddParType** params, NameAt nameAt)
{
    for (int k = 0; k < count; ++k)
        indexes[k] = -1;
    Int32 n = Count(params);
    for (Int32 i = 0; i < n; ++i) {
        const API_AddParType& par = (*params)[i];
        bool compared = false;
        for (int k = 0; k < count; ++k) {
            const char* name = nameAt(k);
            // Slots already filled, and slots with no name, are no longer compared.
            if (indexes[k] != -1 || name == nullptr || name[0] == 0)
                continue;
            compared = true;
            if (NameEquals(par.name, name)) {
                indexes[k] = static_cast<int>(i);
                break;
            }
        }
        if (!compared)
            return;  // every name is found
    }
}

}  // namespace

// Returns the first matching record among the first `count`, capped by the records the handle
// really holds. Returns -1 when there is no match.
int UACPlus::GetParamIndex(const char* name, API_ElementMemo& memo, int count)
{
    Int32 n = std::min<Int32>(count, Count(memo.params));
    for (Int32 i = 0; i < n; ++i)
        if (NameEquals((*memo.params)[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// The memo only borrows the handle: nothing is disposed here, so the caller keeps ownership.
int UACPlus::GetParamIndex(const char* name, const API_AddParType** params)
{
    API_ElementMemo memo;
    memo.params = const_cast<API_AddParType**>(params);
    return GetParamIndex(name, memo);
}

int UACPlus::GetParamIndex(const char* name, API_AddParType** params)
{
    return GetParamIndex(name, const_cast<const API_AddParType**>(params));
}

// The names are converted to C strings in the default encoding before matching. Names that do not
// convert to a match simply get -1.
void UACPlus::GetParamIndexes(const GS::Array<GS::UniString>& names, GS::Array<int>& indexes, API_AddParType** params)
{
    std::vector<GS::CStrHolder> texts;
    texts.reserve(names.GetSize());
    for (UIndex k = 0; k < names.GetSize(); ++k)
        texts.push_back(names[k].ToCStr(GS::CC_Default));
    std::vector<int> found(texts.size(), -1);
    FindNames(static_cast<int>(texts.size()), found.data(), params,
              [&](int k) { return texts[static_cast<std::size_t>(k)].Get(); });
    // The slots are appended, so what the caller had in the array keeps its place.
    for (int index : found)
        indexes.Push(index);
}

void UACPlus::GetParamIndexes(const char names[][32], int count, int* indexes, API_AddParType** params)
{
    // Null arrays or a count below 1 leave `indexes` untouched.
    if (names == nullptr || indexes == nullptr || count < 1)
        return;
    // A name filling its 32 bytes has no zero: it is read as its 32 bytes.
    std::vector<std::string> texts;
    for (int k = 0; k < count; ++k)
        texts.emplace_back(names[k], strnlen(names[k], 32));
    FindNames(count, indexes, params, [&](int k) { return texts[static_cast<std::size_t>(k)].c_str(); });
}

// Appends dim1 times the row length strings. The product is taken in 64 bits, so large dimensions
// do not overflow. Example: dim1 3 with dim2 0 appends 3 strings. Scalars, null handles and empty
// arrays append nothing.
void UACPlus::GetParamArray(API_AddParType* par, GS::PagedArray<GS::UniString, 8>& out)
{
    if (par == nullptr || par->typeMod != API_ParArray || par->value.array == nullptr)
        return;
    Int64 n = static_cast<Int64>(par->dim1) * RowLength(par->dim2);
    if (n < 1)
        return;
    std::vector<std::u16string> strings = Strings(par->value.array);
    // A handle shorter than its dimensions gives empty strings for what it lacks.
    for (Int64 k = 0; k < n; ++k)
        out.Push(static_cast<std::size_t>(k) < strings.size() ? GS::UniString(strings[static_cast<std::size_t>(k)])
                                                              : GS::UniString());
}

// Row-major: the position is i times the row length plus j. Example: dim2 3, i 2 and j 1 read
// position 7. Any invalid index or position past the handle's doubles gives 0.0, which looks the
// same as a stored 0.
double UACPlus::GetDimReal(const API_AddParType* par, int i, int j)
{
    if (par == nullptr || par->typeMod != API_ParArray || par->value.array == nullptr || i < 0 || j < 0 ||
        j >= RowLength(par->dim2))
        return 0.0;
    std::size_t pos =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(RowLength(par->dim2)) + static_cast<std::size_t>(j);
    if (pos >= NumberCount(par->value.array))
        return 0.0;
    return Numbers(par->value.array)[pos];
}

// `out` must hold TextUnits units. It is emptied first, so every early return leaves an empty
// string. A longer element is cut to 255 units and zero-terminated.
void UACPlus::GetDimText(const API_AddParType* par, int i, int j, unsigned short* out)
{
    if (out == nullptr)
        return;
    out[0] = 0;
    if (par == nullptr || par->typeMod != API_ParArray || par->value.array == nullptr)
        return;
    if (i < 0 || j < 0 || i >= par->dim1 || j >= RowLength(par->dim2))
        return;
    std::size_t pos =
        static_cast<std::size_t>(i) * static_cast<std::size_t>(RowLength(par->dim2)) + static_cast<std::size_t>(j);
    std::vector<std::u16string> strings = Strings(par->value.array);
    if (pos >= strings.size())
        return;
    const std::u16string& s = strings[pos];
    std::size_t n = std::min(s.size(), TextUnits - 1);
    for (std::size_t k = 0; k < n; ++k)
        out[k] = s[k];
    out[n] = 0;
}

// Returns -1 on failure, so a part with no parameters (0) can be told apart from an error.
int UACPlus::GetParamsNum(int libInd)
{
    Int32 count = 0;
    if (ACAPI_LibraryPart_GetParams(libInd, nullptr, nullptr, &count, nullptr) != NoError)
        return -1;
    return count;
}

// Copies only descriptions, position by position, not by name; values stay as they are. A null
// list has no records, so nothing is copied.
void UACPlus::FillDescription(int libInd, API_AddParType** params)
{
    API_AddParType** library = nullptr;
    if (ACAPI_LibraryPart_GetParams(libInd, nullptr, nullptr, nullptr, &library) != NoError) {
        // The handle is disposed even when the read failed, in case the host filled it.
        ACAPI_DisposeAddParHdl(&library);
        return;
    }
    // A list shorter than the part's gets the descriptions of the records it has.
    Int32 n = std::min(Count(library), Count(params));
    for (Int32 i = 0; i < n; ++i)
        CopyField((*params)[i].uDescname, (*library)[i].uDescname, TextUnits);
    ACAPI_DisposeAddParHdl(&library);
}

// A deep copy. After the byte copy, the records still point at `src`'s handles, so each is
// replaced by its own copy. The description handle is copied for every record, but the value
// handle only for arrays, because a scalar keeps a number or text in that place instead. A null
// `src` or a failed copy sets `*dst` to null.
void UACPlus::BMAddParHandleToAddParHandle(API_AddParType** src, API_AddParType*** dst)
{
    if (dst == nullptr)
        return;
    GSHandle copy = nullptr;
    if (src == nullptr || BMHandleToHandle(reinterpret_cast<GSConstHandle>(src), &copy) != NoError) {
        *dst = nullptr;
        return;
    }
    *dst = reinterpret_cast<API_AddParType**>(copy);
    Int32 n = Count(*dst);
    for (Int32 i = 0; i < n; ++i) {
        API_AddParType& par = (**dst)[i];
        // Never two owners of one handle: on running out of memory the copy holds none.
        GSHandle descriptions = nullptr;
        CopyHandle(par.arrayDescriptions, descriptions);
        par.arrayDescriptions = descriptions;
        if (par.typeMod == API_ParArray) {
            GSHandle value = nullptr;
            CopyHandle(par.value.array, value);
            par.value.array = value;
        }
    }
}

// Pairs the records of `src` with those of `dst` by name. Separators and titles are left out. A
// pair is skipped when the source is flagged (unless `includeFlagged`), an array (unless
// `includeArrays`), or of another type or kind than its partner. The result is true only when a
// scalar changed: copying arrays never sets `changed`. The result is also false when `src` has no
// eligible record.
bool UACPlus::TransferParameters(API_AddParType** src, API_AddParType** dst, bool includeFlagged, bool includeArrays)
{
    Int32 n = Count(src);
    std::vector<std::array<char, 32>> names;
    std::vector<Int32> sources;
    for (Int32 i = 0; i < n; ++i) {
        const API_AddParType& par = (*src)[i];
        if (par.typeID == APIParT_Separator || par.typeID == APIParT_Title)
            continue;
        std::array<char, 32> name{};
        // Names go into 32-byte arrays kept back to back, so the vector can be passed to
        // GetParamIndexes as a list of 32-byte names.
        std::memcpy(name.data(), par.name, sizeof par.name);
        names.push_back(name);
        sources.push_back(i);
    }
    if (names.empty())
        return false;
    std::vector<int> found(names.size(), -1);
    // `found` is indexed like `names`, and `sources` maps each slot back to its record in `src`.
    GetParamIndexes(reinterpret_cast<const char(*)[32]>(names.data()), static_cast<int>(names.size()), found.data(),
                    dst);

    bool changed = false;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (found[k] < 0)
            continue;
        const API_AddParType& from = (*src)[sources[k]];
        API_AddParType& to = (*dst)[found[k]];
        if ((from.flags & HiddenFlag) != 0 && !includeFlagged)
            continue;
        if (from.typeMod == API_ParArray && !includeArrays)
            continue;
        if (from.typeMod != to.typeMod || from.typeID != to.typeID)
            continue;
        if (from.typeMod == API_ParArray) {
            CopyArray(to, from);
        } else if (from.typeID == APIParT_CString) {
            // Text is compared by content up to its first zero, and copied only when it differs.
            if (FieldText(from.value.uStr, TextUnits) != FieldText(to.value.uStr, TextUnits)) {
                CopyField(to.value.uStr, from.value.uStr, TextUnits);
                changed = true;
            }
        } else if (!SameNumber(from.value.real, to.value.real)) {
            to.value.real = from.value.real;
            changed = true;
        }
    }
    return changed;
}

// Copies only between records of equal type and kind. Flags are copied only on request. The value
// description is copied whenever the types match. An array source with a null handle leaves the
// destination's array as it was.
void UACPlus::SetParamValue(API_AddParType* dst, const API_AddParType* src, bool copyFlags)
{
    if (dst == nullptr || src == nullptr || dst->typeID != src->typeID)
        return;
    // A single value written over an array (or the other way round) would lose the array's
    // handle or take a number for one.
    if (dst->typeMod != src->typeMod)
        return;
    if (copyFlags)
        dst->flags = src->flags;
    if (src->typeMod != API_ParArray) {
        if (IsTextType(src->typeID))
            CopyField(dst->value.uStr, src->value.uStr, TextUnits);
        else
            dst->value.real = src->value.real;
    } else if (src->value.array != nullptr) {
        CopyArray(*dst, *src);
    }
    CopyField(dst->valueDescription, src->valueDescription, TextUnits);
}

// Looks for the first record named like `src` at or after `start`. Returns its index, or -1 when
// no record matches or the type or kind differs. For types outside the numeric and text sets, the
// index is returned but nothing is copied.
int UACPlus::SetParamValToParams(API_AddParType** params, const API_AddParType* src, int start)
{
    if (src == nullptr)
        return -1;
    Int32 n = Count(params);
    Int32 at = -1;
    for (Int32 i = std::max(start, 0); i < n; ++i)
        if (SameName((*params)[i], *src)) {
            at = i;
            break;
        }
    if (at < 0)
        return -1;
    API_AddParType& dst = (*params)[at];
    if (dst.typeID != src->typeID || dst.typeMod != src->typeMod)
        return -1;
    Int32 type = src->typeID;
    if (type > 15 || (!IsNumericArrayType(type) && !IsTextType(type)))
        return at;

    if (src->typeMod != API_ParArray) {
        if (IsTextType(type))
            CopyField(dst.value.uStr, src->value.uStr, TextUnits);
        else
            dst.value.real = src->value.real;
        return at;
    }

    // An array is rebuilt with the source's rows and the destination's row length, keeping the
    // columns both share. Example: a 2x3 source into a destination with dim2 2 gives 2x2, where
    // row i, column j comes from source position i*3+j. A negative dim1 gives no rows.
    Int32 dim1 = std::max(src->dim1, 0);
    std::size_t srcRow = static_cast<std::size_t>(RowLength(src->dim2));
    std::size_t dstRow = static_cast<std::size_t>(RowLength(dst.dim2));
    std::size_t kept = std::min(srcRow, dstRow);
    if (IsTextType(type)) {
        std::vector<std::u16string> from = Strings(src->value.array);
        std::vector<std::u16string> to;
        to.reserve(static_cast<std::size_t>(dim1) * dstRow);
        for (std::size_t i = 0; i < static_cast<std::size_t>(dim1); ++i)
            for (std::size_t j = 0; j < dstRow; ++j) {
                std::size_t pos = i * srcRow + j;
                // Columns the source lacks, and positions past the source handle, become empty
                // strings.
                to.push_back(j < kept && pos < from.size() ? from[pos] : std::u16string());
            }
        GSHandle h = TextHandle(to);
        if (h == nullptr && !to.empty())
            return at;  // out of memory: the old value stays
        BMKillHandle(&dst.value.array);
        dst.value.array = h;
        dst.dim1 = dim1;
        return at;
    }

    std::size_t count = static_cast<std::size_t>(dim1) * dstRow;
    GSHandle values = BMAllocateHandle(static_cast<GSSize>(count * sizeof(double)), ALLOCATE_CLEAR, 0);
    // The descriptions become count zero units, one empty description per element, which is the
    // shape FixArrayDescriptions checks for.
    GSHandle descriptions = BMAllocateHandle(static_cast<GSSize>(count * sizeof(char16_t)), ALLOCATE_CLEAR, 0);
    if (values == nullptr || descriptions == nullptr) {
        BMKillHandle(&values);
        BMKillHandle(&descriptions);
        return at;
    }
    std::size_t available = NumberCount(src->value.array);
    auto* out = reinterpret_cast<double*>(*values);
    for (std::size_t i = 0; i < static_cast<std::size_t>(dim1); ++i)
        for (std::size_t j = 0; j < kept; ++j) {
            std::size_t pos = i * srcRow + j;
            // Past the source handle's end, the rest of the row and the following rows keep the
            // cleared value 0.
            if (pos >= available)
                break;
            out[i * dstRow + j] = Numbers(src->value.array)[pos];
        }
    BMKillHandle(&dst.value.array);
    BMKillHandle(&dst.arrayDescriptions);
    dst.value.array = values;
    dst.arrayDescriptions = descriptions;
    dst.dim1 = dim1;
    return at;
}

// Compares structure only: the record count, and at each position the index, type, kind, row
// length and name. Values and dim1 are not compared.
bool UACPlus::IsSameAddParams(API_AddParType** a, API_AddParType** b)
{
    Int32 n = Count(a);
    if (n != Count(b))
        return false;
    for (Int32 i = 0; i < n; ++i) {
        const API_AddParType& x = (*a)[i];
        const API_AddParType& y = (*b)[i];
        if (x.index != y.index || x.typeID != y.typeID || x.typeMod != y.typeMod || x.dim2 != y.dim2 || !SameName(x, y))
            return false;
    }
    return true;
}

// Two nulls are equal; a single null differs. Only the text or number kind must agree, so two
// numeric types compare by value. Arrays need the same dim1. A different dim2 is allowed only with
// `allowOtherRowLength`, and then only the shared columns are compared. Example: a 2x3 against a
// 2x2 compares columns 0 and 1 of both rows.
bool UACPlus::IsSameParamValue(const API_AddParType* a, const API_AddParType* b, bool allowOtherRowLength)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->typeMod != b->typeMod || IsTextType(a->typeID) != IsTextType(b->typeID))
        return false;
    bool text = IsTextType(a->typeID);
    if (a->typeMod != API_ParArray) {
        if (text)
            return FieldText(a->value.uStr, TextUnits) == FieldText(b->value.uStr, TextUnits);
        return SameNumber(a->value.real, b->value.real);
    }
    if (a->dim1 != b->dim1)
        return false;
    if (a->dim2 != b->dim2 && !allowOtherRowLength)
        return false;
    std::size_t rowA = static_cast<std::size_t>(RowLength(a->dim2));
    std::size_t rowB = static_cast<std::size_t>(RowLength(b->dim2));
    std::size_t rows = static_cast<std::size_t>(std::max(a->dim1, 0));
    std::size_t longer = std::max(rowA, rowB);
    std::vector<std::u16string> textsA, textsB;
    if (text) {
        textsA = Strings(a->value.array);
        textsB = Strings(b->value.array);
    }
    std::size_t countA = text ? textsA.size() : NumberCount(a->value.array);
    std::size_t countB = text ? textsB.size() : NumberCount(b->value.array);
    for (std::size_t i = 0; i < rows; ++i)
        for (std::size_t j = 0; j < longer; ++j) {
            // Columns beyond the shorter row are skipped, not counted as differences.
            if (j >= rowA || j >= rowB)
                continue;
            std::size_t pa = i * rowA + j;
            std::size_t pb = i * rowB + j;
            // An element that one handle lacks is a difference, unless both lack it.
            bool hasA = pa < countA;
            bool hasB = pb < countB;
            if (hasA != hasB)
                return false;
            if (!hasA)
                continue;
            if (text ? textsA[pa] != textsB[pb] : !SameNumber(Numbers(a->value.array)[pa], Numbers(b->value.array)[pb]))
                return false;
        }
    return true;
}

// On a read failure, `*params` is left as it was. When the structure matches, only descriptions
// are refreshed and the caller's list is kept. Otherwise values are carried over by name into the
// library's list, and that list replaces the caller's.
void UACPlus::UpdateParamsToActualLibrary(int libInd, API_AddParType*** params, bool skipArrays)
{
    if (params == nullptr)
        return;
    API_AddParType** library = nullptr;
    if (ACAPI_LibraryPart_GetParams(libInd, nullptr, nullptr, nullptr, &library) != NoError || library == nullptr) {
        ACAPI_DisposeAddParHdl(&library);
        return;
    }
    API_AddParType** old = *params;
    if (IsSameAddParams(library, old)) {
        Int32 n = Count(old);
        for (Int32 i = 0; i < n; ++i)
            CopyField((*old)[i].uDescname, (*library)[i].uDescname, TextUnits);
        ACAPI_DisposeAddParHdl(&library);
        return;
    }
    Int32 n = Count(old);
    int start = 0;
    for (Int32 i = 0; i < n; ++i) {
        const API_AddParType& record = (*old)[i];
        if (skipArrays && record.typeMod == API_ParArray)
            continue;
        // The lists mostly keep their order: searching on from the last exact match keeps a
        // name that appears twice paired with its own position.
        if (SetParamValToParams(library, &record, start) == start)
            ++start;
    }
    // The old list is disposed, and the library's list becomes the caller's to dispose.
    ACAPI_DisposeAddParHdl(params);
    *params = library;
}

// Concerns numeric arrays only. Their description handle must hold exactly one zero per element.
// If it does not, or it is null, it is replaced by a cleared handle of that many units, meaning
// all descriptions are empty. Example: dim1 3 with dim2 2 needs 6 zeros. If allocation fails, the
// old handle stays.
void UACPlus::FixArrayDescriptions(API_AddParType*** params)
{
    if (params == nullptr)
        return;
    Int32 n = Count(*params);
    for (Int32 i = 0; i < n; ++i) {
        API_AddParType& par = (**params)[i];
        if (par.typeMod != API_ParArray || !IsNumericArrayType(par.typeID))
            continue;
        // A one-dimensional array (dimension 2 of 0) has one element per row, as its readers
        // count it: it keeps its descriptions.
        Int64 expected = static_cast<Int64>(std::max(par.dim1, 0)) * RowLength(par.dim2);
        Int64 zeros = 0;
        if (par.arrayDescriptions != nullptr) {
            std::size_t units = static_cast<std::size_t>(BMGetHandleSize(par.arrayDescriptions)) / sizeof(char16_t);
            const auto* p = reinterpret_cast<const char16_t*>(*par.arrayDescriptions);
            zeros = std::count(p, p + units, u'\0');
        }
        if (zeros == expected && par.arrayDescriptions != nullptr)
            continue;
        GSHandle h =
            BMAllocateHandle(static_cast<GSSize>(expected * static_cast<Int64>(sizeof(char16_t))), ALLOCATE_CLEAR, 0);
        if (h == nullptr)
            continue;
        BMKillHandle(&par.arrayDescriptions);
        par.arrayDescriptions = h;
    }
}

// Returns -1 for types that have no library part index.
Int32 UACPlus::GetLibraryIndex(API_Element& elem)
{
    switch (elem.header.type.typeID) {
        case API_WindowID: return elem.window.openingBase.libInd;
        case API_DoorID: return elem.door.openingBase.libInd;
        case API_OpeningID: return elem.opening.libInd;
        case API_ObjectID: return elem.object.libInd;
        case API_LampID: return elem.lamp.libInd;
        case API_ZoneID: return elem.zone.libInd;
        default: return -1;
    }
}

// Returns 0 for a null or empty name, a name too long for the field, or a failed search.
Int32 UACPlus::GetLibraryIndex(GS::UniString* name)
{
    if (name == nullptr || name->IsEmpty())
        return 0;
    API_LibPart part;
    std::size_t n = std::min<std::size_t>(name->GetLength(), TextUnits - 1);
    std::memcpy(part.docu_UName, name->ToUStr(), n * sizeof(GS::uchar_t));
    // A name longer than the field cannot be a part's name: cutting it could find another.
    if (name->GetLength() >= TextUnits)
        return 0;
    if (ACAPI_LibraryPart_Search(&part, false, false) != NoError)
        return 0;
    return part.index;
}

// A zone maps to the room library type. Any type not listed gives APILib_ZombieLibID.
Int32 UACPlus::GetLibType(API_ElemTypeID type)
{
    switch (type) {
        case API_WindowID: return APILib_WindowID;
        case API_DoorID: return APILib_DoorID;
        case API_ObjectID: return APILib_ObjectID;
        case API_LampID: return APILib_LampID;
        case API_ZoneID: return APILib_RoomID;
        default: return APILib_ZombieLibID;
    }
}

bool UACPlus::HasParameters(API_ElemTypeID type)
{
    // Numerically, type IDs from window to lamp, plus zones.
    return (type >= API_WindowID && type <= API_LampID) || type == API_ZoneID;
}

// Returns true only when the list came from an open parameter session. Otherwise the parameter
// script is run and the stored memo list is returned, with false even when a list was given. On
// both paths the caller owns `*params`, which is null when nothing could be read.
bool UACPlus::GetParameters(const API_Guid& guid, API_AddParType*** params)
{
    if (params == nullptr)
        return false;
    API_ParamOwnerType owner;
    owner.guid = guid;
    if (ACAPI_LibraryPart_OpenParameters(&owner) == NoError) {
        API_GetParamsType got;
        GSErrCode err = ACAPI_LibraryPart_GetActParameters(&got);
        // The session is closed before the result is checked, so it is never left open.
        ACAPI_LibraryPart_CloseParameters();
        if (err == NoError) {
            *params = got.params;
            return true;
        }
        // An open session that gave nothing is no success: the stored list serves instead.
        ACAPI_DisposeAddParHdl(&got.params);
    }
    API_Elem_Head head;
    head.guid = guid;
    if (ACAPI_Element_GetHeader(&head, 0) == NoError)
        ACAPI_LibraryManagement_RunGDLParScript(&head, 0);
    API_ElementMemo memo;
    *params = nullptr;
    if (ACAPI_Element_GetMemo(guid, &memo, APIMemoMask_AddPars) == NoError) {
        *params = memo.params;
        // Detached from the memo so that disposing the memo's handles does not free the list given
        // out.
        memo.params = nullptr;
    }
    ACAPI_DisposeElemMemoHdls(&memo);
    return false;
}

// `unId` is emptied on every failure. The lookup runs in the floor plan database; if another
// database was current, the code switches and switches back only when the first switch succeeded.
bool UACPlus::GetLibPartUnID(const API_Elem_Head* head, char* unId)
{
    if (unId == nullptr)
        return false;
    unId[0] = 0;
    if (head == nullptr)
        return false;
    API_DatabaseInfo current;
    bool switched = false;
    if (ACAPI_Database_GetCurrentDatabase(&current) == NoError && current.typeID != APIWind_FloorPlanID) {
        API_DatabaseInfo plan;
        plan.typeID = APIWind_FloorPlanID;
        switched = ACAPI_Database_ChangeCurrentDatabase(&plan) == NoError;
    }
    GSErrCode err = ACAPI_LibraryPart_GetElemLibPartUnId(head, unId);
    if (switched)
        ACAPI_Database_ChangeCurrentDatabase(&current);
    if (err != NoError) {
        unId[0] = 0;
        return false;
    }
    return true;
}

// The type argument is unused. The list is first brought up to the library. The object tool's
// default is then set to this part with that list, and a parameter session is opened on it. One
// parameter may be changed by name, and the whole list is read back into `*params`. Finally the
// session is closed and the saved default restored. Returns whether the session opened.
bool UACPlus::UpdateParameters2(int libInd, API_ElemTypeID, API_AddParType*** params, const char* name, double* value,
                                unsigned short* text)
{
    if (params == nullptr)
        return false;
    UpdateParamsToActualLibrary(libInd, params, false);

    // The session runs on the object tool's default: the user's own default comes back after,
    // unless it is held already, and then whoever holds it gives it back.
    API_Element saved;
    saved.header.type = API_ObjectID;
    API_ElementMemo savedMemo;
    bool haveSaved = !defElemStored && ACAPI_Element_GetDefaults(&saved, &savedMemo) == NoError;

    API_Element object;
    object.header.type = API_ObjectID;
    object.object.libInd = libInd;
    // The part's first two parameters are its width and depth; a shorter list has none to give.
    const int count = *params == nullptr ? 0
                                         : static_cast<int>(BMGetHandleSize(reinterpret_cast<GSConstHandle>(*params)) /
                                                            static_cast<GSSize>(sizeof(API_AddParType)));
    if (count >= 1 && (**params)[0].typeMod != API_ParArray && !IsTextType((**params)[0].typeID))
        object.object.xRatio = (**params)[0].value.real;
    if (count >= 2 && (**params)[1].typeMod != API_ParArray && !IsTextType((**params)[1].typeID))
        object.object.yRatio = (**params)[1].value.real;
    API_ElementMemo memo;
    memo.params = *params;
    bool opened = false;
    if (ACAPI_Element_ChangeDefaults(&object, &memo, nullptr) == NoError) {
        API_ParamOwnerType owner;
        owner.libInd = libInd;
        owner.type = API_ObjectID;
        opened = ACAPI_LibraryPart_OpenParameters(&owner) == NoError;
    }
    if (opened) {
        // A missing or unknown name changes nothing, but the list is still read back through the
        // session.
        int at = name != nullptr ? GetParamIndex(name, *params) : -1;
        if (at >= 0) {
            const API_AddParType& par = (**params)[at];
            if (par.typeMod != API_ParArray && par.typeID != APIParT_Separator && par.typeID != APIParT_Title) {
                API_ChangeParamType change;
                std::memcpy(change.name, par.name, sizeof change.name);
                if (IsTextType(par.typeID)) {
                    if (text != nullptr) {
                        std::size_t n = 0;
                        while (n + 1 < TextUnits && text[n] != 0) {
                            change.uStrValue[n] = text[n];
                            ++n;
                        }
                    } else {
                        CopyField(change.uStrValue, par.value.uStr, TextUnits);
                    }
                } else {
                    // With no value given, the record's own value is set again.
                    change.realValue = value != nullptr ? *value : par.value.real;
                }
                ACAPI_LibraryPart_ChangeAParameter(&change);
            }
        }
        API_GetParamsType got;
        // If the read-back fails, the caller keeps the list as brought up to the library.
        if (ACAPI_LibraryPart_GetActParameters(&got) == NoError && got.params != nullptr) {
            ACAPI_DisposeAddParHdl(params);
            *params = got.params;
        }
        ACAPI_LibraryPart_CloseParameters();
    }
    if (haveSaved)
        ACAPI_Element_ChangeDefaults(&saved, &savedMemo, nullptr);
    // Disposed whether or not the saved defaults were read.
    ACAPI_DisposeElemMemoHdls(&savedMemo);
    return opened;
}
