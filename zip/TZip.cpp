// The archive writer behind the handle interface.
#include "TZip.h"

#include "Crc32.h"
#include "EntryNames.h"
#include "TemporaryName.h"
#include "WriteTarget.h"
#include "ZipFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ZipFormat;

// Little-endian field writer over a buffer that holds the largest record written at once:
// a central header with the longest name and its extra field (the local header with its
// extra field is smaller).
class Bytes {
public:
    void u8(unsigned v) { data_[size_++] = static_cast<uint8_t>(v); }
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void raw(const void* p, size_t n)
    {
        std::memcpy(data_ + size_, p, n);
        size_ += n;
    }
    const uint8_t* data() const { return data_; }
    unsigned size() const { return static_cast<unsigned>(size_); }

private:
    static constexpr size_t kCapacity = CENTRAL_HEADER_SIZE + ZIP_MAX_NAME + CENTRAL_EXTRA_SIZE;
    static_assert(LOCAL_HEADER_SIZE + ZIP_MAX_NAME + LOCAL_EXTRA_SIZE <= kCapacity);
    uint8_t data_[kCapacity];
    size_t size_ = 0;
};

uint32_t Unix32(time_t t)
{
    return static_cast<uint32_t>(t);
}

// The MS-DOS packing of t in local time, date in the high half and time in the low one, to
// 2 seconds (rounded down). The format spans 1980 to 2107; times outside are clamped to its
// first and last moments.
uint32_t DosDateTime(time_t t)
{
    constexpr uint32_t kFirst = (0u << 25) | (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
    constexpr uint32_t kLast = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    ::tzset();  // the zone as it is now, not as it was when first asked
    struct tm local {};
    if (::localtime_r(&t, &local) == nullptr)
        return t < 0 ? kFirst : kLast;
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return kFirst;
    if (year > 2107)
        return kLast;
    const unsigned seconds = static_cast<unsigned>(std::min(local.tm_sec, 59));  // a leap second
    const uint32_t date = static_cast<uint32_t>(year - 1980) << 9 | static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                          static_cast<uint32_t>(local.tm_mday);
    const uint32_t time =
        static_cast<uint32_t>(local.tm_hour) << 11 | static_cast<uint32_t>(local.tm_min) << 5 | seconds / 2;
    return date << 16 | time;
}

void LocalExtra(uint8_t* out, const iztimes& t)
{
    Bytes b;
    b.u16(EXTENDED_TIMESTAMP_TAG);
    b.u16(LOCAL_EXTRA_DATA_SIZE);
    b.u8(EXTENDED_TIMESTAMP_ALL_TIMES);
    b.u32(Unix32(t.mtime));
    b.u32(Unix32(t.atime));
    b.u32(Unix32(t.ctime));
    std::memcpy(out, b.data(), LOCAL_EXTRA_SIZE);
}

void CentralExtra(uint8_t* out, const iztimes& t)
{
    Bytes b;
    b.u16(EXTENDED_TIMESTAMP_TAG);
    b.u16(CENTRAL_EXTRA_DATA_SIZE);
    b.u8(EXTENDED_TIMESTAMP_ALL_TIMES);
    b.u32(Unix32(t.mtime));
    std::memcpy(out, b.data(), CENTRAL_EXTRA_SIZE);
}

// Archives of archives gain nothing from deflating, so these are stored. Case matters, as
// it always has for this list.
bool HasZipSuffix(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr)
        return false;
    static const char* const kSuffixes[] = {".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"};
    for (const char* s : kSuffixes)
        if (std::strcmp(dot, s) == 0)
            return true;
    return false;
}

uint32_t AttributesFromMode(mode_t mode)
{
    uint32_t a = 0;
    const bool writable = (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (!writable)
        a |= DOS_READ_ONLY;
    if (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode))
        a |= DOS_SYSTEM;
    if (S_ISDIR(mode))
        a |= DOS_DIRECTORY;
    a |= S_ISDIR(mode) ? UNIX_DIRECTORY : UNIX_REGULAR_FILE;
    a |= UNIX_OWNER_READ;
    if (writable)
        a |= UNIX_OWNER_WRITE;
    if ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        a |= UNIX_OWNER_EXECUTE;
    return a;
}

}  // namespace

