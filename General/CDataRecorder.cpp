/*
 * Sends a stream of values to one of four targets that the record type selects: a byte counter, a
 * caller's memory block, a C stdio file, or a host IO::File buffered through the member cache. The
 * value and text operators end in SaveData or LoadData, which call Transfer to dispatch on the
 * target. Write and Read add the width and, when reading, the byte swap for a foreign source
 * platform. A file must be created or opened, or a block set with SetDataStream, before values
 * move, and FileClose flushes a written host cache. textState carries the line encoding that
 * ReadLine detects across calls, and it is reset whenever a stream is set or a file opened.
 */
#include "CDataRecorder.hpp"

#include "GS/Memory.hpp"
#include "IO/BinaryProtocol.hpp"
#include "IO/TextProtocol.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

// WriteLine sends this through operator<<(const char*), so record types with length-prefixed texts
// store it as a 4-byte count of 1 followed by the byte.
const char* const CDataRecorder::NEWLINE_STRING = "\r";

namespace {

// A UTF-16 little-endian file starts with these.
const unsigned char Utf16Mark[2] = {0xFF, 0xFE};

// A function-local static, built on first use and shared by every text host file, so the pointer
// that FileCreate hands to SetOutputProtocol stays valid for the program's life.
IO::TextOutputProtocol& TextOutput()
{
    static IO::TextOutputProtocol protocol;
    return protocol;
}

}  // namespace

CDataRecorder::CDataRecorder(TextEnc encoding) : textEncoding(encoding) {}

CDataRecorder::~CDataRecorder()
{
    FileClose();
}

void CDataRecorder::SetFileName(const char* path)
{
    // A null path is stored as an empty name, which OpenCFile and FileExists treat as no file.
    fileName = path != nullptr ? path : "";
}

void CDataRecorder::SetFileLocation(const IO::Location* location)
{
    // The location is copied, so the caller's object may go away afterwards.
    fileLocation = location != nullptr ? std::make_unique<IO::Location>(*location) : nullptr;
}

void CDataRecorder::SetDataStream(void* block, unsigned int size)
{
    memoryStart = memoryCursor = static_cast<unsigned char*>(block);
    memorySize = block != nullptr ? size : 0;
    // Resetting textState makes the next ReadLine look for a byte-order mark again at the new
    // block's cursor.
    textState = 0;
}

void CDataRecorder::SetCacheSize(int size)
{
    // A size of zero or below keeps the previous value; the new size only takes effect when the
    // next file is opened or created.
    if (size > 0)
        cacheSize = size;
}

CDataRecorder::Target CDataRecorder::TargetOf() const
{
    // Maps the nine record types onto four targets; any other value gives None, which makes
    // Transfer fail.
    switch (recordType) {
        case RT_CFileBinary:
        case RT_CFileText: return Target::CFile;
        case RT_Memory:
        case RT_MemoryNoLength: return Target::Memory;
        case RT_Count:
        case RT_CountNoLength: return Target::Count;
        case RT_HostFileText:
        case RT_HostFileBinary:
        case RT_HostFileUTF16: return Target::HostFile;
    }
    return Target::None;
}

bool CDataRecorder::IsFile() const
{
    return TargetOf() == Target::CFile || TargetOf() == Target::HostFile;
}

bool CDataRecorder::IsHostFile() const
{
    return TargetOf() == Target::HostFile;
}

bool CDataRecorder::TextsWithoutLength() const
{
    return recordType == RT_CFileText || recordType == RT_HostFileText || recordType == RT_CountNoLength ||
           recordType == RT_MemoryNoLength;
}

bool CDataRecorder::UTF16WithoutLength() const
{
    // RT_HostFileUTF16 writes its UTF-16 texts without a count but still prefixes its 8-bit texts.
    return TextsWithoutLength() || recordType == RT_HostFileUTF16;
}

// --- files --------------------------------------------------------------------------------

