// Host memory blocks. A handle (GSHandle) is a pointer to a master pointer that points at the
// block, so the host can move the block when it grows while every holder of the handle still
// reaches it. Blocks are zero-filled when allocated, and the bytes added by a resize are
// zero-filled too. Pointers (GSPtr) are plain blocks that remember their size.
//
// Every handle and pointer alive is counted; tests assert that a run releases what it takes.
#pragma once

#include "GS/Definitions.hpp"

using GSPtr = char*;
using GSConstPtr = const char*;
using GSHandle = char**;
using GSConstHandle = const char* const*;

// Allocation flags. Blocks are zero-filled whatever the flags; the flag is accepted so that
// callers can say so.
inline constexpr GSFlags ALLOCATE_CLEAR = 0x0001;
inline constexpr GSFlags REALLOC_CLEAR = 0x0002;

// Handles. A null handle is valid input everywhere: its size is 0, releasing it does nothing.
GSHandle BMAllocateHandle(GSSize byteCount, GSFlags flags, short reserved);  // null for a negative size or no memory
GSHandle BMReallocHandle(GSHandle handle, GSSize newByteCount, GSFlags flags,
                         short reserved);  // null on failure, `handle` kept
GSSize BMGetHandleSize(GSConstHandle handle);
GSErrCode BMKillHandle(GSHandle* handle);  // releases and sets *handle to null
GSErrCode BMHandleToHandle(GSConstHandle source,
                           GSHandle* destination);  // new handle with a copy; *destination := null on failure
GSErrCode BMHandleAndHandle(GSConstHandle source, GSHandle destination);  // appends source's bytes to destination
GSErrCode BMPtrToHandle(GSConstPtr source, GSHandle* destination, GSSize byteCount);
GSErrCode BMPtrAndHandle(GSConstPtr source, GSHandle destination, GSSize byteCount);

// Short forms used throughout add-on code.
GSHandle BMhAll(GSSize byteCount);
GSHandle BMhAllClear(GSSize byteCount);
GSHandle BMhReall(GSHandle handle, GSSize newByteCount);
GSSize BMhGetSize(GSConstHandle handle);
void BMhFree(GSHandle handle);
void BMhKill(GSHandle* handle);

// Pointers
GSPtr BMAllocatePtr(GSSize byteCount, GSFlags flags, short reserved);
GSPtr BMReallocPtr(GSPtr ptr, GSSize newByteCount, GSFlags flags, short reserved);
GSSize BMGetPtrSize(GSConstPtr ptr);
GSErrCode BMKillPtr(GSPtr* ptr);
GSPtr BMpAll(GSSize byteCount);
GSPtr BMpAllClear(GSSize byteCount);
void BMpFree(GSPtr ptr);
void BMpKill(GSPtr* ptr);

// Plain byte operations.
void BMCopyMemory(const void* source, void* destination, GSSize byteCount);  // overlapping ranges allowed
void BMClearMemory(void* destination, GSSize byteCount);

namespace GS {
// Handles and pointers allocated and not yet released, in this process.
Int64 GetLiveHandleCount();
Int64 GetLivePtrCount();
}  // namespace GS
