// The host-file record types go through a cache of their own: writes gather in it until it is
// full, reads take from it and refill it from the file. The recorder's position is the file's
// corrected by the cache: where the file is, less what the cache still holds unread, plus what it
// holds unwritten.
#include "CDataRecorder.hpp"

#include <algorithm>
#include <cstring>

bool CDataRecorder::FlushCache()
{
    if (!created || cacheFill == 0)
        return true;
    if (hostFile->WriteBin(cache.data(), cacheFill) != NoError)
        return false;  // kept: the caller hears of it, and the bytes are still there to retry
    cacheFill = 0;
    return true;
}

bool CDataRecorder::CacheWrite(const void* data, unsigned long size)
{
    if (!created)
        return false;
    const unsigned long capacity = cache.size();
    // Data the cache could never hold goes straight out, after what the cache holds.
    if (size > capacity)
        return FlushCache() && hostFile->WriteBin(static_cast<const char*>(data), static_cast<USize>(size)) == NoError;
    if (cacheFill + size >= capacity && !FlushCache())
        return false;
    std::memcpy(cache.data() + cacheFill, data, size);
    cacheFill += static_cast<unsigned int>(size);
    return true;
}

bool CDataRecorder::CacheRead(void* data, unsigned long size)
{
    if (created)
        return false;
    const unsigned long capacity = cache.size();
    unsigned int unread = cacheEnd - cacheFill;
    if (size > unread) {
        // Keep the unread tail at the cache's start, so that a read that fails below moves nothing.
        std::memmove(cache.data(), cache.data() + cacheFill, unread);
        cacheEnd = unread;
        cacheFill = 0;
        if (size > capacity) {
            // More than the cache can hold: the tail, then the rest straight from the file.
            UInt64 position = 0, length = 0;
            if (hostFile->GetDataPosition(&position) != NoError || hostFile->GetDataLength(&length) != NoError ||
                length < position || length - position < size - unread)
                return false;
            USize read = 0;
            char* out = static_cast<char*>(data);
            if (hostFile->ReadBin(out + unread, static_cast<USize>(size - unread), &read) != NoError ||
                read != size - unread) {
                hostFile->SetDataPosition(position);
                return false;
            }
            std::memcpy(out, cache.data(), unread);
            cacheFill = cacheEnd = 0;
            return true;
        }
        while (cacheEnd < size) {
            USize read = 0;
            if (hostFile->ReadBin(cache.data() + cacheEnd, static_cast<USize>(capacity - cacheEnd), &read) != NoError ||
                read == 0)
                return false;  // a refill that delivers nothing ends the read
            cacheEnd += read;
        }
    }
    std::memcpy(data, cache.data() + cacheFill, size);
    cacheFill += static_cast<unsigned int>(size);
    return true;
}

unsigned long long CDataRecorder::HostFilePosition() const
{
    UInt64 position = 0;
    if (hostFile == nullptr || hostFile->GetDataPosition(&position) != NoError)
        return 0;
    return position - cacheEnd + cacheFill;
}

void CDataRecorder::SetHostFilePosition(unsigned long long position)
{
    if (hostFile == nullptr)
        return;
    UInt64 filePosition = 0;
    if (hostFile->GetDataPosition(&filePosition) != NoError)
        return;
    // Inside the cached window a read only moves within the cache.
    if (!created && position + cacheEnd >= filePosition && position <= filePosition) {
        cacheFill = static_cast<unsigned int>(position + cacheEnd - filePosition);
        return;
    }
    // What a written cache holds goes out before the file moves; dropping it would lose data.
    if (!FlushCache())
        return;
    cacheFill = cacheEnd = 0;
    hostFile->SetDataPosition(position);
}

unsigned long long CDataRecorder::HostFileSize() const
{
    UInt64 length = 0;
    if (hostFile == nullptr || hostFile->GetDataLength(&length) != NoError)
        return 0;
    // Bytes still in a written cache extend the file when they go out.
    return created ? std::max<unsigned long long>(length, HostFilePosition()) : length;
}
