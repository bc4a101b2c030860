// The ZIP archive writer's public interface: a small C-style handle API over TZip.
//
// Every call stores its result in lasterrorZ. Codes below 0x10000 are I/O conditions,
// codes from 0x10000 to 0x80000 are caller errors and codes from 0x1000000 up are internal
// errors; FormatZipMessageZ gives the text of each. Archives are ZIP32: at most 65,535
// entries, sizes and offsets below 4 GiB, entry names of at most 259 bytes (a folder's
// name counts its trailing "/").
#pragma once

#include <cstdio>

typedef unsigned long ZRESULT;

// An open archive. The record behind it belongs to the writer.
struct TZipHandleData;
typedef TZipHandleData* HZIP;

#define ZR_OK         0x00000000ul  // nb. the pseudo-code zr-recent is never returned,
#define ZR_RECENT     0x00000001ul  // but can be passed to FormatZipMessageZ.
// I/O conditions
#define ZR_GENMASK    0x0000FF00ul
#define ZR_NODUPH     0x00000100ul  // couldn't duplicate handle
#define ZR_NOFILE     0x00000200ul  // couldn't create/open file
#define ZR_NOALLOC    0x00000300ul  // failed to allocate memory
#define ZR_WRITE      0x00000400ul  // error writing to file
#define ZR_NOTFOUND   0x00000500ul  // couldn't find that file in the zip
#define ZR_MORE       0x00000600ul  // still more data to unzip
#define ZR_CORRUPT    0x00000700ul  // zipfile is corrupt or not a zipfile
#define ZR_READ       0x00000800ul  // error reading file
// Caller errors
#define ZR_CALLERMASK 0x00FF0000ul
#define ZR_ARGS       0x00010000ul  // general mistake with the arguments
#define ZR_NOTMMAP    0x00020000ul  // asked for the memory of a zip that is not in memory
#define ZR_MEMSIZE    0x00030000ul  // the memory size is too small
#define ZR_FAILED     0x00040000ul  // there was a previous error
#define ZR_ENDED      0x00050000ul  // additions to the zip have already been ended
#define ZR_MISSIZE    0x00060000ul  // the indicated input size turned out mistaken
#define ZR_PARTIALUNZ 0x00070000ul  // the file had already been partially unzipped
#define ZR_ZMODE      0x00080000ul  // mixing creation and opening of a zip
// Internal errors
#define ZR_BUGMASK    0xFF000000ul
#define ZR_NOTINITED  0x01000000ul  // initialisation did not complete
#define ZR_SEEK       0x02000000ul  // tried to seek an unseekable stream
#define ZR_NOCHANGE   0x04000000ul  // changed its mind on storage, but not allowed
#define ZR_FLATE      0x05000000ul  // an internal error in the de/inflation code

// Result of the latest call of this interface (process-wide).
extern ZRESULT lasterrorZ;

// Creates (truncating) the archive file fileName. password may be null or empty for an
// unencrypted archive. Returns null on failure, with lasterrorZ set.
HZIP CreateZip(const char* fileName, const char* password);
// Writes the archive into an open stream, which the archive never closes.
HZIP CreateZipHandle(FILE* stream, const char* password);
// Memory archive: not available in this build; always fails with ZR_ARGS.
HZIP CreateZip(void* buffer, unsigned length, const char* password);

// Adds the file fileName under the entry name name.
ZRESULT ZipAdd(HZIP hz, const char* name, const char* fileName);
// Adds length bytes from memory.
ZRESULT ZipAdd(HZIP hz, const char* name, void* source, unsigned length);
// Adds from an open stream, which stays open. length 0 means unknown.
ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream);
ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream, unsigned length);
// Adds a folder entry ("/" is appended when missing).
ZRESULT ZipAddFolder(HZIP hz, const char* name);

// Ends additions (writes the central directory) and reports the memory output; this build
// has none, so the result is ZR_NOTMMAP for a valid handle.
ZRESULT ZipGetMemory(HZIP hz, void** buffer, unsigned long* length);

// Writes the central directory unless already written, completes the archive and releases
// the handle in every case.
ZRESULT CloseZipZ(HZIP hz);

bool IsZipHandleZ(HZIP hz);

// Copies the text of code (ZR_RECENT: of lasterrorZ) into buffer, truncated to length - 1
// characters and NUL-terminated, and returns the full text's length.
unsigned FormatZipMessageZ(unsigned long code, char* buffer, unsigned length);