// The creator and type codes would go to the Mac C library's file-creation globals; elsewhere
// files have no such codes, so they are accepted and dropped.
int CDataRecorder::FileCreate(int, int, IO::File::OpenMode mode)
{
    // Types without a file give 1 and leave any open stream untouched.
    if (!IsFile())
        return 1;
    // Closing first, which flushes a written host cache, keeps the recorder holding at most one
    // file.
    FileClose();
    textState = 0;
    if (IsHostFile()) {
        IO::Location location = fileLocation != nullptr ? *fileLocation : IO::Location(fileName);
        if (location.IsEmpty())
            return 1;
        // The status is checked before a protocol is set, because a file that could not be made is
        // not opened.
        auto made = std::make_unique<IO::File>(location, IO::File::Create);
        if (made->GetStatus() != NoError)
            return 1;
        if (recordType == RT_HostFileText)
            made->SetOutputProtocol(&TextOutput());
        else
            made->SetOutputProtocol(&IO::DefaultOutputProtocol());
        if (made->Open(mode) != NoError)
            return 1;
        hostFile = std::move(made);
        // The cache is resized at every create, so a SetCacheSize call made since then takes
        // effect; zero fill and end mean an empty write cache.
        cache.assign(static_cast<size_t>(cacheSize), 0);
        cacheFill = cacheEnd = 0;
        // created is set before the byte-order mark is written so that the FileClose on failure
        // still runs the flush path.
        created = true;
        if (recordType == RT_HostFileUTF16 && !SaveData(Utf16Mark, sizeof Utf16Mark)) {
            FileClose();
            return 1;
        }
        return 0;
    }
    // RT_CFileText opens in text mode ("w"); every other C-file type opens in binary mode.
    if (!OpenCFile(recordType == RT_CFileText ? "w" : "wb"))
        return 1;
    created = true;
    return 0;
}

// The cache serves a C file as its stream buffer.
bool CDataRecorder::OpenCFile(const char* mode)
{
    if (fileName.empty())
        return false;
    file = std::fopen(fileName.c_str(), mode);
    if (file == nullptr)
        return false;
    cache.assign(static_cast<size_t>(cacheSize), 0);
    // setvbuf must come after fopen and before any I/O, and cache must outlive the stream, which
    // is why FileClose calls fclose before clearing it.
    std::setvbuf(file, cache.data(), _IOFBF, cache.size());
    return true;
}

int CDataRecorder::FileOpen()
{
    if (!IsFile())
        return 1;
    FileClose();
    textState = 0;
    if (IsHostFile())
        return OpenArchiCADFile();
    return OpenCFile(recordType == RT_CFileText ? "r" : "rb") ? 0 : 1;
}

int CDataRecorder::OpenArchiCADFile()
{
    if (!IsHostFile())
        return 1;
    ReleaseHostFile();
    IO::Location location = fileLocation != nullptr ? *fileLocation : IO::Location(fileName);
    if (location.IsEmpty())
        return 1;
    auto opened = std::make_unique<IO::File>(location);
    // Any member of the not-found family means there is nothing to read; so does any other refusal.
    if (opened->GetStatus() != NoError)
        return 1;
    // RT_HostFileText keeps the file's own input protocol; the other host types read through the
    // default one.
    if (recordType != RT_HostFileText)
        opened->SetInputProtocol(&IO::DefaultInputProtocol());
    if (opened->Open(IO::File::ReadMode) != NoError)
        return 1;
    hostFile = std::move(opened);
    cache.assign(static_cast<size_t>(cacheSize), 0);
    cacheFill = cacheEnd = 0;
    // A file opened for reading is not created, so FileClose will not flush its read cache as
    // written data.
    created = false;
    textState = 0;
    if (recordType == RT_HostFileUTF16) {
        unsigned char mark[2] = {0, 0};
        // Reading the two mark bytes also moves the position past them, so the first value starts
        // right after the mark; a missing or different mark releases the file and gives 1.
        if (!LoadData(mark, 2) || std::memcmp(mark, Utf16Mark, 2) != 0) {
            ReleaseHostFile();
            return 1;
        }
    }
    return 0;
}

int CDataRecorder::FileClose()
{
    // Each step still runs after an earlier one fails, so the file is always released, and the
    // result is 1 if any step failed.
    int result = 0;
    if (hostFile != nullptr) {
        if (created && !FlushCache())
            result = 1;
        if (hostFile->Close() != NoError)
            result = 1;
        ReleaseHostFile();
    }
    if (file != nullptr) {
        // fclose runs before cache.clear because the stream buffer lives in cache.
        result = std::fclose(file) == 0 ? result : 1;
        file = nullptr;
        cache.clear();
    }
    created = false;
    return result;
}

void CDataRecorder::ReleaseHostFile()
{
    // Drops the file object without flushing or closing it; FileClose does both before it calls
    // this.
    hostFile.reset();
    cache.clear();
    cacheFill = cacheEnd = 0;
}

