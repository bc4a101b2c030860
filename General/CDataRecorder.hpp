// CDataRecorder: writes and reads a sequence of values (numbers, flags, texts, identifiers) to
// a file, a memory block, or nowhere (counting only). The same calls serve every target; the
// record type picks the target and whether texts carry their length.
//
// Values are written at their natural width in the running platform's byte order (bool as one
// byte); reading converts 16-, 32- and 64-bit integers and doubles from the byte order of the
// platform given to SetSwap. A memory block never grows: a transfer that does not fit fails and
// moves nothing. A count read from the stream that claims more than the stream still holds fails
// before anything is allocated or moved.
//
// Host records go field by field. Elements and library-part parameters carry a version marker
// (a negative first value); older records without one, or with an older one, are read as their
// version laid them out. Records are read whole into a copy, so a failed read leaves the target
// as it was.
#pragma once

#include "ACAPI/Optional.hpp"
#include "GS/Guid.hpp"
#include "GS/PlatformSign.hpp"
#include "GS/UniString.hpp"
#include "IO/File.hpp"
#include "IO/Location.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct API_Coord;
struct API_Coord3D;
struct API_RGBColor;
struct API_Polygon;
struct API_Tranmat;
struct API_ExtendedPenType;
struct API_LinkToSettings;
struct API_StoryVisibility;
struct API_MarkerData;
struct API_HatchOrientation;
struct API_Variant;
struct API_PropertyValue;
struct API_PropertyDefinition;
struct API_PropertyGroup;
struct API_ClassificationSystem;
struct API_ClassificationItem;
struct API_AddParType;
struct API_Attr_Head;
struct API_Attribute;
struct API_AttributeDef;
struct API_Element;

enum RecorderType {
    RT_CFileBinary = 1,     // C file, binary; length-prefixed texts
    RT_Memory = 2,          // memory block; length-prefixed texts
    RT_Count = 3,           // counting only; length-prefixed texts
    RT_CFileText = 4,       // C file, text; texts without length
    RT_HostFileText = 5,    // host file through the cache; texts without length
    RT_HostFileBinary = 6,  // host file through the cache; length-prefixed texts
    RT_CountNoLength = 7,   // counting only; texts without length
    RT_MemoryNoLength = 8,  // memory block; texts without length
    RT_HostFileUTF16 = 9    // host file through the cache, starting with a UTF-16 byte-order mark;
                            // 8-bit texts length-prefixed, UTF-16 texts without length
};

class CDataRecorder {
public:
    enum TextEnc { TE_Default = 0, TE_UTF8 = 2 };

    static const char* const NEWLINE_STRING;

    explicit CDataRecorder(TextEnc encoding = TE_Default);
    ~CDataRecorder();
    CDataRecorder(const CDataRecorder&) = delete;
    CDataRecorder& operator=(const CDataRecorder&) = delete;

    // --- configuration
    void SetRecordType(RecorderType type) { recordType = type; }
    RecorderType GetRecordType() const { return recordType; }
    void SetFileName(const char* path);
    // The host-file types prefer the location over the file name. Copied; null clears it.
    void SetFileLocation(const IO::Location* location);
    // A memory block of `size` bytes to write into or read from; the cursor starts at its start.
    void SetDataStream(void* block, unsigned int size);
    void SetSwap(GS::PlatformSign source) { sourceSign = source; }
    // The cache of the host-file types (and the C file's stream buffer), from the next open or
    // create on; sizes below 1 are ignored.
    void SetCacheSize(int size);
    int GetCacheSize() const { return cacheSize; }
    // The version marker of the host record read or written last (-17 before any).
    signed char GetDataVersion() const { return dataVersion; }

    // --- files (0 success, 1 failure; record types without a file give 1)
    // The creator and type codes are the Mac file system's; other systems have no place for them.
    int FileCreate(int creator = 0, int type = 0, IO::File::OpenMode mode = IO::File::WriteEmptyMode);
    int FileOpen();
    // The host-file part of FileOpen: opens the location (or the file name) for reading; a UTF-16
    // file must start with its byte-order mark.
    int OpenArchiCADFile();
    // Writes out what the cache holds; 1 when that or closing failed.
    int FileClose();
    // 0 when the file was deleted, 1 when it could not be; record types without a file give 0.
    int FileDelete();
    bool FileExists() const;

