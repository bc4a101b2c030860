// CDataRecorder: writes and reads a sequence of values (numbers, flags, texts, identifiers) to
// a file, a memory block, or nowhere (counting only). The same calls serve every target; the
// record type picks the target and whether texts carry their length.
//
// Values are written at their natural width in the running platform's byte order (bool as one
// byte); reading converts 16-, 32- and 64-bit integers and doubles from the byte order of the
// platform given to SetSwap. A memory block never grows: a transfer that does not fit fails and
// moves nothing.
#pragma once

#include "GS/Guid.hpp"
#include "GS/PlatformSign.hpp"
#include "GS/UniString.hpp"

#include <cstdio>
#include <string>
#include <vector>

enum RecorderType {
    RT_CFileBinary     = 1,   // C file, binary; length-prefixed texts
    RT_Memory          = 2,   // memory block; length-prefixed texts
    RT_Count           = 3,   // counting only; length-prefixed texts
    RT_CFileText       = 4,   // C file, text; texts without length
    RT_HostFileText    = 5,   // file through the cache; texts without length
    RT_HostFileBinary  = 6,   // file through the cache; length-prefixed texts
    RT_CountNoLength   = 7,   // counting only; texts without length
    RT_MemoryNoLength  = 8,   // memory block; texts without length
    RT_HostFileUTF16   = 9    // file through the cache, starting with a UTF-16 byte-order mark
};

class CDataRecorder {
public:
    enum TextEnc { TE_Default = 0, TE_UTF8 = 2 };

    static const char* const NEWLINE_STRING;

    explicit CDataRecorder (TextEnc encoding = TE_Default);
    ~CDataRecorder ();
    CDataRecorder (const CDataRecorder&) = delete;
    CDataRecorder& operator= (const CDataRecorder&) = delete;

    // --- configuration
    void         SetRecordType (RecorderType type) { recordType = type; }
    RecorderType GetRecordType () const { return recordType; }
    void         SetFileName (const char* path);
    // A memory block of `size` bytes to write into or read from; the cursor starts at its start.
    void         SetDataStream (void* block, unsigned int size);
    void         SetSwap (GS::PlatformSign source) { sourceSign = source; }
    void         SetCacheSize (int size);
    int          GetCacheSize () const { return cacheSize; }

    // --- files (0 success, 1 failure; record types without a file give 1)
    int  FileCreate (int creator = 0, int type = 0);
    int  FileOpen ();
    int  FileClose ();
    int  FileDelete ();
    bool FileExists () const;

    // --- raw data
    bool SaveData (const void* data, unsigned long size);
    bool LoadData (void* data, unsigned long size);

    // --- position (bytes)
    unsigned int GetPosition ();
    void         SetPosition (unsigned int position);
    unsigned int GetSize ();

    // Memory types: moves to the next place where `pattern` starts; false, with the position
    // unchanged, when it does not occur before the end.
    bool SeekByteStream (const char* pattern, unsigned long size);

    // --- lines
    bool WriteLine (const char* text);
    // Reads one line into out (at most max - 1 bytes and a terminator); 0 while data remains after
    // the line, 2 at the end of the data. A UTF-8 or UTF-16 byte-order mark at the start is
    // recognised and skipped; the line is returned as UTF-8.
    int  ReadLine (char* out, unsigned int max);
    // Reads one line of UTF-16 units (the UTF-16 file type, or a memory block without lengths,
    // where byte-order marks are skipped) into out: at most max - 1 units and a terminator.
    // 0 while data remains, 2 at the end of the data; other types read nothing and give 0.
    int  ReadLine (unsigned short* out, unsigned int max);

    // --- values: each returns whether the transfers succeeded
    bool operator<< (char value);
    bool operator<< (unsigned char value);
    bool operator<< (bool value);
    bool operator<< (short value);
    bool operator<< (unsigned short value);
    bool operator<< (int value);
    bool operator<< (unsigned int value);
    bool operator<< (unsigned long long value);
    bool operator<< (float value);
    bool operator<< (double value);
    bool operator<< (const char* text);
    bool operator<< (const GS::UniString& text);
    bool operator<< (const unsigned short* text);   // zero-terminated UTF-16, as a UniString
    bool operator<< (const API_Guid& guid);

    bool operator>> (char& value);
    bool operator>> (unsigned char& value);
    bool operator>> (bool& value);
    bool operator>> (short& value);
    bool operator>> (unsigned short& value);
    bool operator>> (int& value);
    bool operator>> (unsigned int& value);
    bool operator>> (unsigned long long& value);
    bool operator>> (float& value);
    bool operator>> (double& value);
    bool operator>> (std::string& text);       // a length-prefixed 8-bit text
    bool operator>> (GS::UniString& text);     // a length-prefixed UTF-16 text
    bool operator>> (API_Guid& guid);

    // One byte: 230 with the flag, else 26.
    bool SaveACVersion (bool flag);
    // Reads that byte back; false when it could not be read.
    bool LoadACVersion (signed char& version);

private:
    bool TextsWithoutLength () const;
    bool UTF16WithoutLength () const;
    bool IsMemory () const { return recordType == RT_Memory || recordType == RT_MemoryNoLength; }
    bool IsCount () const { return recordType == RT_Count || recordType == RT_CountNoLength; }
    bool IsFile () const;
    bool Swapped () const { return sourceSign != GS::Act_Platform_Sign; }
    // Saving and loading share the bookkeeping: the counting types only count, a memory block moves its
    // cursor and refuses to run past its end, a file moves the bytes itself.
    template <typename MemoryCopy, typename FileMove>
    bool Transfer (unsigned long size, MemoryCopy copy, FileMove move);
    template <typename T> bool Write (T value);
    template <typename T> bool Read (T& value);
    // Bytes left to read from the memory block or the file; unlimited for the counting types.
    unsigned long long Available ();

    signed char       dataVersion = -17;
    int               textState = 0;
    TextEnc           textEncoding;
    RecorderType      recordType = RT_Count;
    GS::PlatformSign  sourceSign = GS::Act_Platform_Sign;
    std::FILE*        file = nullptr;
    std::string       fileName;
    std::vector<char> cache;
    int               cacheSize = 40000;
    bool              created = false;
    unsigned char*    memoryStart = nullptr;
    unsigned char*    memoryCursor = nullptr;
    unsigned int      memorySize = 0;   // the block's size, or the byte count of the counting types
};