int lasterrnoZ = 0;

TZip::TZip(const char* pw)
{
    if (pw != nullptr && pw[0] != '\0') {
        const size_t n = std::strlen(pw);
        password.reset(new (std::nothrow) char[n + 1]);
        if (password)
            std::memcpy(password.get(), pw, n + 1);
    }
}

TZip::~TZip()
{
    iclose();
    for (zlist* z = firstEntry; z != nullptr;) {
        zlist* next = z->next;
        delete z;
        z = next;
    }
    if (output != nullptr && ownsOutput) {
        std::fclose(output);
        if (!tempName.empty())
            std::remove(tempName.c_str());
    }
}

void TZip::RecordError(ZRESULT code)
{
    if (outputError == ZR_OK)
        outputError = code;
}

// The cause is taken at the failure itself: the cleanup that follows (closing, removing the
// file beside the target) frees space and sets errno anew, and the reason would be lost.
void TZip::NoteSystemError(int error)
{
    if (systemError == 0 && error != 0) {
        systemError = error;
        lasterrnoZ = error;
    }
}

// ---- creation ----

ZRESULT TZip::Create(void* target, unsigned length, unsigned kind)
{
    (void)length;
    if (created)
        return ZR_NOTINITED;
    lasterrnoZ = 0;
    if (kind == ZIP_FILENAME) {
        const ZRESULT r = CreateNamed(static_cast<const char*>(target));
        if (r != ZR_OK)
            return r;
        created = true;
        return ZR_OK;
    }
    if (kind == ZIP_HANDLE) {
        FILE* f = static_cast<FILE*>(target);
        if (f == nullptr)
            return ZR_ARGS;
        output = f;
        ownsOutput = false;
        outputSeekable = std::fseek(f, 0, SEEK_CUR) == 0;
        baseOffset = 0;
        if (outputSeekable) {
            const off_t pos = ftello(f);
            if (pos < 0 || static_cast<uint64_t>(pos) > ZIP_MAX_OFFSET) {
                output = nullptr;
                return ZR_ARGS;
            }
            baseOffset = static_cast<uint64_t>(pos);
        }
        created = true;
        return ZR_OK;
    }
    return ZR_ARGS;
}

ZRESULT TZip::CreateNamed(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return ZR_ARGS;
    // A link at the name stays: the archive goes where it leads.
    std::string target;
    if (!ZipNames::ResolveWriteTarget(fileName, target)) {
        NoteSystemError(errno);
        return ZR_NOFILE;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        NoteSystemError(EISDIR);
        return ZR_NOFILE;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced by a rename; it is written as it is.
        output = std::fopen(target.c_str(), "wb");
        if (output == nullptr) {
            NoteSystemError(errno);
            return ZR_NOFILE;
        }
        ownsOutput = true;
        outputSeekable = std::fseek(output, 0, SEEK_CUR) == 0;
        baseOffset = 0;
        targetName = target;
        return ZR_OK;
    }
    // The file is replaced by a rename, which its own permissions would not stop: a file
    // its owner made read-only is refused, as opening it for writing would be.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        NoteSystemError(errno);
        return ZR_NOFILE;
    }
    std::string temp;
    const int fd = ZipNames::CreateFileBeside(target, temp);
    if (fd < 0) {
        NoteSystemError(errno);
        return ZR_NOFILE;
    }
    // A file that is replaced keeps its permissions; a new one has those any new file gets.
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);
    output = ::fdopen(fd, "wb");
    if (output == nullptr) {
        NoteSystemError(errno);
        ::close(fd);
        std::remove(temp.c_str());
        return ZR_NOFILE;
    }
    ownsOutput = true;
    outputSeekable = true;
    baseOffset = 0;
    targetName = target;
    tempName = temp;
    return ZR_OK;
}

// ---- output layer ----