    // --- raw data
    bool SaveData(const void* data, unsigned long size);
    bool LoadData(void* data, unsigned long size);

    // --- position (bytes)
    unsigned int GetPosition();
    void SetPosition(unsigned int position);
    unsigned int GetSize();

    // Memory types: moves to the next place where `pattern` starts; false, with the position
    // unchanged, when it does not occur before the end.
    bool SeekByteStream(const char* pattern, unsigned long size);

    // --- lines
    bool WriteLine(const char* text);
    // Reads one line into out (at most max - 1 bytes and a terminator); 0 while data remains after
    // the line, 2 at the end of the data. A UTF-8 or UTF-16 byte-order mark at the start is
    // recognised and skipped; the line is returned as UTF-8.
    int ReadLine(char* out, unsigned int max);
    // Reads one line of UTF-16 units (the UTF-16 file type, or a memory block without lengths,
    // where byte-order marks are skipped) into out: at most max - 1 units and a terminator.
    // 0 while data remains, 2 at the end of the data; other types read nothing and give 0.
    int ReadLine(unsigned short* out, unsigned int max);

    // --- values: each returns whether the transfers succeeded
    bool operator<<(char value);
    bool operator<<(unsigned char value);
    bool operator<<(bool value);
    bool operator<<(short value);
    bool operator<<(unsigned short value);
    bool operator<<(int value);
    bool operator<<(unsigned int value);
    bool operator<<(unsigned long long value);
    bool operator<<(float value);
    bool operator<<(double value);
    bool operator<<(const char* text);
    bool operator<<(const GS::UniString& text);
    bool operator<<(const unsigned short* text);  // zero-terminated UTF-16, as a UniString
    bool operator<<(const API_Guid& guid);

    bool operator>>(char& value);
    bool operator>>(unsigned char& value);
    bool operator>>(bool& value);
    bool operator>>(short& value);
    bool operator>>(unsigned short& value);
    bool operator>>(int& value);
    bool operator>>(unsigned int& value);
    bool operator>>(unsigned long long& value);
    bool operator>>(float& value);
    bool operator>>(double& value);
    // Texts are read in their length-prefixed form. 8-bit texts come converted from the source
    // platform's character set. The allocating forms hand out a new zero-terminated block of host
    // memory (release it with BMKillPtr); what the pointer held before is not released.
    bool operator>>(std::string& text);
    bool operator>>(char** text);
    bool operator>>(GS::UniString& text);
    bool operator>>(unsigned short** text);
    bool operator>>(API_Guid& guid);

    // --- host records
    bool operator<<(const API_Coord& coord);
    bool operator<<(const API_Coord3D& coord);
    bool operator<<(const API_RGBColor& color);
    bool operator<<(const API_Polygon& polygon);
    bool operator<<(const API_Tranmat& tranmat);
    bool operator<<(const APIOptional<Int32>& index);  // an optional attribute index
    bool operator<<(const APIOptional<short>& value);
    bool operator<<(const API_ExtendedPenType& pen);
    bool operator<<(const API_LinkToSettings& link);
    bool operator<<(const API_StoryVisibility& visibility);
    bool operator<<(const API_MarkerData& marker);
    bool operator<<(const API_HatchOrientation& orientation);
    bool operator<<(const API_Variant& variant);
    bool operator<<(const API_PropertyValue& value);
    bool operator<<(const API_PropertyDefinition& definition);
    bool operator<<(const API_PropertyGroup& group);
    bool operator<<(const API_ClassificationSystem& system);
    bool operator<<(const API_ClassificationItem& item);
    bool operator<<(const API_AddParType& parameter);
    bool operator<<(API_AddParType** parameters);  // a parameter list; null writes no records
    bool operator<<(const API_Element& element);
    bool operator<<(const API_Attribute& attribute);
    bool operator<<(const API_AttributeDef& definition);

