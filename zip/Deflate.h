// The raw DEFLATE (RFC 1951) compressor as the archive writer sees it: one state per
// archive, reused for every entry; input pulled through a read callback, output pushed
// through a flush callback.
#pragma once

#include <cstdint>
#include <memory>

namespace ZipDeflate {

struct TState;

// Reads up to size bytes into buf; returns the count, 0 at the end of the input or on error.
using ReadFunc = unsigned (*)(void* param, char* buf, unsigned size);
// Writes *size bytes of buf; on success sets *size to 0 (the buffer is empty again) and
// returns the count written. A short write is the caller's to record.
using FlushFunc = unsigned (*)(void* param, const char* buf, unsigned* size);

struct StateDeleter {
    void operator()(TState* state) const;
};
using StatePtr = std::unique_ptr<TState, StateDeleter>;

// A zero-filled state, or null when memory is short.
StatePtr NewState();

// The least output buffer CompressEntry takes: the bit writer puts down four bytes at a
// time and a stored block's length fields one by one; the rest is room to spare.
constexpr unsigned MIN_OUTPUT_BUFFER = 64;

// Compresses one entry's input to its end at the given level (1 to 9; the archive writer
// uses 8), buffering output in outBuf (IN: outSize >= MIN_OUTPUT_BUFFER). ORs the level's hint into *flags
// (2 for levels 8 and 9, 4 for 1 and 2). Returns the text of the first internal
// inconsistency, or null when the stream is sound; *compressedBytes gets its length.
const char* CompressEntry(TState& state, int level, void* param, ReadFunc read, FlushFunc flush, bool seekable,
                          char* outBuf, unsigned outSize, unsigned short* flags, uint64_t* compressedBytes);

}  // namespace ZipDeflate