unsigned TZip::write(const void* data, unsigned n)
{
    if (output == nullptr) {
        RecordError(ZR_NOTINITED);
        return 0;
    }
    if (n == 0)
        return 0;
    const void* out = data;
    if (encryptWrites) {
        if (encryptBufferSize < n) {
            encryptBuffer.reset(new (std::nothrow) char[n]);
            if (!encryptBuffer) {
                encryptBufferSize = 0;
                RecordError(ZR_NOALLOC);
                return 0;
            }
            encryptBufferSize = n;
        }
        const uint8_t* in = static_cast<const uint8_t*>(data);
        for (unsigned i = 0; i < n; ++i)
            encryptBuffer[i] = static_cast<char>(EncryptByte(in[i]));
        out = encryptBuffer.get();
    }
    const size_t written = std::fwrite(out, 1, n, output);
    if (written != n) {
        NoteSystemError(errno);
        RecordError(ZR_WRITE);
    }
    return static_cast<unsigned>(written);
}

bool TZip::oseek(uint64_t position)
{
    if (!outputSeekable) {
        RecordError(ZR_SEEK);
        return false;
    }
    if (fseeko(output, static_cast<off_t>(baseOffset + position), SEEK_SET) != 0) {
        // A seek first writes out what the stream buffers; when that write fails, the
        // archive is short, which later additions must not build on.
        NoteSystemError(errno);
        RecordError(std::ferror(output) ? ZR_WRITE : ZR_SEEK);
        return false;
    }
    return true;
}

unsigned TZip::swrite(void* param, const char* buf, unsigned size)
{
    return static_cast<TZip*>(param)->write(buf, size);
}

unsigned TZip::sflush(void* param, const char* buf, unsigned* size)
{
    const unsigned n = swrite(param, buf, *size);
    if (n != 0)
        *size = 0;
    return n;
}

// ---- input layer ----

ZRESULT TZip::set_times_now()
{
    const time_t now = std::time(nullptr);
    times.atime = times.mtime = times.ctime = now;
    dosDateTime = DosDateTime(now);
    return ZR_OK;
}

ZRESULT TZip::open_file(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return ZR_ARGS;
    FILE* f = std::fopen(fileName, "rb");
    if (f == nullptr) {
        NoteSystemError(errno);
        return ZR_NOFILE;
    }
    const ZRESULT r = open_handle(f, 0);
    if (r != ZR_OK) {
        std::fclose(f);
        return r;
    }
    ownsInput = true;
    return ZR_OK;
}

ZRESULT TZip::open_handle(FILE* stream, unsigned length)
{
    if (stream == nullptr)
        return ZR_ARGS;
    inputStream = stream;
    ownsInput = false;
    memorySource = nullptr;
    runningCrc = 0;
    bytesRead = 0;
    readError = false;
    inputTooLarge = false;
    if (std::fseek(stream, 0, SEEK_CUR) == 0) {
        struct stat st {};
        if (::fstat(fileno(stream), &st) != 0) {
            inputStream = nullptr;
            return ZR_NOFILE;
        }
        inputSeekable = true;
        attributes = AttributesFromMode(st.st_mode);
        const off_t pos = ftello(stream);
        sizeCertain = S_ISREG(st.st_mode) && pos >= 0 && st.st_size >= pos;
        expectedSize = sizeCertain ? st.st_size - pos : 0;
        times.atime = st.st_atime;
        times.mtime = st.st_mtime;
        times.ctime = st.st_ctime;
        dosDateTime = DosDateTime(st.st_mtime);
    } else {
        inputSeekable = false;
        attributes = PLAIN_FILE_ATTRIBUTES;
        expectedSize = length == 0 ? -1 : static_cast<int64_t>(length);
        sizeCertain = false;
        set_times_now();
    }
    return ZR_OK;
}