int CDataRecorder::FileDelete()
{
    if (!IsFile())
        return 0;
    FileClose();
    if (IsHostFile()) {
        IO::File target(fileLocation != nullptr ? *fileLocation : IO::Location(fileName));
        // Both the status check and the delete must succeed for the result to be 0.
        return target.GetStatus() == NoError && target.Delete() == NoError ? 0 : 1;
    }
    return std::remove(fileName.c_str()) == 0 ? 0 : 1;
}

bool CDataRecorder::FileExists() const
{
    if (IsHostFile()) {
        const IO::Location location = fileLocation != nullptr ? *fileLocation : IO::Location(fileName);
        // The whole not-found family, not only its first member: a file whose folder is gone is
        // not there either.
        return !location.IsEmpty() && !IO::IsNotFound(IO::File(location).GetStatus());
    }
    if (!IsFile() || fileName.empty())
        return false;
    // The C-file probe opens the file for reading and closes it at once, so a file that exists but
    // cannot be opened counts as absent.
    std::FILE* probe = std::fopen(fileName.c_str(), "rb");
    if (probe == nullptr)
        return false;
    std::fclose(probe);
    return true;
}

// --- raw data -----------------------------------------------------------------------------

template <typename MemoryCopy, typename FileMove>
bool CDataRecorder::Transfer(unsigned long size, MemoryCopy copy, FileMove move)
{
    switch (TargetOf()) {
        // Counting types only add the size to memorySize; the data itself is never touched.
        case Target::Count: memorySize += static_cast<unsigned int>(size); return true;
        case Target::Memory:
            // Compares the size with the bytes left between the cursor and the block's end. For
            // example, a 10-byte block with the cursor at 8 has 2 bytes left, so a 4-byte transfer
            // fails and nothing moves.
            if (memoryStart == nullptr || size > static_cast<unsigned long>(memoryStart + memorySize - memoryCursor))
                return false;
            copy(memoryCursor);
            memoryCursor += size;
            return true;
        case Target::CFile:
        case Target::HostFile: return move();
        case Target::None: break;
    }
    return false;
}

bool CDataRecorder::SaveData(const void* data, unsigned long size)
{
    return Transfer(
        size, [&](unsigned char* at) { std::memcpy(at, data, size); },
        [&] {
            if (IsHostFile())
                return hostFile != nullptr && CacheWrite(data, size);
            // A short fwrite counts as failure; part of the data may already be in the stream.
            return file != nullptr && std::fwrite(data, 1, size, file) == size;
        });
}

bool CDataRecorder::LoadData(void* data, unsigned long size)
{
    return Transfer(
        size, [&](const unsigned char* at) { std::memcpy(data, at, size); },
        [&] {
            if (IsHostFile())
                return hostFile != nullptr && CacheRead(data, size);
            if (file == nullptr)
                return false;
            // A short read must not move: put the position back where it was.
            const long at = std::ftell(file);
            if (std::fread(data, 1, size, file) == size)
                return true;
            std::clearerr(file);
            std::fseek(file, at, SEEK_SET);
            return false;
        });
}

unsigned int CDataRecorder::GetPosition()
{
    // For counting types the position is the running count, so after a dry run it equals the bytes
    // a real write would take.
    if (IsCount())
        return memorySize;
    if (IsMemory())
        return static_cast<unsigned int>(memoryCursor - memoryStart);
    if (IsHostFile())
        return static_cast<unsigned int>(HostFilePosition());
    if (file != nullptr) {
        const long position = std::ftell(file);
        // ftell gives -1 on error, which is reported here as position 0.
        return position < 0 ? 0 : static_cast<unsigned int>(position);
    }
    return 0;
}

void CDataRecorder::SetPosition(unsigned int position)
{
    if (IsMemory())
        memoryCursor = memoryStart + std::min(position, memorySize);
    else if (IsCount())
        memorySize = position;
    else if (IsHostFile())
        SetHostFilePosition(position);
    else if (file != nullptr)
        std::fseek(file, static_cast<long>(position), SEEK_SET);
}

unsigned int CDataRecorder::GetSize()
{
    if (IsCount() || IsMemory())
        return memorySize;
    if (IsHostFile())
        return static_cast<unsigned int>(HostFileSize());
    if (file == nullptr)
        return 0;
    // Seeks to the end to measure the file, then goes back, so the read or write position is
    // unchanged.
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size < 0 ? 0 : static_cast<unsigned int>(size);
}

