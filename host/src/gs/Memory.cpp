// Host memory blocks. A handle is the address of the `data` member of a HandleBlock, which
// also records the size; the block's bytes live in a separate allocation that may move.
// A pointer block carries its size in a header just before the bytes it hands out.
#include "GS/Memory.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Raised by each allocation and lowered by each kill. GetLiveHandleCount and GetLivePtrCount
// report them, so a nonzero count after all frees means blocks are still live.
std::atomic<Int64> liveHandles{0};
std::atomic<Int64> livePtrs{0};

struct HandleBlock {
    char* data;  // must stay the first member: GSHandle points at it
    GSSize size;
};

static_assert(offsetof(HandleBlock, data) == 0);

// Valid only because `data` sits at offset 0: the handle, a char**, is the block's own address.
HandleBlock* BlockOf(GSConstHandle handle)
{
    return reinterpret_cast<HandleBlock*>(const_cast<char**>(handle));
}

// calloc of zero bytes may give null; keep one byte so every live handle has a master pointer
// that is not null.
char* AllocateBytes(GSSize size)
{
    return static_cast<char*>(std::calloc(static_cast<std::size_t>(size > 0 ? size : 1), 1));
}

// `bytes` is aligned to std::max_align_t, so the pointer handed out suits any type. PtrOffset is
// the distance from the header to those bytes.
struct PtrHeader {
    GSSize size;
    alignas(std::max_align_t) char bytes[1];
};

constexpr std::size_t PtrOffset = offsetof(PtrHeader, bytes);

PtrHeader* HeaderOf(GSConstPtr ptr)
{
    return reinterpret_cast<PtrHeader*>(const_cast<char*>(ptr) - PtrOffset);
}

}  // namespace

GSHandle BMAllocateHandle(GSSize byteCount, GSFlags, short)
{
    // A negative size fails with nullptr, and nothing is counted.
    if (byteCount < 0)
        return nullptr;
    auto* block = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock)));
    if (block == nullptr)
        return nullptr;
    // calloc zero-fills, so a new handle's bytes are always cleared whatever the flags say.
    block->data = AllocateBytes(byteCount);
    if (block->data == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->size = byteCount;
    ++liveHandles;
    return &block->data;
}

GSHandle BMReallocHandle(GSHandle handle, GSSize newByteCount, GSFlags flags, short reserved)
{
    // A null handle makes this an allocation.
    if (handle == nullptr)
        return BMAllocateHandle(newByteCount, flags, reserved);
    if (newByteCount < 0)
        return nullptr;
    HandleBlock* block = BlockOf(handle);
    // Keeps at least one byte, as AllocateBytes does, so `data` stays non-null at size 0.
    char* bytes =
        static_cast<char*>(std::realloc(block->data, static_cast<std::size_t>(newByteCount > 0 ? newByteCount : 1)));
    // On failure the old bytes and the handle are left as they were.
    if (bytes == nullptr)
        return nullptr;
    // Growth clears the new tail. Example: going from 4 to 10 bytes zeroes bytes 4 to 9.
    if (newByteCount > block->size)
        std::memset(bytes + block->size, 0, static_cast<std::size_t>(newByteCount - block->size));
    block->data = bytes;
    block->size = newByteCount;
    // The handle itself never changes, but *handle may, so pointers taken from *handle before the
    // call can be stale.
    return handle;
}

GSSize BMGetHandleSize(GSConstHandle handle)
{
    return handle == nullptr ? 0 : BlockOf(handle)->size;
}

GSErrCode BMKillHandle(GSHandle* handle)
{
    // A null pointer-to-handle is ErrParam; a null handle is a no-op that still returns NoError.
    if (handle == nullptr)
        return ErrParam;
    if (*handle != nullptr) {
        HandleBlock* block = BlockOf(*handle);
        std::free(block->data);
        std::free(block);
        --liveHandles;
        *handle = nullptr;
    }
    return NoError;
}

GSErrCode BMHandleToHandle(GSConstHandle source, GSHandle* destination)
{
    if (destination == nullptr)
        return ErrParam;
    *destination = nullptr;
    if (source == nullptr)
        return ErrParam;
    GSSize size = BMGetHandleSize(source);
    GSHandle copy = BMAllocateHandle(size, 0, 0);
    if (copy == nullptr)
        return ErrMemoryFull;
    if (size > 0)
        std::memcpy(*copy, *source, static_cast<std::size_t>(size));
    *destination = copy;
    return NoError;
}

GSErrCode BMPtrAndHandle(GSConstPtr source, GSHandle destination, GSSize byteCount)
{
    if (destination == nullptr || byteCount < 0 || (source == nullptr && byteCount > 0))
        return ErrParam;
    GSSize oldSize = BMGetHandleSize(destination);
    // `source` may lie inside `destination`; copy it out before the block can move.
    char* tmp = byteCount > 0 ? static_cast<char*>(std::malloc(static_cast<std::size_t>(byteCount))) : nullptr;
    if (byteCount > 0 && tmp == nullptr)
        return ErrMemoryFull;
    if (byteCount > 0)
        std::memcpy(tmp, source, static_cast<std::size_t>(byteCount));
    // The handle grows by byteCount. Example: old size 6 with 4 new bytes gives size 10, and tmp
    // lands at offsets 6 to 9.
    if (BMReallocHandle(destination, oldSize + byteCount, 0, 0) == nullptr) {
        std::free(tmp);
        return ErrMemoryFull;
    }
    if (byteCount > 0)
        std::memcpy(*destination + oldSize, tmp, static_cast<std::size_t>(byteCount));
    std::free(tmp);
    return NoError;
}

