#include "CDataRecorder.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

const char* const CDataRecorder::NEWLINE_STRING = "\r";

namespace {

template <typename T>
T ByteSwap (T value)
{
    unsigned char bytes[sizeof (T)];
    std::memcpy (bytes, &value, sizeof (T));
    std::reverse (bytes, bytes + sizeof (T));
    std::memcpy (&value, bytes, sizeof (T));
    return value;
}

}  // namespace

CDataRecorder::CDataRecorder (TextEnc encoding) : textEncoding (encoding) {}

CDataRecorder::~CDataRecorder ()
{
    if (file != nullptr)
        FileClose ();
}

void CDataRecorder::SetFileName (const char* path)
{
    fileName = path != nullptr ? path : "";
}

void CDataRecorder::SetDataStream (void* block, unsigned int size)
{
    memoryStart = memoryCursor = static_cast<unsigned char*> (block);
    memorySize = block != nullptr ? size : 0;
    textState = 0;
}

void CDataRecorder::SetCacheSize (int size)
{
    if (size > 0)
        cacheSize = size;
}

bool CDataRecorder::IsFile () const
{
    switch (recordType) {
        case RT_CFileBinary: case RT_CFileText: case RT_HostFileText: case RT_HostFileBinary: case RT_HostFileUTF16:
            return true;
        default:
            return false;
    }
}

bool CDataRecorder::TextsWithoutLength () const
{
    return recordType == RT_CFileText || recordType == RT_HostFileText || recordType == RT_CountNoLength
        || recordType == RT_MemoryNoLength;
}

bool CDataRecorder::UTF16WithoutLength () const
{
    return TextsWithoutLength () || recordType == RT_HostFileUTF16;
}

// --- files --------------------------------------------------------------------------------

int CDataRecorder::FileCreate (int, int)
{
    if (!IsFile () || fileName.empty ())
        return 1;
    if (file != nullptr)
        FileClose ();
    const bool text = recordType == RT_CFileText || recordType == RT_HostFileText;
    file = std::fopen (fileName.c_str (), text ? "w" : "wb");
    if (file == nullptr)
        return 1;
    cache.assign (static_cast<size_t> (cacheSize), 0);
    std::setvbuf (file, cache.data (), _IOFBF, cache.size ());
    created = true;
    textState = 0;
    if (recordType == RT_HostFileUTF16) {
        const unsigned char bom[2] = {0xFF, 0xFE};
        if (std::fwrite (bom, 1, 2, file) != 2) {
            FileClose ();
            return 1;
        }
    }
    return 0;
}

int CDataRecorder::FileOpen ()
{
    if (!IsFile () || fileName.empty ())
        return 1;
    if (file != nullptr)
        FileClose ();
    const bool text = recordType == RT_CFileText || recordType == RT_HostFileText;
    file = std::fopen (fileName.c_str (), text ? "r" : "rb");
    if (file == nullptr)
        return 1;
    cache.assign (static_cast<size_t> (cacheSize), 0);
    std::setvbuf (file, cache.data (), _IOFBF, cache.size ());
    textState = 0;
    if (recordType == RT_HostFileUTF16) {
        unsigned char bom[2] = {0, 0};
        if (std::fread (bom, 1, 2, file) != 2 || bom[0] != 0xFF || bom[1] != 0xFE) {
            FileClose ();
            return 1;
        }
    }
    return 0;
}

int CDataRecorder::FileClose ()
{
    if (file == nullptr)
        return 0;
    const int result = std::fclose (file) == 0 ? 0 : 1;
    file = nullptr;
    cache.clear ();
    created = false;
    return result;
}

int CDataRecorder::FileDelete ()
{
    if (!IsFile ())
        return 0;
    if (file != nullptr)
        FileClose ();
    return std::remove (fileName.c_str ()) == 0 ? 0 : 1;
}

bool CDataRecorder::FileExists () const
{
    if (!IsFile () || fileName.empty ())
        return false;
    std::FILE* probe = std::fopen (fileName.c_str (), "rb");
    if (probe == nullptr)
        return false;
    std::fclose (probe);
    return true;
}

