// The handle interface over TZip.
#include "Zip.h"

#include "TZip.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

ZRESULT lasterrorZ = ZR_OK;

namespace {

const char* MessageText(ZRESULT code)
{
    switch (code) {
        case ZR_OK: return "Success";
        case ZR_NODUPH: return "Culdn't duplicate handle";
        case ZR_NOFILE: return "Couldn't create/open file";
        case ZR_NOALLOC: return "Failed to allocate memory";
        case ZR_WRITE: return "Error writing to file";
        case ZR_NOTFOUND: return "File not found in the zipfile";
        case ZR_MORE: return "Still more data to unzip";
        case ZR_CORRUPT: return "Zipfile is corrupt or not a zipfile";
        case ZR_READ: return "Error reading file";
        case ZR_ARGS: return "Caller: faulty arguments";
        case ZR_NOTMMAP: return "Caller: can only get memory of a memory zipfile";
        case ZR_MEMSIZE: return "Caller: not enough space allocated for memory zipfile";
        case ZR_FAILED: return "Caller: there was a previous error";
        case ZR_ENDED: return "Caller: additions to the zip have already been ended";
        case ZR_MISSIZE: return "Zip-bug: the anticipated size turned out wrong";
        case ZR_PARTIALUNZ: return "Caller: the file had already been partially unzipped";
        case ZR_ZMODE: return "Caller: mixing creation and opening of zip";
        case ZR_NOTINITED: return "Zip-bug: internal initialisation not completed";
        case ZR_SEEK: return "Zip-bug: trying to seek the unseekable";
        case ZR_NOCHANGE: return "Zip-bug: tried to change mind, but not allowed";
        case ZR_FLATE: return "Zip-bug: an internal error during flation";
        default: return "unknown zip result code";
    }
}

}  // namespace

unsigned FormatZipMessageZ(unsigned long code, char* buffer, unsigned length)
{
    if (code == ZR_RECENT)
        code = lasterrorZ;
    const char* text = MessageText(code);
    const unsigned textLength = static_cast<unsigned>(std::strlen(text));
    if (buffer != nullptr && length != 0) {
        const unsigned n = textLength < length - 1 ? textLength : length - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return textLength;
}

namespace {

// The open archives by their handles. A handle is a number handed out once and never
// again, not the address of anything: a handle that was closed, or that this writer never
// made, is looked up and not found, rather than followed into released or foreign memory,
// and a stale handle can never come to mean an archive opened later at the same address.
class HandleRegistry {
public:
    // The new archive's handle; null, with the archive still the caller's, when there is
    // no memory for its entry.
    HZIP Register(TZip* zip)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            open_.emplace(next_, zip);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return reinterpret_cast<HZIP>(next_++);
    }
    TZip* Find(HZIP hz) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = open_.find(reinterpret_cast<uintptr_t>(hz));
        return it == open_.end() ? nullptr : it->second;
    }
    // Takes the archive out, so that no other call finds it once it is being closed; null
    // when the handle is not an open archive's.
    std::unique_ptr<TZip> Release(HZIP hz)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = open_.find(reinterpret_cast<uintptr_t>(hz));
        if (it == open_.end())
            return nullptr;
        std::unique_ptr<TZip> zip(it->second);
        open_.erase(it);
        return zip;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<uintptr_t, TZip*> open_;  // the archives belong to the registry
    // Small numbers: no object of the caller's lies at such an address, so a pointer to
    // one is not taken for a handle.
    uintptr_t next_ = 1;
};

HandleRegistry& Handles()
{
    static HandleRegistry* registry = new HandleRegistry;  // outlives every static's destructor
    return *registry;
}

HZIP CreateZipInternal(void* target, unsigned length, unsigned kind, const char* password)
{
    std::unique_ptr<TZip> zip(new (std::nothrow) TZip(password));
    if (!zip) {
        lasterrorZ = ZR_NOALLOC;
        return nullptr;
    }
    lasterrorZ = zip->Create(target, length, kind);
    if (lasterrorZ != ZR_OK)
        return nullptr;
    const HZIP handle = Handles().Register(zip.get());
    if (handle == nullptr) {
        // Not closed: an archive made by name leaves its target alone when it is dropped.
        lasterrorZ = ZR_NOALLOC;
        return nullptr;
    }
    zip.release();
    return handle;
}

// The archive behind a handle, or null with lasterrorZ set: ZR_ARGS for null, ZR_ZMODE for
// a handle that is not an open archive's.
TZip* ZipOf(HZIP hz)
{
    if (hz == nullptr) {
        lasterrorZ = ZR_ARGS;
        return nullptr;
    }
    TZip* zip = Handles().Find(hz);
    if (zip == nullptr)
        lasterrorZ = ZR_ZMODE;
    return zip;
}

ZRESULT AddInternal(HZIP hz, const char* name, void* source, unsigned length, unsigned kind)
{
    TZip* zip = ZipOf(hz);
    if (zip == nullptr)
        return lasterrorZ;
    lasterrorZ = zip->Add(name, source, length, kind);
    return lasterrorZ;
}

}  // namespace

HZIP CreateZip(const char* fileName, const char* password)
{
    return CreateZipInternal(const_cast<char*>(fileName), 0, ZIP_FILENAME, password);
}

HZIP CreateZipHandle(FILE* stream, const char* password)
{
    return CreateZipInternal(stream, 0, ZIP_HANDLE, password);
}

HZIP CreateZip(void* /*buffer*/, unsigned /*length*/, const char* /*password*/)
{
    lasterrorZ = ZR_ARGS;
    return nullptr;
}

ZRESULT ZipAdd(HZIP hz, const char* name, const char* fileName)
{
    return AddInternal(hz, name, const_cast<char*>(fileName), 0, ZIP_FILENAME);
}

ZRESULT ZipAdd(HZIP hz, const char* name, void* source, unsigned length)
{
    return AddInternal(hz, name, source, length, ZIP_MEMORY);
}

ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream)
{
    return AddInternal(hz, name, stream, 0, ZIP_HANDLE);
}

ZRESULT ZipAddHandle(HZIP hz, const char* name, FILE* stream, unsigned length)
{
    return AddInternal(hz, name, stream, length, ZIP_HANDLE);
}

ZRESULT ZipAddFolder(HZIP hz, const char* name)
{
    return AddInternal(hz, name, nullptr, 0, ZIP_FOLDER);
}

ZRESULT ZipGetMemory(HZIP hz, void** buffer, unsigned long* length)
{
    if (hz == nullptr) {
        if (buffer != nullptr)
            *buffer = nullptr;
        if (length != nullptr)
            *length = 0;
    }
    TZip* zip = ZipOf(hz);
    if (zip == nullptr)
        return lasterrorZ;
    lasterrorZ = zip->GetMemory(buffer, length);
    return lasterrorZ;
}

ZRESULT CloseZipZ(HZIP hz)
{
    if (ZipOf(hz) == nullptr)
        return lasterrorZ;
    const std::unique_ptr<TZip> zip = Handles().Release(hz);
    if (!zip) {  // closed meanwhile by another thread
        lasterrorZ = ZR_ZMODE;
        return lasterrorZ;
    }
    lasterrorZ = zip->Close();
    return lasterrorZ;
}

bool IsZipHandleZ(HZIP hz)
{
    const bool ok = ZipOf(hz) != nullptr;
    if (ok)
        lasterrorZ = ZR_OK;
    return ok;
}