GSErrCode BMHandleAndHandle(GSConstHandle source, GSHandle destination)
{
    if (source == nullptr)
        return ErrParam;
    // Passing a handle's own bytes is allowed: BMPtrAndHandle copies them out first, so a handle
    // appended to itself doubles.
    return BMPtrAndHandle(*source, destination, BMGetHandleSize(source));
}

GSErrCode BMPtrToHandle(GSConstPtr source, GSHandle* destination, GSSize byteCount)
{
    if (destination == nullptr)
        return ErrParam;
    *destination = nullptr;
    if (byteCount < 0 || (source == nullptr && byteCount > 0))
        return ErrParam;
    GSHandle h = BMAllocateHandle(byteCount, 0, 0);
    if (h == nullptr)
        return ErrMemoryFull;
    if (byteCount > 0)
        std::memcpy(*h, source, static_cast<std::size_t>(byteCount));
    *destination = h;
    return NoError;
}

GSHandle BMhAll(GSSize byteCount)
{
    return BMAllocateHandle(byteCount, 0, 0);
}
GSHandle BMhAllClear(GSSize byteCount)
{
    return BMAllocateHandle(byteCount, ALLOCATE_CLEAR, 0);
}
GSHandle BMhReall(GSHandle handle, GSSize newByteCount)
{
    return BMReallocHandle(handle, newByteCount, 0, 0);
}
GSSize BMhGetSize(GSConstHandle handle)
{
    return BMGetHandleSize(handle);
}
// The handle is taken by value, so unlike BMhKill the caller's variable is not set to null.
void BMhFree(GSHandle handle)
{
    BMKillHandle(&handle);
}
void BMhKill(GSHandle* handle)
{
    BMKillHandle(handle);
}

GSPtr BMAllocatePtr(GSSize byteCount, GSFlags, short)
{
    if (byteCount < 0)
        return nullptr;
    // calloc clears the header and the bytes.
    auto* header = static_cast<PtrHeader*>(std::calloc(PtrOffset + static_cast<std::size_t>(byteCount) + 1, 1));
    if (header == nullptr)
        return nullptr;
    header->size = byteCount;
    ++livePtrs;
    return reinterpret_cast<char*>(header) + PtrOffset;
}

GSPtr BMReallocPtr(GSPtr ptr, GSSize newByteCount, GSFlags flags, short reserved)
{
    if (ptr == nullptr)
        return BMAllocatePtr(newByteCount, flags, reserved);
    if (newByteCount < 0)
        return nullptr;
    PtrHeader* header = HeaderOf(ptr);
    GSSize oldSize = header->size;
    // The header and bytes move together, so the returned pointer may differ from `ptr`. `ptr`
    // stays valid only if this fails.
    auto* moved = static_cast<PtrHeader*>(std::realloc(header, PtrOffset + static_cast<std::size_t>(newByteCount) + 1));
    if (moved == nullptr)
        return nullptr;
    char* bytes = reinterpret_cast<char*>(moved) + PtrOffset;
    if (newByteCount > oldSize)
        std::memset(bytes + oldSize, 0, static_cast<std::size_t>(newByteCount - oldSize));
    moved->size = newByteCount;
    return bytes;
}

GSSize BMGetPtrSize(GSConstPtr ptr)
{
    return ptr == nullptr ? 0 : HeaderOf(ptr)->size;
}

GSErrCode BMKillPtr(GSPtr* ptr)
{
    if (ptr == nullptr)
        return ErrParam;
    if (*ptr != nullptr) {
        // Frees the start of the header, not `ptr` itself.
        std::free(HeaderOf(*ptr));
        --livePtrs;
        *ptr = nullptr;
    }
    return NoError;
}

GSPtr BMpAll(GSSize byteCount)
{
    return BMAllocatePtr(byteCount, 0, 0);
}
GSPtr BMpAllClear(GSSize byteCount)
{
    return BMAllocatePtr(byteCount, ALLOCATE_CLEAR, 0);
}
void BMpFree(GSPtr ptr)
{
    BMKillPtr(&ptr);
}
void BMpKill(GSPtr* ptr)
{
    BMKillPtr(ptr);
}

void BMCopyMemory(const void* source, void* destination, GSSize byteCount)
{
    // Uses memmove, so ranges may overlap. Note the order, source first, unlike memcpy. A size of
    // zero or less, or a null pointer, does nothing.
    if (byteCount > 0 && source != nullptr && destination != nullptr)
        std::memmove(destination, source, static_cast<std::size_t>(byteCount));
}

void BMClearMemory(void* destination, GSSize byteCount)
{
    if (byteCount > 0 && destination != nullptr)
        std::memset(destination, 0, static_cast<std::size_t>(byteCount));
}

namespace GS {
Int64 GetLiveHandleCount()
{
    return liveHandles.load();
}
Int64 GetLivePtrCount()
{
    return livePtrs.load();
}
}  // namespace GS