// --- raw data -----------------------------------------------------------------------------

template <typename MemoryCopy, typename FileMove>
bool CDataRecorder::Transfer (unsigned long size, MemoryCopy copy, FileMove move)
{
    if (IsCount ()) {
        memorySize += static_cast<unsigned int> (size);
        return true;
    }
    if (IsMemory ()) {
        if (memoryStart == nullptr || size > static_cast<unsigned long> (memoryStart + memorySize - memoryCursor))
            return false;
        copy (memoryCursor);
        memoryCursor += size;
        return true;
    }
    if (IsFile ())
        return file != nullptr && move (file) == size;
    return false;
}

bool CDataRecorder::SaveData (const void* data, unsigned long size)
{
    return Transfer (
        size, [&] (unsigned char* at) { std::memcpy (at, data, size); },
        [&] (std::FILE* to) { return std::fwrite (data, 1, size, to); });
}

bool CDataRecorder::LoadData (void* data, unsigned long size)
{
    return Transfer (
        size, [&] (const unsigned char* at) { std::memcpy (data, at, size); },
        [&] (std::FILE* from) { return std::fread (data, 1, size, from); });
}

unsigned int CDataRecorder::GetPosition ()
{
    if (IsCount ())
        return memorySize;
    if (IsMemory ())
        return static_cast<unsigned int> (memoryCursor - memoryStart);
    if (file != nullptr) {
        const long position = std::ftell (file);
        return position < 0 ? 0 : static_cast<unsigned int> (position);
    }
    return 0;
}

void CDataRecorder::SetPosition (unsigned int position)
{
    if (IsMemory ())
        memoryCursor = memoryStart + std::min (position, memorySize);
    else if (IsCount ())
        memorySize = position;
    else if (file != nullptr)
        std::fseek (file, static_cast<long> (position), SEEK_SET);
}