ZRESULT TZip::open_mem(void* source, unsigned length)
{
    if (source == nullptr || length == 0)
        return ZR_ARGS;
    inputStream = nullptr;
    memorySource = static_cast<const char*>(source);
    memoryLength = length;
    memoryPosition = 0;
    runningCrc = 0;
    bytesRead = 0;
    readError = false;
    inputTooLarge = false;
    inputSeekable = true;
    attributes = PLAIN_FILE_ATTRIBUTES;
    expectedSize = length;
    sizeCertain = true;
    return set_times_now();
}

ZRESULT TZip::open_dir()
{
    inputStream = nullptr;
    memorySource = nullptr;
    runningCrc = 0;
    bytesRead = 0;
    readError = false;
    inputTooLarge = false;
    inputSeekable = true;
    attributes = FOLDER_ATTRIBUTES;
    expectedSize = 0;
    sizeCertain = true;
    return set_times_now();
}

// Reads the whole input into memory, up to ZIP_MAX_HELD_ENTRY bytes, and makes those bytes the
// input, read again from their start, so that the entry's length is known before anything of
// it is written. The input's times and attributes stay. Writes nothing; the source is closed.
ZRESULT TZip::HoldInput()
{
    heldInput.clear();
    for (;;) {
        const unsigned n = read(dataBuffer, sizeof dataBuffer);
        if (n == 0)
            break;
        if (heldInput.size() + n > ZIP_MAX_HELD_ENTRY) {
            iclose();
            return ZR_NOCHANGE;
        }
        heldInput.insert(heldInput.end(), dataBuffer, dataBuffer + n);
    }
    iclose();
    if (readError)
        return ZR_READ;
    memorySource = heldInput.empty() ? "" : heldInput.data();
    memoryLength = heldInput.size();
    memoryPosition = 0;
    runningCrc = 0;
    bytesRead = 0;
    inputSeekable = true;
    expectedSize = static_cast<int64_t>(heldInput.size());
    sizeCertain = true;
    return ZR_OK;
}

unsigned TZip::read(char* out, unsigned size)
{
    unsigned n = 0;
    if (memorySource != nullptr) {
        const uint64_t left = memoryLength - memoryPosition;
        n = static_cast<unsigned>(left < size ? left : size);
        std::memcpy(out, memorySource + memoryPosition, n);
        memoryPosition += n;
    } else if (inputStream != nullptr) {
        // An input of unknown size is not read past what a ZIP32 entry can hold: one byte
        // more shows it is too large, and the entry fails instead of wrapping its sizes.
        if (bytesRead + size > ZIP_MAX_OFFSET + 1)
            size = static_cast<unsigned>(ZIP_MAX_OFFSET + 1 - bytesRead);
        // fread may return short before the end (a pipe); keep reading until the request
        // is met, the input ends or fails.
        while (n < size) {
            const size_t got = std::fread(out + n, 1, size - n, inputStream);
            n += static_cast<unsigned>(got);
            if (got == 0)
                break;
        }
        if (n < size && std::ferror(inputStream)) {
            NoteSystemError(errno);
            readError = true;
        }
    } else {
        RecordError(ZR_NOTINITED);
        return 0;
    }
    bytesRead += n;
    runningCrc = ZipCrc::Update(runningCrc, out, n);
    if (bytesRead > ZIP_MAX_OFFSET) {
        inputTooLarge = true;
        return 0;
    }
    return n;
}

unsigned TZip::sread(void* param, char* buf, unsigned size)
{
    return static_cast<TZip*>(param)->read(buf, size);
}

void TZip::iclose()
{
    if (inputStream != nullptr && ownsInput)
        std::fclose(inputStream);
    inputStream = nullptr;
    ownsInput = false;
    memorySource = nullptr;
}

// ---- data writers ----

ZRESULT TZip::istore(uint64_t* written)
{
    *written = 0;
    for (;;) {
        const unsigned n = read(dataBuffer, sizeof dataBuffer);
        if (n == 0)
            break;
        const unsigned w = write(dataBuffer, n);
        *written += w;
        if (w != n)
            return ZR_MISSIZE;
    }
    return ZR_OK;
}