    bool operator>>(API_Coord& coord);
    bool operator>>(API_Coord3D& coord);
    bool operator>>(API_RGBColor& color);
    bool operator>>(API_Polygon& polygon);
    bool operator>>(API_Tranmat& tranmat);
    bool operator>>(APIOptional<Int32>& index);
    bool operator>>(APIOptional<short>& value);
    bool operator>>(API_ExtendedPenType& pen);
    bool operator>>(API_LinkToSettings& link);
    bool operator>>(API_StoryVisibility& visibility);
    bool operator>>(API_MarkerData& marker);
    bool operator>>(API_HatchOrientation& orientation);
    bool operator>>(API_Variant& variant);
    bool operator>>(API_PropertyValue& value);
    bool operator>>(API_PropertyDefinition& definition);
    bool operator>>(API_PropertyGroup& group);
    bool operator>>(API_ClassificationSystem& system);
    bool operator>>(API_ClassificationItem& item);
    // The record's handles are new ones that the caller owns; those it held are not released.
    bool operator>>(API_AddParType& parameter);
    // A new list replaces (and releases) the one held; no records read as a null handle.
    bool operator>>(API_AddParType**& parameters);
    bool operator>>(API_Element& element);
    // The name also goes to the texts the header's and the building material's pointers name.
    bool operator>>(API_Attribute& attribute);
    bool operator>>(API_AttributeDef& definition);

    // One byte: 230 with the flag, else 26.
    bool SaveACVersion(bool flag);
    // Reads that byte back; false when it could not be read.
    bool LoadACVersion(signed char& version);

private:
    enum class Target { None, Count, Memory, CFile, HostFile };
    Target TargetOf() const;
    bool TextsWithoutLength() const;
    bool UTF16WithoutLength() const;
    bool IsMemory() const { return recordType == RT_Memory || recordType == RT_MemoryNoLength; }
    bool IsCount() const { return recordType == RT_Count || recordType == RT_CountNoLength; }
    bool IsFile() const;
    bool IsHostFile() const;
    // A memory block or an open file to read lines from.
    bool HasData() const { return IsMemory() ? memoryStart != nullptr : file != nullptr || hostFile != nullptr; }
    bool Swapped() const { return sourceSign != GS::Act_Platform_Sign; }
    // Saving and loading share the bookkeeping: the counting types only count, a memory block moves its
    // cursor and refuses to run past its end, a file moves the bytes itself.
    template <typename MemoryCopy, typename FileMove>
    bool Transfer(unsigned long size, MemoryCopy copy, FileMove move);
    template <typename T>
    static T ByteSwap(T value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    template <typename T>
    bool Write(T value);
    template <typename T>
    bool Read(T& value);
    // Bytes left to read from the memory block or the file; unlimited for the counting types.
    unsigned long long Available();
    // Whether `count` items of at least `itemSize` bytes each can still be in the stream.
    bool Holds(long long count, unsigned long long itemSize);
    std::string FromSourceCharset(std::string text) const;

    bool OpenCFile(const char* mode);
    // The host file through its cache.
    bool CacheWrite(const void* data, unsigned long size);
    bool CacheRead(void* data, unsigned long size);
    bool FlushCache();
    unsigned long long HostFilePosition() const;
    void SetHostFilePosition(unsigned long long position);
    unsigned long long HostFileSize() const;
    void ReleaseHostFile();

    // Record parts whose layout depends on the record's version.
    bool ReadIndex(Int32& index, signed char version);
    bool ReadOptionalIndex(APIOptional<Int32>& index, signed char version);
    bool WriteAttributeHeader(const API_Attr_Head& head);
    bool ReadAttributeHeader(API_Attr_Head& head, GS::UniString& name);
    bool ReadParameter(API_AddParType& parameter);

    signed char dataVersion = -17;
    int textState = 0;
    TextEnc textEncoding;
    RecorderType recordType = RT_Count;
    GS::PlatformSign sourceSign = GS::Act_Platform_Sign;
    std::FILE* file = nullptr;
    std::string fileName;
    std::vector<char> cache;
    int cacheSize = 40000;
    unsigned int cacheFill = 0;  // bytes written into, or consumed from, the cache
    unsigned int cacheEnd = 0;   // bytes of valid data in the read cache
    bool created = false;
    unsigned char* memoryStart = nullptr;
    unsigned char* memoryCursor = nullptr;
    unsigned int memorySize = 0;  // the block's size, or the byte count of the counting types
    std::unique_ptr<IO::Location> fileLocation;
    std::unique_ptr<IO::File> hostFile;
};