unsigned int CDataRecorder::GetSize ()
{
    if (IsCount () || IsMemory ())
        return memorySize;
    if (file == nullptr)
        return 0;
    const long here = std::ftell (file);
    std::fseek (file, 0, SEEK_END);
    const long size = std::ftell (file);
    std::fseek (file, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<unsigned int> (size);
}

bool CDataRecorder::SeekByteStream (const char* pattern, unsigned long size)
{
    if (!IsMemory () || memoryStart == nullptr || pattern == nullptr || size == 0)
        return false;
    const unsigned char* end = memoryStart + memorySize;
    const unsigned char* found = std::search (memoryCursor, static_cast<unsigned char*> (memoryStart + memorySize),
                                              reinterpret_cast<const unsigned char*> (pattern),
                                              reinterpret_cast<const unsigned char*> (pattern) + size);
    if (found == end)
        return false;
    memoryCursor = const_cast<unsigned char*> (found);
    return true;
}

unsigned long long CDataRecorder::Available ()
{
    if (IsCount ())
        return ~0ull;
    if (IsMemory ())
        return memoryStart == nullptr ? 0 : static_cast<unsigned long long> (memoryStart + memorySize - memoryCursor);
    if (file == nullptr)
        return 0;
    const unsigned int size = GetSize (), position = GetPosition ();
    return size > position ? size - position : 0;
}

// --- values -------------------------------------------------------------------------------

template <typename T>
bool CDataRecorder::Write (T value)
{
    return SaveData (&value, sizeof (T));
}

template <typename T>
bool CDataRecorder::Read (T& value)
{
    T read {};
    if (!LoadData (&read, sizeof (T)))
        return false;
    // Floats are stored as written; wider values follow the source platform's byte order.
    if constexpr (sizeof (T) > 1 && !std::is_same_v<T, float>)
        if (Swapped ())
            read = ByteSwap (read);
    value = read;
    return true;
}

bool CDataRecorder::operator<< (char value) { return Write (value); }
bool CDataRecorder::operator<< (unsigned char value) { return Write (value); }
bool CDataRecorder::operator<< (bool value) { return Write (static_cast<unsigned char> (value ? 1 : 0)); }
bool CDataRecorder::operator<< (short value) { return Write (value); }
bool CDataRecorder::operator<< (unsigned short value) { return Write (value); }
bool CDataRecorder::operator<< (int value) { return Write (value); }
bool CDataRecorder::operator<< (unsigned int value) { return Write (value); }
bool CDataRecorder::operator<< (unsigned long long value) { return Write (value); }
bool CDataRecorder::operator<< (float value) { return Write (value); }
bool CDataRecorder::operator<< (double value) { return Write (value); }

bool CDataRecorder::operator>> (char& value) { return Read (value); }
bool CDataRecorder::operator>> (unsigned char& value) { return Read (value); }
bool CDataRecorder::operator>> (short& value) { return Read (value); }
bool CDataRecorder::operator>> (unsigned short& value) { return Read (value); }
bool CDataRecorder::operator>> (int& value) { return Read (value); }
bool CDataRecorder::operator>> (unsigned int& value) { return Read (value); }
bool CDataRecorder::operator>> (unsigned long long& value) { return Read (value); }
bool CDataRecorder::operator>> (float& value) { return Read (value); }
bool CDataRecorder::operator>> (double& value) { return Read (value); }

bool CDataRecorder::operator>> (bool& value)
{
    unsigned char byte = 0;
    if (!Read (byte))
        return false;
    value = byte != 0;
    return true;
}

bool CDataRecorder::operator<< (const char* text)
{
    const size_t length = text != nullptr ? std::strlen (text) : 0;
    if (!TextsWithoutLength () && !Write (static_cast<Int32> (length)))
        return false;
    return length == 0 || SaveData (text, length);
}

bool CDataRecorder::operator<< (const GS::UniString& text)
{
    const std::u16string& units = text.GetUnits ();
    if (!UTF16WithoutLength () && !Write (static_cast<Int32> (units.size ())))
        return false;
    return units.empty () || SaveData (units.data (), units.size () * sizeof (char16_t));
}

bool CDataRecorder::operator<< (const unsigned short* text)
{
    std::u16string units;
    for (const unsigned short* p = text; p != nullptr && *p != 0; ++p)
        units.push_back (static_cast<char16_t> (*p));
    return *this << GS::UniString (std::move (units));
}

bool CDataRecorder::operator>> (std::string& text)
{
    Int32 count = 0;
    if (!Read (count))
        return false;
    text.clear ();
    if (count < 1)
        return true;
    // A count larger than what is left cannot be real: refuse before allocating for it.
    if (static_cast<unsigned long long> (count) > Available ())
        return false;
    std::string read (static_cast<size_t> (count), '\0');
    if (!LoadData (read.data (), read.size ()))
        return false;
    text = std::move (read);
    return true;
}

bool CDataRecorder::operator>> (GS::UniString& text)
{
    Int32 count = 0;
    if (!Read (count))
        return false;
    text.Clear ();
    if (count < 1)
        return true;
    if (static_cast<unsigned long long> (count) * 2 > Available ())
        return false;
    std::u16string units (static_cast<size_t> (count), u'\0');
    if (!LoadData (units.data (), units.size () * sizeof (char16_t)))
        return false;
    if (Swapped ())
        for (char16_t& unit : units)
            unit = ByteSwap (unit);
    text = GS::UniString (std::move (units));
    return true;
}

// The last 8 bytes, then the third, first and second parts.
bool CDataRecorder::operator<< (const API_Guid& guid)
{
    return SaveData (guid.data4, 8) && Write (guid.data3) && Write (guid.data1) && Write (guid.data2);
}

bool CDataRecorder::operator>> (API_Guid& guid)
{
    API_Guid read;
    if (!LoadData (read.data4, 8) || !Read (read.data3) || !Read (read.data1) || !Read (read.data2))
        return false;
    guid = read;
    return true;
}

bool CDataRecorder::SaveACVersion (bool flag)
{
    return Write (static_cast<unsigned char> (flag ? 230 : 26));
}

bool CDataRecorder::LoadACVersion (signed char& version)
{
    unsigned char byte = 0;
    if (!Read (byte))
        return false;
    version = static_cast<signed char> (byte);
    dataVersion = version;
    return true;
}

// --- lines --------------------------------------------------------------------------------

bool CDataRecorder::WriteLine (const char* text)
{
    if (!(*this << text))
        return false;
    const size_t length = text != nullptr ? std::strlen (text) : 0;
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        return true;
    return *this << NEWLINE_STRING;
}

int CDataRecorder::ReadLine (char* out, unsigned int max)
{
    if (out == nullptr || max == 0)
        return 0;
    out[0] = '\0';
    if (IsCount () || recordType == RT_HostFileUTF16 || (!IsMemory () && file == nullptr))
        return 0;

    auto peek = [this] () -> int {
        if (IsMemory ())
            return memoryCursor < memoryStart + memorySize ? *memoryCursor : -1;
        const int c = std::fgetc (file);
        if (c != EOF)
            std::ungetc (c, file);
        return c == EOF ? -1 : c;
    };
    auto next = [this] () -> int {
        unsigned char c = 0;
        return LoadData (&c, 1) ? c : -1;
    };

    if (textState == 0) {
        const unsigned int start = GetPosition ();
        unsigned char mark[3] = {0, 0, 0};
        int got = 0;
        while (got < 3 && peek () >= 0)
            mark[got++] = static_cast<unsigned char> (next ());
        if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
            textState = 2;
        } else if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
            textState = 3;
            SetPosition (start + 2);
        } else {
            textState = 1;
            SetPosition (start);
        }
    }

    std::string line;
    if (textState == 3) {
        std::u16string units;
        while (true) {
            const int lo = next ();
            if (lo < 0)
                break;
            const int hi = next ();
            if (hi < 0)
                break;
            const char16_t unit = static_cast<char16_t> (lo | (hi << 8));
            if (unit == u'\r' || unit == u'\n') {
                // Skip the rest of the line end.
                while (true) {
                    const unsigned int at = GetPosition ();
                    const int a = next (), b = next ();
                    if (a < 0 || b < 0 || !((a == '\r' || a == '\n') && b == 0)) {
                        SetPosition (at);
                        break;
                    }
                }
                break;
            }
            units.push_back (unit);
        }
        line = GS::UniString (units).ToUtf8 ();
    } else {
        while (true) {
            const int c = next ();
            if (c < 0)
                break;
            if (c == '\r' || c == '\n') {
                while (peek () == '\r' || peek () == '\n')
                    next ();
                break;
            }
            line.push_back (static_cast<char> (c));
        }
    }
    const size_t copy = std::min<size_t> (line.size (), max - 1);
    std::memcpy (out, line.data (), copy);
    out[copy] = '\0';
    return peek () < 0 ? 2 : 0;
}