bool CDataRecorder::SeekByteStream(const char* pattern, unsigned long size)
{
    if (!IsMemory() || memoryStart == nullptr || pattern == nullptr || size == 0)
        return false;
    const unsigned char* end = memoryStart + memorySize;
    // std::search also matches at the cursor itself, so calling this again without moving finds
    // the same place.
    const unsigned char* found = std::search(memoryCursor, static_cast<unsigned char*>(memoryStart + memorySize),
                                             reinterpret_cast<const unsigned char*>(pattern),
                                             reinterpret_cast<const unsigned char*>(pattern) + size);
    if (found == end)
        return false;
    memoryCursor = const_cast<unsigned char*>(found);
    return true;
}

unsigned long long CDataRecorder::Available()
{
    // Counting types report no limit, so Holds always succeeds for them.
    if (IsCount())
        return ~0ull;
    if (IsMemory())
        return memoryStart == nullptr ? 0 : static_cast<unsigned long long>(memoryStart + memorySize - memoryCursor);
    if (IsHostFile()) {
        if (hostFile == nullptr)
            return 0;
        const unsigned long long size = HostFileSize(), position = HostFilePosition();
        return size > position ? size - position : 0;
    }
    if (file == nullptr)
        return 0;
    const unsigned int size = GetSize(), position = GetPosition();
    return size > position ? size - position : 0;
}

bool CDataRecorder::Holds(long long count, unsigned long long itemSize)
{
    if (count < 0)
        return false;
    const unsigned long long available = Available();
    // Dividing instead of multiplying keeps a huge count from overflowing. For example, count 3
    // with itemSize 2 and 5 bytes available gives 3 <= 2, which is false.
    return itemSize == 0 || static_cast<unsigned long long>(count) <= available / itemSize;
}

// The 8-bit character sets of the platforms this add-on runs on agree on every byte a text of
// its own holds (both read and write texts as UTF-8 here), so the conversion from the source
// platform's set is the identity. It stays a step of its own: a platform with another set would
// convert here.
std::string CDataRecorder::FromSourceCharset(std::string text) const
{
    return text;
}

// --- values -------------------------------------------------------------------------------

template <typename T>
bool CDataRecorder::Write(T value)
{
    // Written in native byte order; swapping only happens on reading.
    return SaveData(&value, sizeof(T));
}

template <typename T>
bool CDataRecorder::Read(T& value)
{
    // The value is read into a temporary, so the caller's variable is unchanged when the load
    // fails.
    T read{};
    if (!LoadData(&read, sizeof(T)))
        return false;
    // Floats are stored as written; wider values follow the source platform's byte order.
    if constexpr (sizeof(T) > 1 && !std::is_same_v<T, float>)
        if (Swapped())
            read = ByteSwap(read);
    value = read;
    return true;
}