ZRESULT TZip::ideflate(zlist& z, uint64_t* written)
{
    *written = 0;
    if (!compressorState) {
        compressorState = ZipDeflate::NewState();
        if (!compressorState)
            return ZR_NOALLOC;
    }
    const char* err = ZipDeflate::CompressEntry(*compressorState, 8, this, sread, sflush, inputSeekable, dataBuffer,
                                                sizeof dataBuffer, &z.flags, written);
    return err != nullptr ? ZR_FLATE : ZR_OK;
}

// ---- encryption ----

void TZip::UpdateKeys(uint8_t c)
{
    keys[0] = ZipCrc::Step(keys[0], c);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
    keys[2] = ZipCrc::Step(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

uint8_t TZip::EncryptByte(uint8_t c)
{
    const uint32_t temp = (keys[2] & 0xFFFF) | 2;
    const uint8_t mask = static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    UpdateKeys(c);
    return static_cast<uint8_t>(c ^ mask);
}

void TZip::EncryptInit(const char* pw)
{
    // The initial keys and the multiplier of UpdateKeys are those the application note fixes.
    keys[0] = 0x12345678u;
    keys[1] = 0x23456789u;
    keys[2] = 0x34567890u;
    for (const char* p = pw; *p != '\0'; ++p)
        UpdateKeys(static_cast<uint8_t>(*p));
}

// ---- entries ----

ZRESULT TZip::WriteLocalHeader(const zlist& z, const uint8_t* localExtra)
{
    Bytes b;
    b.u32(LOCAL_HEADER_SIGNATURE);
    b.u16(z.versionNeeded);
    b.u16(z.localFlags);
    b.u16(z.method);
    b.u32(z.dosDateTime);
    b.u32(z.crc);
    b.u32(z.compressedSize);
    b.u32(z.size);
    b.u16(static_cast<unsigned>(z.nameLength));
    b.u16(static_cast<unsigned>(z.localExtraLength));
    b.raw(z.name, z.nameLength);
    b.raw(localExtra, LOCAL_EXTRA_SIZE);
    return write(b.data(), b.size()) == b.size() ? ZR_OK : ZR_WRITE;
}

ZRESULT TZip::Add(const char* name, void* source, unsigned length, unsigned kind)
{
    const ZRESULT r = AddEntry(name, source, length, kind);
    if (r != ZR_OK && firstAddFailure == ZR_OK)
        firstAddFailure = r;
    return r;
}

ZRESULT TZip::AddEntry(const char* name, void* source, unsigned length, unsigned kind)
{
    PendingEntry entry;
    ZRESULT r = BeginEntry(name, source, length, kind, entry);
    if (r == ZR_OK)
        r = WriteEntryData(entry);
    if (r == ZR_OK)
        r = FinishEntry(entry);
    std::vector<char>().swap(heldInput);
    return r;
}

// Checks the addition, opens its source and writes the local header (and the encryption
// header), with the sizes as far as they are known. On failure the source is closed.
ZRESULT TZip::BeginEntry(const char* name, void* source, unsigned length, unsigned kind, PendingEntry& entry)
{
    if (outputError != ZR_OK)
        return ZR_FAILED;
    if (centralWritten)
        return ZR_ENDED;
    if (name == nullptr || name[0] == '\0')
        return ZR_ARGS;
    if (kind < ZIP_HANDLE || kind > ZIP_FOLDER)
        return ZR_ARGS;
    // The ZIP32 limits are checked before anything is written.
    if (entryCount >= ZIP_MAX_ENTRIES)
        return ZR_ARGS;

    entry.record.reset(new (std::nothrow) zlist);
    zlist* z = entry.record.get();
    if (z == nullptr)
        return ZR_NOALLOC;
    size_t nameLength = std::strlen(name);
    const bool needsSlash = kind == ZIP_FOLDER && name[nameLength - 1] != '/' && name[nameLength - 1] != '\\';
    if (nameLength + (needsSlash ? 1 : 0) > ZIP_MAX_NAME)
        return ZR_ARGS;
    for (size_t i = 0; i < nameLength; ++i)
        z->name[i] = name[i] == '\\' ? '/' : name[i];
    if (needsSlash)
        z->name[nameLength++] = '/';
    z->name[nameLength] = '\0';
    z->nameLength = nameLength;
    entry.folder = kind == ZIP_FOLDER;
    const std::string_view storedName(z->name, nameLength);
    if (!ZipEntryNames::IsPortable(storedName, entry.folder) || !entryNames.Accepts(storedName))
        return ZR_ARGS;
    const uint16_t method = entry.folder || HasZipSuffix(z->name) ? METHOD_STORE : METHOD_DEFLATE;

    ZRESULT r = ZR_OK;
    switch (kind) {
        case ZIP_FILENAME: r = open_file(static_cast<const char*>(source)); break;
        case ZIP_HANDLE: r = open_handle(static_cast<FILE*>(source), length); break;
        case ZIP_MEMORY: r = open_mem(source, length); break;
        default: r = open_dir(); break;
    }
    if (r != ZR_OK)
        return r;
    // A stored entry's local header must tell its length, which a header that cannot be
    // patched afterwards (an unseekable or encrypted output) tells only when it is known before
    // the data: an input of uncertain length is read whole first, so that a failure leaves
    // nothing of the entry in the output. Past the bound, an announced length is trusted.
    if (method == METHOD_STORE && !entry.folder && !HeaderPatchable(entry) && !sizeCertain &&
        (expectedSize < 0 || static_cast<uint64_t>(expectedSize) <= ZIP_MAX_HELD_ENTRY)) {
        r = HoldInput();
        if (r != ZR_OK)
            return r;
    }

    entry.encrypted = password && !entry.folder;
    const unsigned encryptionHeader = entry.encrypted ? ENCRYPTION_HEADER_SIZE : 0;
    const uint64_t headerBytes = LOCAL_HEADER_SIZE + nameLength + LOCAL_EXTRA_SIZE + encryptionHeader;
    const uint64_t offset = baseOffset + bytesWritten;
    const uint64_t knownSize = expectedSize >= 0 ? static_cast<uint64_t>(expectedSize) : 0;
    if (knownSize > ZIP_MAX_OFFSET || offset + headerBytes + knownSize > ZIP_MAX_OFFSET) {
        iclose();
        return ZR_ARGS;
    }

    z->versionMadeBy = VERSION_MADE_BY;
    z->versionNeeded = VERSION_NEEDED;
    // Until the header is patched the sizes are not known: a data descriptor will say.
    z->flags = entry.encrypted ? FLAG_DATA_DESCRIPTOR | FLAG_ENCRYPTED : FLAG_DATA_DESCRIPTOR;
    if (ZipEntryNames::NeedsUtf8Flag(storedName))
        z->flags |= FLAG_UTF8_NAME;
    z->localFlags = z->flags;
    z->method = method;
    z->dosDateTime = dosDateTime;
    z->crc = 0;
    z->compressedSize =
        method == METHOD_STORE && expectedSize >= 0 ? static_cast<uint32_t>(expectedSize + encryptionHeader) : 0;
    z->size = static_cast<uint32_t>(expectedSize);
    z->diskStart = 0;
    z->internalAttributes = 0;
    z->externalAttributes = attributes;
    z->localOffset = static_cast<uint32_t>(offset);
    z->localExtraLength = LOCAL_EXTRA_SIZE;
    z->centralExtraLength = CENTRAL_EXTRA_SIZE;
    LocalExtra(entry.localExtra, times);
    CentralExtra(z->centralExtra, times);

    if (WriteLocalHeader(*z, entry.localExtra) != ZR_OK) {
        iclose();
        return ZR_WRITE;
    }
    bytesWritten += LOCAL_HEADER_SIZE + nameLength + LOCAL_EXTRA_SIZE;
    if (outputError != ZR_OK) {
        iclose();
        return outputError;
    }

    if (entry.encrypted) {
        EncryptInit(password.get());
        std::random_device seed;
        std::minstd_rand random(seed() ^ static_cast<unsigned>(std::clock()) ^ static_cast<unsigned>(getpid()));
        uint8_t header[ENCRYPTION_HEADER_SIZE];
        for (unsigned i = 0; i < ENCRYPTION_HEADER_SIZE - 1; ++i)
            header[i] = static_cast<uint8_t>(random() >> 7);
        // The last byte lets a reader check the password: with sizes in a data descriptor
        // it is the high byte of the DOS time.
        header[ENCRYPTION_HEADER_SIZE - 1] = static_cast<uint8_t>((z->dosDateTime >> 8) & 0xFF);
        encryptWrites = true;
        write(header, ENCRYPTION_HEADER_SIZE);
        bytesWritten += ENCRYPTION_HEADER_SIZE;
    }
    return ZR_OK;
}

// Writes the entry's data (none for a folder) and closes its source.
ZRESULT TZip::WriteEntryData(PendingEntry& entry)
{
    ZRESULT dataResult = ZR_OK;
    if (entry.record->method == METHOD_DEFLATE)
        dataResult = ideflate(*entry.record, &entry.compressedSize);
    else if (!entry.folder)
        dataResult = istore(&entry.compressedSize);
    encryptWrites = false;

    iclose();
    bytesWritten += entry.compressedSize;

    if (outputError != ZR_OK)
        return outputError;
    if (readError)
        return ZR_READ;
    if (inputTooLarge)
        return ZR_ARGS;
    if (dataResult != ZR_OK)
        return ZR_WRITE;
    return ZR_OK;
}

// Puts the CRC and the sizes into the local header (patched in place) or into a data
// descriptor after the data, and lists the entry for the central directory.
ZRESULT TZip::FinishEntry(PendingEntry& entry)
{
    zlist* z = entry.record.get();
    const uint64_t stored = entry.compressedSize + (entry.encrypted ? ENCRYPTION_HEADER_SIZE : 0);
    if (bytesRead > ZIP_MAX_OFFSET || stored > ZIP_MAX_OFFSET ||
        baseOffset + bytesWritten + DESCRIPTOR_SIZE > ZIP_MAX_OFFSET) {
        // Too late to keep the archive within ZIP32: later offsets would wrap.
        RecordError(ZR_ARGS);
        return ZR_ARGS;
    }
    z->crc = runningCrc;
    const uint32_t anticipated = z->compressedSize;
    z->compressedSize = static_cast<uint32_t>(stored);
    z->size = static_cast<uint32_t>(bytesRead);

    if (HeaderPatchable(entry)) {
        if ((z->flags & FLAG_ENCRYPTED) == 0)
            z->flags &= static_cast<uint16_t>(~FLAG_DATA_DESCRIPTOR);
        z->localFlags = z->flags;
        if (!oseek(z->localOffset - baseOffset))
            return outputError;
        if (WriteLocalHeader(*z, entry.localExtra) != ZR_OK)
            return ZR_WRITE;
        if (!oseek(bytesWritten))
            return outputError;
    } else {
        if (z->method == METHOD_STORE && anticipated != z->compressedSize)
            return ZR_NOCHANGE;
        Bytes d;
        d.u32(DESCRIPTOR_SIGNATURE);
        d.u32(z->crc);
        d.u32(z->compressedSize);
        d.u32(z->size);
        if (write(d.data(), d.size()) != d.size())
            return ZR_WRITE;
        bytesWritten += DESCRIPTOR_SIZE;
        z->flags = z->localFlags;
    }
    if (outputError != ZR_OK)
        return outputError;

    zlist* listed = entry.record.release();
    if (lastEntry == nullptr)
        firstEntry = listed;
    else
        lastEntry->next = listed;
    lastEntry = listed;
    ++entryCount;
    entryNames.Add(std::string_view(listed->name, listed->nameLength));
    return ZR_OK;
}

// ---- completion ----

ZRESULT TZip::AddCentral()
{
    const uint64_t start = bytesWritten;
    uint64_t centralSize = 0;
    for (const zlist* z = firstEntry; z != nullptr; z = z->next)
        centralSize += CENTRAL_HEADER_SIZE + z->nameLength + z->centralExtraLength + z->commentLength;
    ZRESULT result = ZR_OK;
    if (baseOffset + start + centralSize + END_RECORD_SIZE > ZIP_MAX_OFFSET)
        result = ZR_ARGS;

    unsigned count = 0;
    for (zlist* z = firstEntry; z != nullptr;) {
        if (result == ZR_OK) {
            Bytes b;
            b.u32(CENTRAL_HEADER_SIGNATURE);
            b.u16(z->versionMadeBy);
            b.u16(z->versionNeeded);
            b.u16(z->flags);
            b.u16(z->method);
            b.u32(z->dosDateTime);
            b.u32(z->crc);
            b.u32(z->compressedSize);
            b.u32(z->size);
            b.u16(static_cast<unsigned>(z->nameLength));
            b.u16(static_cast<unsigned>(z->centralExtraLength));
            b.u16(static_cast<unsigned>(z->commentLength));
            b.u16(z->diskStart);
            b.u16(z->internalAttributes);
            b.u32(z->externalAttributes);
            b.u32(z->localOffset);
            b.raw(z->name, z->nameLength);
            b.raw(z->centralExtra, z->centralExtraLength);
            if (write(b.data(), b.size()) != b.size())
                result = ZR_WRITE;
            else
                bytesWritten += b.size();
            ++count;
        }
        zlist* next = z->next;
        delete z;
        z = next;
    }
    firstEntry = lastEntry = nullptr;
    if (result != ZR_OK)
        return result;

    Bytes e;
    e.u32(END_RECORD_SIGNATURE);
    e.u16(0);
    e.u16(0);
    e.u16(count);
    e.u16(count);
    e.u32(static_cast<uint32_t>(bytesWritten - start));
    e.u32(static_cast<uint32_t>(baseOffset + start));
    e.u16(0);
    if (write(e.data(), e.size()) != e.size())
        return ZR_WRITE;
    bytesWritten += END_RECORD_SIZE;
    return outputError;
}

ZRESULT TZip::GetMemory(void** buffer, unsigned long* length)
{
    ZRESULT r = ZR_OK;
    if (!centralWritten) {
        r = AddCentral();
        centralWritten = true;
        if (r != ZR_OK && firstAddFailure == ZR_OK)
            firstAddFailure = r;
    }
    if (buffer != nullptr)
        *buffer = nullptr;
    if (length != nullptr)
        *length = 0;
    return r != ZR_OK ? r : ZR_NOTMMAP;
}

ZRESULT TZip::Close()
{
    ZRESULT result = ZR_OK;
    if (!centralWritten) {
        result = AddCentral();
        centralWritten = true;
    }
    if (output == nullptr)
        return result;
    if (!ownsOutput) {
        if (std::fflush(output) != 0 && result == ZR_OK)
            result = ZR_WRITE;
        output = nullptr;
        return result;
    }
    return FinishNamed(result);
}

// Completes an archive created by name: the temporary file becomes the target only when
// everything succeeded; otherwise it is removed and the target is left as it was.
ZRESULT TZip::FinishNamed(ZRESULT result)
{
    if (result == ZR_OK && outputError != ZR_OK)
        result = outputError;
    if (result == ZR_OK && firstAddFailure != ZR_OK)
        result = firstAddFailure;
    bool flushed = std::fflush(output) == 0;
    if (flushed && !tempName.empty())
        flushed = ::fsync(fileno(output)) == 0;
    if (!flushed)
        NoteSystemError(errno);
    const bool closed = std::fclose(output) == 0;
    if (!closed)
        NoteSystemError(errno);
    output = nullptr;
    if (result == ZR_OK && !(flushed && closed))
        result = ZR_WRITE;
    if (tempName.empty())
        return result;
    if (result == ZR_OK && std::rename(tempName.c_str(), targetName.c_str()) != 0) {
        NoteSystemError(errno);
        result = ZR_NOFILE;
    }
    if (result != ZR_OK)
        std::remove(tempName.c_str());
    tempName.clear();
    return result;
}
