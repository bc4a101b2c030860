// TZip: writes one ZIP archive (PKWARE application note layout, ZIP32) entry by entry.
//
// Entries are stored or deflated, each with its CRC-32 and an extended-timestamp extra
// field. On a seekable output each local header is patched in place with the real sizes
// once the data is written; otherwise a data descriptor follows the data.
//
// An archive created by file name is written to a temporary file beside the target and
// renamed onto it only when the archive is complete and every addition succeeded, so a
// failure never leaves a partial archive there nor harms a file that was there before.
#pragma once

#include "Deflate.h"
#include "Zip.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

// Target and source kinds of Create and Add.
constexpr unsigned ZIP_HANDLE = 1;
constexpr unsigned ZIP_FILENAME = 2;
constexpr unsigned ZIP_MEMORY = 3;
constexpr unsigned ZIP_FOLDER = 4;

// The ZIP32 limits: an entry name fits a 260-byte buffer with its terminating zero.
constexpr size_t ZIP_MAX_NAME = 259;
constexpr unsigned ZIP_MAX_ENTRIES = 0xFFFF;
constexpr uint64_t ZIP_MAX_OFFSET = 0xFFFFFFFFu;

struct iztimes {
    time_t atime;
    time_t mtime;
    time_t ctime;
};

// One entry's header record, kept until the central directory is written.
struct zlist {
    uint16_t vem = 0, ver = 0, flg = 0, how = 0;
    uint32_t tim = 0, crc = 0, siz = 0, len = 0;
    size_t nam = 0, ext = 0, cext = 0, com = 0;
    uint16_t dsk = 0, att = 0, lflg = 0;
    uint32_t atx = 0, off = 0;
    char name[ZIP_MAX_NAME + 1] = {};
    uint8_t cextra[9] = {};
    zlist* nxt = nullptr;
};

class TZip {
public:
    explicit TZip(const char* password);
    ~TZip();
    TZip(const TZip&) = delete;
    TZip& operator=(const TZip&) = delete;

    ZRESULT Create(void* target, unsigned length, unsigned kind);
    ZRESULT Add(const char* name, void* source, unsigned length, unsigned kind);
    ZRESULT GetMemory(void** buffer, unsigned long* length);
    ZRESULT Close();

private:
    // Output layer.
    unsigned write(const void* data, unsigned n);
    bool oseek(uint64_t position);
    static unsigned swrite(void* param, const char* buf, unsigned size);
    static unsigned sflush(void* param, const char* buf, unsigned* size);

    // Input layer.
    ZRESULT open_file(const char* fileName);
    ZRESULT open_handle(FILE* stream, unsigned length);
    ZRESULT open_mem(void* source, unsigned length);
    ZRESULT open_dir();
    ZRESULT set_times_now();
    unsigned read(char* buf, unsigned size);
    static unsigned sread(void* param, char* buf, unsigned size);
    void iclose();

    // Data writers; each reports the data bytes it wrote.
    ZRESULT istore(uint64_t* written);
    ZRESULT ideflate(zlist& z, uint64_t* written);

    ZRESULT AddEntry(const char* name, void* source, unsigned length, unsigned kind);
    ZRESULT CreateNamed(const char* fileName);
    ZRESULT FinishNamed(ZRESULT result);
    ZRESULT WriteLocalHeader(const zlist& z, const uint8_t* localExtra);
    ZRESULT AddCentral();
    void EncryptInit(const char* password);
    void UpdateKeys(uint8_t c);
    uint8_t EncryptByte(uint8_t c);
    void RecordError(ZRESULT code);

    std::unique_ptr<char[]> password;
    FILE* obuf = nullptr;
    bool ocanseek = false;
    bool owns_output = false;
    uint64_t ooffset = 0;        // base offset
    ZRESULT oerr = ZR_OK;        // first error of the output layer
    uint64_t writ = 0;           // bytes written since the base offset
    bool hasputcen = false;
    bool encwriting = false;
    uint32_t keys[3] = {};
    std::unique_ptr<char[]> encbuf;
    unsigned encbufsize = 0;
    zlist* zfis = nullptr;
    zlist* zlast = nullptr;
    unsigned entryCount = 0;
    ZipDeflate::StatePtr state;

    // Named target: the file to replace, the temporary file written in its place (empty
    // when the target is a device or pipe written directly), the first failed addition.
    std::string targetName;
    std::string tempName;
    ZRESULT firstAddFailure = ZR_OK;
    bool created = false;

    // Current input.
    uint32_t attr = 0;
    iztimes times = {};
    uint32_t timestamp = 0;      // DOS date/time
    bool iseekable = false;
    int64_t isize = -1;          // expected size, -1 unknown
    uint64_t ired = 0;           // bytes read
    uint32_t crc = 0;
    FILE* hfin = nullptr;
    bool selfclosehf = false;
    bool readError = false;
    bool inputTooLarge = false;   // an input of unknown size went past the ZIP32 limit
    const char* bufin = nullptr;
    uint64_t lenin = 0, posin = 0;

    char buf[16384];
};
