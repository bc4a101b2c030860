// The ZIP archive writer's public interface: a small C-style handle API over TZip.
//
// Every call stores its result in lasterrorZ. Codes below 0x10000 are I/O conditions,
// codes from 0x10000 to 0x80000 are caller errors and codes from 0x1000000 up are internal
// errors; FormatZipMessageZ gives the text of each. Archives are ZIP32: at most 65,535
// entries, sizes and offsets below 4 GiB, entry names of at most 259 bytes (a folder's
// name counts its trailing "/").
//
// Entries are deflated, except folders and entries whose names end in a compressed
// archive's suffix (.zip, .gz, .tgz, .Z, .zoo, .arc, .lzh, .arj; in exactly that letter
// case), which are stored. Each carries its CRC-32 and its times (the file's for a file or
// a seekable stream, the time of the call otherwise); "\" in a name becomes "/", and a name
// that is not plain ASCII is marked as UTF-8. With a password, entries other than folders
// are encrypted with the traditional PKWARE encryption, which is weak.
//
// @code
//     HZIP zip = CreateZip("parts.zip", nullptr);
//     if (zip == nullptr)
//         return lasterrorZ;
//     ZRESULT added = ZipAdd(zip, "xl/workbook.xml", "/tmp/xlsx_1/xl/workbook.xml");
//     ZRESULT closed = CloseZipZ(zip);  // always, also after a failed ZipAdd
//     if (added != ZR_OK || closed != ZR_OK)
//         ...  // parts.zip is as it was before CreateZip
// @endcode
#pragma once

#include <cstdio>

typedef unsigned long ZRESULT;

// An open archive. A handle is a token of the writer, never the address of anything a
// caller may follow; once the archive is closed every call refuses the handle (ZR_ZMODE),
// and it never comes to mean another archive. A handle is used by one thread at a time.
struct TZipHandleData;
typedef TZipHandleData* HZIP;

#define ZR_OK 0x00000000ul      // nb. the pseudo-code zr-recent is never returned,
#define ZR_RECENT 0x00000001ul  // but can be passed to FormatZipMessageZ.
// I/O conditions
#define ZR_GENMASK 0x0000FF00ul
#define ZR_NODUPH 0x00000100ul    // couldn't duplicate handle
#define ZR_NOFILE 0x00000200ul    // couldn't create/open file
#define ZR_NOALLOC 0x00000300ul   // failed to allocate memory
#define ZR_WRITE 0x00000400ul     // error writing to file
#define ZR_NOTFOUND 0x00000500ul  // couldn't find that file in the zip
#define ZR_MORE 0x00000600ul      // still more data to unzip
#define ZR_CORRUPT 0x00000700ul   // zipfile is corrupt or not a zipfile
#define ZR_READ 0x00000800ul      // error reading file
// Caller errors
#define ZR_CALLERMASK 0x00FF0000ul
#define ZR_ARGS 0x00010000ul        // general mistake with the arguments
#define ZR_NOTMMAP 0x00020000ul     // asked for the memory of a zip that is not in memory
#define ZR_MEMSIZE 0x00030000ul     // the memory size is too small
#define ZR_FAILED 0x00040000ul      // there was a previous error
#define ZR_ENDED 0x00050000ul       // additions to the zip have already been ended
#define ZR_MISSIZE 0x00060000ul     // the indicated input size turned out mistaken
#define ZR_PARTIALUNZ 0x00070000ul  // the file had already been partially unzipped
#define ZR_ZMODE 0x00080000ul       // mixing creation and opening of a zip
// Internal errors
#define ZR_BUGMASK 0xFF000000ul
#define ZR_NOTINITED 0x01000000ul  // initialisation did not complete
#define ZR_SEEK 0x02000000ul       // tried to seek an unseekable stream
#define ZR_NOCHANGE 0x04000000ul   // changed its mind on storage, but not allowed
#define ZR_FLATE 0x05000000ul      // an internal error in the de/inflation code

// Result of the latest call of this interface (process-wide).
extern ZRESULT lasterrorZ;
// Why the archive created last failed, in the system's terms (process-wide): the errno of
// its first failed system call (ENOSPC, EFBIG, ENAMETOOLONG, ...), taken when that call
// failed, or 0 when none failed. A ZR_NOFILE, ZR_WRITE or ZR_READ has it as its cause; it
// stays readable after CloseZipZ, until the next archive is created.
extern int lasterrnoZ;

// Creates the archive file fileName. password may be null or empty for an unencrypted
// archive. The archive is written into a new file beside the target and takes the
// target's place only when CloseZipZ finds that everything succeeded; a file it replaces
// keeps its permissions (a new one gets 0666 less the umask), and a symbolic link keeps
// pointing at the replaced file. A device or pipe is written in place. Null on failure,
// with lasterrorZ set to:
//   ZR_ARGS     fileName is null or empty;
//   ZR_NOFILE   fileName is a folder, an existing file the user may not write, or a device
//               that cannot be opened, or the file beside it cannot be made (no such
//               folder, no right to write there);
//   ZR_NOALLOC  no memory.
HZIP CreateZip(const char* fileName, const char* password);
// Writes the archive into an open stream from its current position, which the archive
// never closes; offsets count from the stream's start, so the archive may follow other
// data. Null with ZR_ARGS for a null stream or a seekable one positioned past 4 GiB, or
// with ZR_NOALLOC.
HZIP CreateZipHandle(FILE* stream, const char* password);
// Memory archive: not available in this build; always fails with ZR_ARGS.
HZIP CreateZip(void* buffer, unsigned length, const char* password);

