// The record layouts of the ZIP format (PKWARE application note) that the writer puts
// down: signatures, fixed sizes, versions, methods, flag bits, attribute words and the
// extended-timestamp extra field. All fields are little-endian.
#pragma once

#include <cstdint>

namespace ZipFormat {

// Record signatures ("PK" and two bytes).
constexpr uint32_t LOCAL_HEADER_SIGNATURE = 0x04034B50u;
constexpr uint32_t CENTRAL_HEADER_SIGNATURE = 0x02014B50u;
constexpr uint32_t END_RECORD_SIGNATURE = 0x06054B50u;
constexpr uint32_t DESCRIPTOR_SIGNATURE = 0x08074B50u;

// Fixed parts of the records, without their variable-length name, extra and comment.
constexpr unsigned LOCAL_HEADER_SIZE = 30;
constexpr unsigned CENTRAL_HEADER_SIZE = 46;
constexpr unsigned END_RECORD_SIZE = 22;
constexpr unsigned DESCRIPTOR_SIZE = 16;  // signature, CRC, compressed and uncompressed size
// The traditional encryption's header before the data: 11 random bytes and a check byte.
constexpr unsigned ENCRYPTION_HEADER_SIZE = 12;

// Made by: as this writer has always written it (system 11 in the high byte, specification
// version 2.3 in the low byte); readers take the attributes' Unix half from the high bits.
constexpr uint16_t VERSION_MADE_BY = 0x0B17;
// Needed to extract: 2.0, the version that brought deflate and folders.
constexpr uint16_t VERSION_NEEDED = 20;

// Compression methods.
constexpr uint16_t METHOD_STORE = 0;
constexpr uint16_t METHOD_DEFLATE = 8;

// General-purpose flag bits.
constexpr uint16_t FLAG_ENCRYPTED = 0x0001;
constexpr uint16_t FLAG_MAX_COMPRESSION = 0x0002;   // deflate at levels 8 and 9
constexpr uint16_t FLAG_FAST_COMPRESSION = 0x0004;  // deflate at levels 1 and 2
constexpr uint16_t FLAG_DATA_DESCRIPTOR = 0x0008;   // CRC and sizes follow the data
constexpr uint16_t FLAG_UTF8_NAME = 0x0800;         // the name is UTF-8, not code page 437

// External attributes: a Unix mode in the high 16 bits, MS-DOS attributes in the low byte.
constexpr uint32_t DOS_READ_ONLY = 0x01;
constexpr uint32_t DOS_SYSTEM = 0x04;
constexpr uint32_t DOS_DIRECTORY = 0x10;
constexpr uint32_t UNIX_DIRECTORY = 0x4000u << 16;
constexpr uint32_t UNIX_REGULAR_FILE = 0x8000u << 16;
constexpr uint32_t UNIX_OWNER_READ = 0400u << 16;
constexpr uint32_t UNIX_OWNER_WRITE = 0200u << 16;
constexpr uint32_t UNIX_OWNER_EXECUTE = 0100u << 16;
// What an entry from memory or an unseekable stream carries: a regular file, no mode bits.
constexpr uint32_t PLAIN_FILE_ATTRIBUTES = UNIX_REGULAR_FILE;
// A folder entry: a directory readable, writable and searchable by its owner.
constexpr uint32_t FOLDER_ATTRIBUTES =
    UNIX_DIRECTORY | UNIX_OWNER_READ | UNIX_OWNER_WRITE | UNIX_OWNER_EXECUTE | DOS_DIRECTORY;

// The extended-timestamp extra field ("UT"): the local one holds modification, access and
// change time, the central one the modification time only (as Unix seconds, 32 bits).
constexpr uint16_t EXTENDED_TIMESTAMP_TAG = 0x5455;
constexpr uint8_t EXTENDED_TIMESTAMP_ALL_TIMES = 7;  // flags: all three times are set
constexpr unsigned LOCAL_EXTRA_SIZE = 17;            // tag, size, flags, three times
constexpr unsigned LOCAL_EXTRA_DATA_SIZE = 13;
constexpr unsigned CENTRAL_EXTRA_SIZE = 9;  // tag, size, flags, modification time
constexpr unsigned CENTRAL_EXTRA_DATA_SIZE = 5;

static_assert(FOLDER_ATTRIBUTES == 0x41C00010u);

}  // namespace ZipFormat