int CDataRecorder::ReadLine (unsigned short* out, unsigned int max)
{
    if (out == nullptr || max == 0)
        return 0;
    out[0] = 0;
    if (recordType != RT_HostFileUTF16 && recordType != RT_MemoryNoLength)
        return 0;
    if (!IsMemory () && file == nullptr)
        return 0;

    auto next = [this] (char16_t& unit) -> bool {
        unsigned char bytes[2];
        if (!LoadData (bytes, 2))
            return false;
        unit = static_cast<char16_t> (bytes[0] | (bytes[1] << 8));
        if (Swapped ())
            unit = static_cast<char16_t> ((unit >> 8) | (unit << 8));
        return true;
    };
    unsigned int count = 0;
    char16_t     unit = 0;
    bool         more = false;
    while ((more = next (unit))) {
        if (unit == 0xFEFF && IsMemory ())
            continue;
        if (unit == u'\r' || unit == u'\n')
            break;
        if (count + 1 < max)
            out[count++] = unit;
    }
    out[count] = 0;
    if (more) {
        // Skip the rest of the line end.
        while (true) {
            const unsigned int at = GetPosition ();
            if (!next (unit))
                break;
            if (unit != u'\r' && unit != u'\n') {
                SetPosition (at);
                break;
            }
        }
    }
    return Available () < 2 ? 2 : 0;
}