// The ZipAdd calls append one entry named name. ZR_OK, or:
//   ZR_ARGS     a null handle; a null or empty name, or one longer than 259 bytes; a name
//               an extractor would put elsewhere than it says (checked as stored, "\" made
//               "/" and a folder's "/" appended): one beginning with "/" or a drive ("C:"),
//               with a "..", "." or empty segment, with bytes that are not UTF-8 or with a
//               control character (U+0000 to U+001F, U+007F to U+009F), a file's name
//               ending in "/"; a name the archive holds already (byte for byte: one that
//               differs in letter case or Unicode form is another), a file named as a
//               folder of the archive (a folder entry, or one a longer name passes
//               through), or a folder or name under a file of the archive; an archive that
//               holds 65,535 entries; a null or empty fileName, a null stream, null memory
//               or a length of 0; an entry that is over 4 GiB or would end past 4 GiB in the
//               archive (checked before writing when the size is known, after it otherwise:
//               later additions then fail too);
//   ZR_ZMODE    a handle that is not an open writing archive's (closed, or never made by
//               this writer);
//   ZR_FAILED   an earlier write to this archive failed, or it outgrew 4 GiB;
//   ZR_ENDED    ZipGetMemory has ended the additions;
//   ZR_NOFILE   the file cannot be opened, or the stream's file cannot be examined;
//   ZR_READ     the input could not be read to its end;
//   ZR_WRITE    the entry could not be written (the output, or the compressor failed);
//   ZR_NOALLOC  no memory;
//   ZR_NOCHANGE a stored entry (see above) on an output whose local headers cannot be
//               rewritten (unseekable, or encrypted), whose length is not known ahead (a pipe,
//               with or without a length given) and proves longer than 16 MiB; or whose
//               length was known (a regular file, or a length over 16 MiB given) and proved
//               another. A stored entry's header must tell its length: on such an output one
//               of uncertain length is read whole into memory, up to 16 MiB, before anything
//               of it is written, and then added with the length it has.
// A failed addition leaves no entry in the directory. For an archive created by name it
// also makes CloseZipZ fail, so the target never gets an archive with entries missing. An
// output written to directly (a stream, a device or pipe) cannot take bytes back: what an
// addition wrote before it failed (its local header, part of its data) stays there, unlisted.
// Readers that go by the directory, as unzip and spreadsheet applications do, never meet it;
// one that walks the local headers does, and `check-xlsx --zip` reports it: the next entry's
// local header is not where the directory says, or the directory does not start where the
// last entry ends. Nothing is written of an entry refused before its data is read (every
// reason above but ZR_READ, ZR_WRITE and a ZR_NOCHANGE of a known length); bytes stay only
// after a read or write failure, an input that outgrows 4 GiB, or such a ZR_NOCHANGE.
//
// Adds the file fileName (its times and attributes go with it).
ZRESULT ZipAdd(HZIP hz, const char* name, const char* fileName);
// Adds length bytes from memory.
ZRESULT ZipAdd(HZIP hz, const char* name, void* source, unsigned length);
// Adds from an open stream, from its current position to its end; the stream stays open.
// length 0 means unknown.
ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream);
ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream, unsigned length);
// Adds a folder entry ("/" is appended when missing).
ZRESULT ZipAddFolder(HZIP hz, const char* name);

// Ends additions (writes the central directory) and reports the memory output; this build
// has none, so the result is ZR_NOTMMAP for a valid handle.
ZRESULT ZipGetMemory(HZIP hz, void** buffer, unsigned long* length);

// Writes the central directory unless already written, completes the archive and releases
// the handle in every case (a null handle: ZR_ARGS; a handle closed before or never made by
// this writer: ZR_ZMODE; nothing else happens). ZR_OK, or a failure: the error of an
// earlier write; ZR_ARGS when the directory would end past 4 GiB; ZR_WRITE when it could
// not be written or the output could not be flushed (and, for a file, synced and closed);
// for an archive created by name also the code of the first failed ZipAdd, and ZR_NOFILE
// when the finished file could not be renamed over the target. For an archive created by
// name, any failure removes the file beside the target and leaves the target as it was. A
// stream is flushed, not closed.
ZRESULT CloseZipZ(HZIP hz);

// True for a handle of an open writing archive; sets lasterrorZ (ZR_OK; ZR_ARGS for null,
// ZR_ZMODE for a closed or foreign handle).
bool IsZipHandleZ(HZIP hz);

// Copies the text of code (ZR_RECENT: of lasterrorZ) into buffer, truncated to length - 1
// characters and NUL-terminated, and returns the full text's length.
unsigned FormatZipMessageZ(unsigned long code, char* buffer, unsigned length);