bool CDataRecorder::operator<<(char value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(unsigned char value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(bool value)
{
    // Stored as 0 or 1; the reader treats any nonzero byte as true.
    return Write(static_cast<unsigned char>(value ? 1 : 0));
}
bool CDataRecorder::operator<<(short value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(unsigned short value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(int value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(unsigned int value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(unsigned long long value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(float value)
{
    return Write(value);
}
bool CDataRecorder::operator<<(double value)
{
    return Write(value);
}

bool CDataRecorder::operator>>(char& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(unsigned char& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(short& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(unsigned short& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(int& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(unsigned int& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(unsigned long long& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(float& value)
{
    return Read(value);
}
bool CDataRecorder::operator>>(double& value)
{
    return Read(value);
}

bool CDataRecorder::operator>>(bool& value)
{
    unsigned char byte = 0;
    if (!Read(byte))
        return false;
    value = byte != 0;
    return true;
}

bool CDataRecorder::operator<<(const char* text)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // A null text is written as an empty one. With lengths, "abc" becomes a 4-byte count of 3
    // followed by three bytes; without lengths only the three bytes go out, so a reader needs some
    // delimiter instead.
    if (!TextsWithoutLength() && !Write(static_cast<Int32>(length)))
        return false;
    return length == 0 || SaveData(text, length);
}

bool CDataRecorder::operator<<(const GS::UniString& text)
{
    const std::u16string& units = text.GetUnits();
    // The count is in UTF-16 units, not bytes: "ab" writes 2 and then 4 bytes in native order.
    if (!UTF16WithoutLength() && !Write(static_cast<Int32>(units.size())))
        return false;
    return units.empty() || SaveData(units.data(), units.size() * sizeof(char16_t));
}

bool CDataRecorder::operator<<(const unsigned short* text)
{
    std::u16string units;
    // A null pointer gives an empty string, and the copy stops at the first zero unit.
    for (const unsigned short* p = text; p != nullptr && *p != 0; ++p)
        units.push_back(static_cast<char16_t>(*p));
    return *this << GS::UniString(std::move(units));
}

bool CDataRecorder::operator>>(std::string& text)
{
    Int32 count = 0;
    // Reading always expects the count prefix, whatever the record type.
    if (!Read(count))
        return false;
    // A zero or negative count yields an empty text and consumes only the 4 count bytes.
    if (count < 1) {
        text.clear();
        return true;
    }
    // A count larger than what is left cannot be real: refuse before allocating for it.
    if (!Holds(count, 1)) {
        // Steps back over the count, so a refused text leaves the position where it was.
        SetPosition(GetPosition() - sizeof count);
        return false;
    }
    std::string read(static_cast<size_t>(count), '\0');
    if (!LoadData(read.data(), read.size()))
        return false;
    text = FromSourceCharset(std::move(read));
    return true;
}

bool CDataRecorder::operator>>(char** text)
{
    if (text == nullptr)
        return false;
    std::string read;
    if (!(*this >> read))
        return false;
    // One extra zero byte from ALLOCATE_CLEAR terminates the text: "ab" gets a 3-byte block.
    GSPtr block = BMAllocatePtr(static_cast<GSSize>(read.size() + 1), ALLOCATE_CLEAR, 0);
    if (block == nullptr)
        return false;
    std::memcpy(block, read.data(), read.size());
    *text = block;
    return true;
}

bool CDataRecorder::operator>>(unsigned short** text)
{
    if (text == nullptr)
        return false;
    GS::UniString read;
    if (!(*this >> read))
        return false;
    const std::u16string& units = read.GetUnits();
    // Units plus a terminator, two bytes each: "ab" gets a 6-byte block.
    GSPtr block = BMAllocatePtr(static_cast<GSSize>((units.size() + 1) * sizeof(char16_t)), ALLOCATE_CLEAR, 0);
    if (block == nullptr)
        return false;
    std::memcpy(block, units.data(), units.size() * sizeof(char16_t));
    *text = reinterpret_cast<unsigned short*>(block);
    return true;
}

bool CDataRecorder::operator>>(GS::UniString& text)
{
    Int32 count = 0;
    if (!Read(count))
        return false;
    if (count < 1) {
        text.Clear();
        return true;
    }
    // Each unit takes two bytes, so a count of 3 needs 6 bytes left.
    if (!Holds(count, 2)) {
        SetPosition(GetPosition() - sizeof count);
        return false;
    }
    std::u16string units(static_cast<size_t>(count), u'\0');
    if (!LoadData(units.data(), units.size() * sizeof(char16_t)))
        return false;
    // The whole block is read first; each unit is then swapped on its own.
    if (Swapped())
        for (char16_t& unit : units)
            unit = ByteSwap(unit);
    text = GS::UniString(std::move(units));
    return true;
}

// The last 8 bytes, then the third, first and second parts.
bool CDataRecorder::operator<<(const API_Guid& guid)
{
    // data4 goes out as raw bytes, while the other parts are written at their native width and
    // byte-swapped on reading.
    return SaveData(guid.data4, 8) && Write(guid.data3) && Write(guid.data1) && Write(guid.data2);
}

bool CDataRecorder::operator>>(API_Guid& guid)
{
    // The start is remembered, so a read that fails partway rewinds over the parts already
    // consumed.
    const unsigned int start = GetPosition();
    API_Guid read;
    if (!LoadData(read.data4, 8) || !Read(read.data3) || !Read(read.data1) || !Read(read.data2)) {
        SetPosition(start);
        return false;
    }
    guid = read;
    return true;
}

bool CDataRecorder::SaveACVersion(bool flag)
{
    return Write(static_cast<unsigned char>(flag ? 230 : 26));
}

bool CDataRecorder::LoadACVersion(signed char& version)
{
    unsigned char byte = 0;
    if (!Read(byte))
        return false;
    version = static_cast<signed char>(byte);
    // As a signed char, a stored 230 reads back as -26 and 26 stays 26.
    dataVersion = version;
    return true;
}

// --- lines --------------------------------------------------------------------------------

bool CDataRecorder::WriteLine(const char* text)
{
    // The text goes through operator<<, so length-prefixed types store it with its count; a null
    // or empty text writes an empty text and then the line end.
    if (!(*this << text))
        return false;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        return true;
    return *this << NEWLINE_STRING;
}

int CDataRecorder::ReadLine(char* out, unsigned int max)
{
    if (out == nullptr || max == 0)
        return 0;
    out[0] = '\0';
    // Counting types, the UTF-16 file type, and a recorder with no data all return 0 without
    // reading.
    if (IsCount() || recordType == RT_HostFileUTF16 || !HasData())
        return 0;

    auto next = [this]() -> int {
        unsigned char c = 0;
        return LoadData(&c, 1) ? c : -1;
    };
    // peek rewinds only after a successful read, because a failed LoadData does not move the
    // position.
    auto peek = [this, &next]() -> int {
        const unsigned int at = GetPosition();
        const int c = next();
        if (c >= 0)
            SetPosition(at);
        return c;
    };

    // Runs on the first call after a reset and probes up to three bytes for a byte-order mark.
    if (textState == 0) {
        const unsigned int start = GetPosition();
        unsigned char mark[3] = {0, 0, 0};
        int got = 0;
        while (got < 3 && peek() >= 0)
            mark[got++] = static_cast<unsigned char>(next());
        // After a UTF-8 mark the position is left just past its three bytes.
        if (got == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
            textState = 2;
        } else if (got >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
            textState = 3;
            SetPosition(start + 2);
        } else {
            // Without a mark, "ab\r" for example, the position goes back to where the probe
            // started.
            textState = 1;
            SetPosition(start);
        }
    }

    std::string line;
    if (textState == 3) {
        std::u16string units;
        while (true) {
            const int lo = next();
            if (lo < 0)
                break;
            const int hi = next();
            if (hi < 0)
                break;
            // Units are assembled little-endian here and never byte-swapped.
            const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
            if (unit == u'\r' || unit == u'\n') {
                // Skip the rest of the line end.
                while (true) {
                    const unsigned int at = GetPosition();
                    const int a = next(), b = next();
                    // Consumes a run of CR and LF units whose high byte is zero, so "\r\n" ends
                    // one line but blank lines in between are skipped as well.
                    if (a < 0 || b < 0 || !((a == '\r' || a == '\n') && b == 0)) {
                        SetPosition(at);
                        break;
                    }
                }
                break;
            }
            units.push_back(unit);
        }
        line = GS::UniString(units).ToUtf8();
    } else {
        while (true) {
            const int c = next();
            if (c < 0)
                break;
            if (c == '\r' || c == '\n') {
                // Swallows every following CR and LF, so an empty line is never returned.
                while (peek() == '\r' || peek() == '\n')
                    next();
                break;
            }
            line.push_back(static_cast<char>(c));
        }
    }
    // A longer line is cut to max - 1 bytes and the rest is lost: with max 4, "hello" gives "hel".
    const size_t copy = std::min<size_t>(line.size(), max - 1);
    std::memcpy(out, line.data(), copy);
    out[copy] = '\0';
    // Returns 2 when no byte follows the line, else 0.
    return peek() < 0 ? 2 : 0;
}

int CDataRecorder::ReadLine(unsigned short* out, unsigned int max)
{
    if (out == nullptr || max == 0)
        return 0;
    out[0] = 0;
    if ((recordType != RT_HostFileUTF16 && recordType != RT_MemoryNoLength) || !HasData())
        return 0;

    auto next = [this](char16_t& unit) -> bool {
        unsigned char bytes[2];
        if (!LoadData(bytes, 2))
            return false;
        // Assembled little-endian, then swapped when the source platform differs.
        unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
        if (Swapped())
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        return true;
    };
    unsigned int count = 0;
    char16_t unit = 0;
    bool more = false;
    while ((more = next(unit))) {
        // Byte-order mark units are skipped only in memory blocks; for the file type the mark was
        // consumed when the file was opened.
        if (unit == 0xFEFF && IsMemory())
            continue;
        if (unit == u'\r' || unit == u'\n')
            break;
        // Units beyond max - 1 are still read but dropped.
        if (count + 1 < max)
            out[count++] = unit;
    }
    out[count] = 0;
    // The line end is skipped only when the loop stopped on CR or LF, not when the data ran out.
    if (more) {
        // Skip the rest of the line end.
        while (true) {
            const unsigned int at = GetPosition();
            if (!next(unit))
                break;
            if (unit != u'\r' && unit != u'\n') {
                SetPosition(at);
                break;
            }
        }
    }
    // Fewer than 2 bytes left counts as the end, so one trailing odd byte still gives 2.
    return Available() < 2 ? 2 : 0;
}
