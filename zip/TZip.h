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
#include "EntryNames.h"
#include "Zip.h"
#include "ZipFormat.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

// Target and source kinds of Create and Add.
constexpr unsigned ZIP_HANDLE = 1;
constexpr unsigned ZIP_FILENAME = 2;
constexpr unsigned ZIP_MEMORY = 3;
constexpr unsigned ZIP_FOLDER = 4;

// The ZIP32 limits: an entry name fits a 260-byte buffer with its terminating zero.
constexpr size_t ZIP_MAX_NAME = 259;
constexpr unsigned ZIP_MAX_ENTRIES = 0xFFFF;
constexpr uint64_t ZIP_MAX_OFFSET = 0xFFFFFFFFu;
// The longest stored entry read whole before its local header is written, when the header
// cannot be rewritten afterwards and the entry's length is not known for certain (see Zip.h,
// ZR_NOCHANGE). Stored entries are archives nested in the archive, usually far smaller; the
// bound keeps what one addition may hold in memory modest.
constexpr uint64_t ZIP_MAX_HELD_ENTRY = 16u << 20;

struct iztimes {
    time_t atime;
    time_t mtime;
    time_t ctime;
};

// One entry's header record, kept until the central directory is written.
struct zlist {
    uint16_t versionMadeBy = 0, versionNeeded = 0, flags = 0, method = 0;
    uint32_t dosDateTime = 0, crc = 0, compressedSize = 0, size = 0;
    size_t nameLength = 0, localExtraLength = 0, centralExtraLength = 0, commentLength = 0;
    uint16_t diskStart = 0, internalAttributes = 0, localFlags = 0;
    uint32_t externalAttributes = 0, localOffset = 0;
    char name[ZIP_MAX_NAME + 1] = {};
    uint8_t centralExtra[ZipFormat::CENTRAL_EXTRA_SIZE] = {};
    zlist* next = nullptr;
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
    // An entry between its local header and its place in the entry list.
    struct PendingEntry {
        std::unique_ptr<zlist> record;
        uint8_t localExtra[ZipFormat::LOCAL_EXTRA_SIZE] = {};
        bool folder = false;
        bool encrypted = false;
        uint64_t compressedSize = 0;  // data bytes written, without the encryption header
    };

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
    ZRESULT HoldInput();
    ZRESULT set_times_now();
    unsigned read(char* buf, unsigned size);
    static unsigned sread(void* param, char* buf, unsigned size);
    void iclose();

    // Data writers; each reports the data bytes it wrote.
    ZRESULT istore(uint64_t* written);
    ZRESULT ideflate(zlist& z, uint64_t* written);

    // One addition in three steps: open the source and write the local header, write the
    // data, then complete the header (patched in place or a data descriptor) and list it.
    ZRESULT AddEntry(const char* name, void* source, unsigned length, unsigned kind);
    ZRESULT BeginEntry(const char* name, void* source, unsigned length, unsigned kind, PendingEntry& entry);
    ZRESULT WriteEntryData(PendingEntry& entry);
    ZRESULT FinishEntry(PendingEntry& entry);
    // Whether the entry's local header is written again once its data is done: only on a
    // seekable output, and not for encrypted data, whose header must go out as it was begun.
    bool HeaderPatchable(const PendingEntry& entry) const { return outputSeekable && (entry.folder || !password); }

    ZRESULT CreateNamed(const char* fileName);
    ZRESULT FinishNamed(ZRESULT result);
    ZRESULT WriteLocalHeader(const zlist& z, const uint8_t* localExtra);
    ZRESULT AddCentral();
    void EncryptInit(const char* password);
    void UpdateKeys(uint8_t c);
    uint8_t EncryptByte(uint8_t c);
    void RecordError(ZRESULT code);
    void NoteSystemError(int error);

    std::unique_ptr<char[]> password;
    FILE* output = nullptr;
    bool outputSeekable = false;
    bool ownsOutput = false;
    uint64_t baseOffset = 0;      // the output's position when the archive was started
    ZRESULT outputError = ZR_OK;  // first error of the output layer
    int systemError = 0;          // errno of the first failed system call, 0: none
    uint64_t bytesWritten = 0;    // since the base offset
    bool centralWritten = false;
    bool encryptWrites = false;
    uint32_t keys[3] = {};
    std::unique_ptr<char[]> encryptBuffer;
    unsigned encryptBufferSize = 0;
    zlist* firstEntry = nullptr;
    zlist* lastEntry = nullptr;
    unsigned entryCount = 0;
    ZipEntryNames::Registry entryNames;  // of the listed entries
    ZipDeflate::StatePtr compressorState;

    // Named target: the file to replace, the temporary file written in its place (empty
    // when the target is a device or pipe written directly), the first failed addition.
    std::string targetName;
    std::string tempName;
    ZRESULT firstAddFailure = ZR_OK;
    bool created = false;

    // Current input.
    uint32_t attributes = 0;
    iztimes times = {};
    uint32_t dosDateTime = 0;
    bool inputSeekable = false;
    int64_t expectedSize = -1;  // -1: unknown
    bool sizeCertain = false;   // expectedSize is the length the input has (a regular file, memory)
    uint64_t bytesRead = 0;
    uint32_t runningCrc = 0;
    FILE* inputStream = nullptr;
    bool ownsInput = false;
    bool readError = false;
    bool inputTooLarge = false;  // an input of unknown size went past the ZIP32 limit
    const char* memorySource = nullptr;
    uint64_t memoryLength = 0, memoryPosition = 0;
    std::vector<char> heldInput;  // the input of a stored entry read whole (HoldInput)

    // Stored data is copied through it, and the compressor buffers its output in it.
    char dataBuffer[16384];
    static_assert(sizeof dataBuffer >= ZipDeflate::MIN_OUTPUT_BUFFER);
};
