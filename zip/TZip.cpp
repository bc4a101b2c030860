// The archive writer behind the handle interface.
#include "TZip.h"

#include "Crc32.h"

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

constexpr unsigned LOCAL_HEADER_SIZE = 30;
constexpr unsigned LOCAL_EXTRA_SIZE = 17;
constexpr unsigned CENTRAL_HEADER_SIZE = 46;
constexpr unsigned CENTRAL_EXTRA_SIZE = 9;
constexpr unsigned END_RECORD_SIZE = 22;
constexpr unsigned DESCRIPTOR_SIZE = 16;
constexpr unsigned ENCRYPTION_HEADER_SIZE = 12;
constexpr uint16_t VERSION_MADE_BY = 0x0B17;
constexpr uint16_t VERSION_NEEDED = 20;
constexpr uint16_t STORE = 0;
constexpr uint16_t DEFLATE = 8;
constexpr uint16_t EXTENDED_TIMESTAMP = 0x5455;

// Little-endian field writer over a small header buffer.
class Bytes {
public:
    void u8(unsigned v) { data_[size_++] = static_cast<uint8_t>(v); }
    void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void raw(const void* p, size_t n) { std::memcpy(data_ + size_, p, n); size_ += n; }
    const uint8_t* data() const { return data_; }
    unsigned size() const { return static_cast<unsigned>(size_); }

private:
    uint8_t data_[LOCAL_HEADER_SIZE + ZIP_MAX_NAME + 64];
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
    constexpr uint32_t kFirst = (0u << 25) | (1u << 21) | (1u << 16);    // 1980-01-01 00:00:00
    constexpr uint32_t kLast = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    ::tzset();    // the zone as it is now, not as it was when first asked
    struct tm local {};
    if (::localtime_r(&t, &local) == nullptr)
        return t < 0 ? kFirst : kLast;
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return kFirst;
    if (year > 2107)
        return kLast;
    const unsigned seconds = static_cast<unsigned>(std::min(local.tm_sec, 59));    // a leap second
    const uint32_t date = static_cast<uint32_t>(year - 1980) << 9 | static_cast<uint32_t>(local.tm_mon + 1) << 5 |
                          static_cast<uint32_t>(local.tm_mday);
    const uint32_t time = static_cast<uint32_t>(local.tm_hour) << 11 | static_cast<uint32_t>(local.tm_min) << 5 |
                          seconds / 2;
    return date << 16 | time;
}

void LocalExtra(uint8_t* out, const iztimes& t)
{
    Bytes b;
    b.u16(EXTENDED_TIMESTAMP);
    b.u16(13);
    b.u8(7);
    b.u32(Unix32(t.mtime));
    b.u32(Unix32(t.atime));
    b.u32(Unix32(t.ctime));
    std::memcpy(out, b.data(), LOCAL_EXTRA_SIZE);
}

void CentralExtra(uint8_t* out, const iztimes& t)
{
    Bytes b;
    b.u16(EXTENDED_TIMESTAMP);
    b.u16(5);
    b.u8(7);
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
        a |= 0x01;
    if (S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode))
        a |= 0x04;
    if (S_ISDIR(mode))
        a |= 0x10;
    a |= S_ISDIR(mode) ? 0x40000000u : 0x80000000u;
    a |= 0x01000000u;
    if (writable)
        a |= 0x00800000u;
    if ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        a |= 0x00400000u;
    return a;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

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
    for (zlist* z = zfis; z != nullptr;) {
        zlist* next = z->nxt;
        delete z;
        z = next;
    }
    if (obuf != nullptr && owns_output) {
        std::fclose(obuf);
        if (!tempName.empty())
            std::remove(tempName.c_str());
    }
}

void TZip::RecordError(ZRESULT code)
{
    if (oerr == ZR_OK)
        oerr = code;
}

// ---- creation ----

ZRESULT TZip::Create(void* target, unsigned length, unsigned kind)
{
    (void)length;
    if (created)
        return ZR_NOTINITED;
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
        obuf = f;
        owns_output = false;
        ocanseek = std::fseek(f, 0, SEEK_CUR) == 0;
        ooffset = 0;
        if (ocanseek) {
            const off_t pos = ftello(f);
            if (pos < 0 || static_cast<uint64_t>(pos) > ZIP_MAX_OFFSET) {
                obuf = nullptr;
                return ZR_ARGS;
            }
            ooffset = static_cast<uint64_t>(pos);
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
    std::string target = fileName;
    struct stat st {};
    const bool exists = ::stat(fileName, &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return ZR_NOFILE;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe cannot be replaced by a rename; it is written as it is.
        obuf = std::fopen(fileName, "wb");
        if (obuf == nullptr)
            return ZR_NOFILE;
        owns_output = true;
        ocanseek = std::fseek(obuf, 0, SEEK_CUR) == 0;
        ooffset = 0;
        targetName = target;
        return ZR_OK;
    }
    // The file is replaced by a rename, which its own permissions would not stop: a file
    // its owner made read-only is refused, as opening it for writing would be.
    if (exists && ::access(fileName, W_OK) != 0)
        return ZR_NOFILE;
    if (exists) {
        // Replace what the name leads to, not a symbolic link on the way.
        char resolved[PATH_MAX];
        if (::realpath(fileName, resolved) != nullptr)
            target = resolved;
    }
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ZR_NOFILE;
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(fd, mode);
    obuf = ::fdopen(fd, "wb");
    if (obuf == nullptr) {
        ::close(fd);
        std::remove(temp.c_str());
        return ZR_NOFILE;
    }
    owns_output = true;
    ocanseek = true;
    ooffset = 0;
    targetName = target;
    tempName = temp;
    return ZR_OK;
}

// ---- output layer ----

unsigned TZip::write(const void* data, unsigned n)
{
    if (obuf == nullptr) {
        RecordError(ZR_NOTINITED);
        return 0;
    }
    if (n == 0)
        return 0;
    const void* out = data;
    if (encwriting) {
        if (encbufsize < n) {
            encbuf.reset(new (std::nothrow) char[n]);
            if (!encbuf) {
                encbufsize = 0;
                RecordError(ZR_NOALLOC);
                return 0;
            }
            encbufsize = n;
        }
        const uint8_t* in = static_cast<const uint8_t*>(data);
        for (unsigned i = 0; i < n; ++i)
            encbuf[i] = static_cast<char>(EncryptByte(in[i]));
        out = encbuf.get();
    }
    const size_t written = std::fwrite(out, 1, n, obuf);
    if (written != n)
        RecordError(ZR_WRITE);
    return static_cast<unsigned>(written);
}

bool TZip::oseek(uint64_t position)
{
    if (!ocanseek) {
        RecordError(ZR_SEEK);
        return false;
    }
    if (fseeko(obuf, static_cast<off_t>(ooffset + position), SEEK_SET) != 0) {
        // A seek first writes out what the stream buffers; when that write fails, the
        // archive is short, which later additions must not build on.
        RecordError(std::ferror(obuf) ? ZR_WRITE : ZR_SEEK);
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
    timestamp = DosDateTime(now);
    return ZR_OK;
}

ZRESULT TZip::open_file(const char* fileName)
{
    if (fileName == nullptr || fileName[0] == '\0')
        return ZR_ARGS;
    FILE* f = std::fopen(fileName, "rb");
    if (f == nullptr)
        return ZR_NOFILE;
    const ZRESULT r = open_handle(f, 0);
    if (r != ZR_OK) {
        std::fclose(f);
        return r;
    }
    selfclosehf = true;
    return ZR_OK;
}

ZRESULT TZip::open_handle(FILE* stream, unsigned length)
{
    if (stream == nullptr)
        return ZR_ARGS;
    hfin = stream;
    selfclosehf = false;
    bufin = nullptr;
    crc = 0;
    ired = 0;
    readError = false;
    inputTooLarge = false;
    if (std::fseek(stream, 0, SEEK_CUR) == 0) {
        struct stat st {};
        if (::fstat(fileno(stream), &st) != 0) {
            hfin = nullptr;
            return ZR_NOFILE;
        }
        iseekable = true;
        attr = AttributesFromMode(st.st_mode);
        const off_t pos = ftello(stream);
        isize = S_ISREG(st.st_mode) && pos >= 0 && st.st_size >= pos ? st.st_size - pos : 0;
        times.atime = st.st_atime;
        times.mtime = st.st_mtime;
        times.ctime = st.st_ctime;
        timestamp = DosDateTime(st.st_mtime);
    } else {
        iseekable = false;
        attr = 0x80000000u;
        isize = length == 0 ? -1 : static_cast<int64_t>(length);
        set_times_now();
    }
    return ZR_OK;
}

ZRESULT TZip::open_mem(void* source, unsigned length)
{
    if (source == nullptr || length == 0)
        return ZR_ARGS;
    hfin = nullptr;
    bufin = static_cast<const char*>(source);
    lenin = length;
    posin = 0;
    crc = 0;
    ired = 0;
    readError = false;
    inputTooLarge = false;
    iseekable = true;
    attr = 0x80000000u;
    isize = length;
    return set_times_now();
}

ZRESULT TZip::open_dir()
{
    hfin = nullptr;
    bufin = nullptr;
    crc = 0;
    ired = 0;
    readError = false;
    inputTooLarge = false;
    iseekable = true;
    attr = 0x41C00010u;
    isize = 0;
    return set_times_now();
}

unsigned TZip::read(char* out, unsigned size)
{
    unsigned n = 0;
    if (bufin != nullptr) {
        const uint64_t left = lenin - posin;
        n = static_cast<unsigned>(left < size ? left : size);
        std::memcpy(out, bufin + posin, n);
        posin += n;
    } else if (hfin != nullptr) {
        // An input of unknown size is not read past what a ZIP32 entry can hold: one byte
        // more shows it is too large, and the entry fails instead of wrapping its sizes.
        if (ired + size > ZIP_MAX_OFFSET + 1)
            size = static_cast<unsigned>(ZIP_MAX_OFFSET + 1 - ired);
        // fread may return short before the end (a pipe); keep reading until the request
        // is met, the input ends or fails.
        while (n < size) {
            const size_t got = std::fread(out + n, 1, size - n, hfin);
            n += static_cast<unsigned>(got);
            if (got == 0)
                break;
        }
        if (n < size && std::ferror(hfin))
            readError = true;
    } else {
        RecordError(ZR_NOTINITED);
        return 0;
    }
    ired += n;
    crc = ZipCrc::Update(crc, out, n);
    if (ired > ZIP_MAX_OFFSET) {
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
    if (hfin != nullptr && selfclosehf)
        std::fclose(hfin);
    hfin = nullptr;
    selfclosehf = false;
    bufin = nullptr;
}

// ---- data writers ----

ZRESULT TZip::istore(uint64_t* written)
{
    *written = 0;
    for (;;) {
        const unsigned n = read(buf, sizeof buf);
        if (n == 0)
            break;
        const unsigned w = write(buf, n);
        *written += w;
        if (w != n)
            return ZR_MISSIZE;
    }
    return ZR_OK;
}

ZRESULT TZip::ideflate(zlist& z, uint64_t* written)
{
    *written = 0;
    if (!state) {
        state = ZipDeflate::NewState();
        if (!state)
            return ZR_NOALLOC;
    }
    const char* err = ZipDeflate::CompressEntry(*state, 8, this, sread, sflush, iseekable, buf, sizeof buf,
                                                &z.flg, written);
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
    b.u32(0x04034B50u);
    b.u16(z.ver);
    b.u16(z.lflg);
    b.u16(z.how);
    b.u32(z.tim);
    b.u32(z.crc);
    b.u32(z.siz);
    b.u32(z.len);
    b.u16(static_cast<unsigned>(z.nam));
    b.u16(static_cast<unsigned>(z.ext));
    b.raw(z.name, z.nam);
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
    if (oerr != ZR_OK)
        return ZR_FAILED;
    if (hasputcen)
        return ZR_ENDED;
    if (name == nullptr || name[0] == '\0')
        return ZR_ARGS;
    if (kind < ZIP_HANDLE || kind > ZIP_FOLDER)
        return ZR_ARGS;
    // The ZIP32 limits are checked before anything is written.
    if (entryCount >= ZIP_MAX_ENTRIES)
        return ZR_ARGS;

    auto z = std::unique_ptr<zlist>(new (std::nothrow) zlist);
    if (!z)
        return ZR_NOALLOC;
    size_t n = std::strlen(name);
    const bool needsSlash = kind == ZIP_FOLDER && name[n - 1] != '/' && name[n - 1] != '\\';
    if (n + (needsSlash ? 1 : 0) > ZIP_MAX_NAME)
        return ZR_ARGS;
    for (size_t i = 0; i < n; ++i)
        z->name[i] = name[i] == '\\' ? '/' : name[i];
    if (needsSlash)
        z->name[n++] = '/';
    z->name[n] = '\0';
    z->nam = n;
    const bool folder = kind == ZIP_FOLDER;
    const uint16_t method = folder || HasZipSuffix(z->name) ? STORE : DEFLATE;

    ZRESULT r = ZR_OK;
    switch (kind) {
    case ZIP_FILENAME: r = open_file(static_cast<const char*>(source)); break;
    case ZIP_HANDLE: r = open_handle(static_cast<FILE*>(source), length); break;
    case ZIP_MEMORY: r = open_mem(source, length); break;
    default: r = open_dir(); break;
    }
    if (r != ZR_OK)
        return r;

    const bool encrypt = password && !folder;
    const uint64_t headerBytes = LOCAL_HEADER_SIZE + n + LOCAL_EXTRA_SIZE + (encrypt ? ENCRYPTION_HEADER_SIZE : 0);
    const uint64_t offset = ooffset + writ;
    const uint64_t knownSize = isize >= 0 ? static_cast<uint64_t>(isize) : 0;
    if (knownSize > ZIP_MAX_OFFSET || offset + headerBytes + knownSize > ZIP_MAX_OFFSET) {
        iclose();
        return ZR_ARGS;
    }

    z->vem = VERSION_MADE_BY;
    z->ver = VERSION_NEEDED;
    z->flg = encrypt ? 9 : 8;
    z->lflg = z->flg;
    z->how = method;
    z->tim = timestamp;
    z->crc = 0;
    z->siz = method == STORE && isize >= 0 ? static_cast<uint32_t>(isize + (encrypt ? ENCRYPTION_HEADER_SIZE : 0)) : 0;
    z->len = static_cast<uint32_t>(isize);
    z->dsk = 0;
    z->att = 0;
    z->atx = attr;
    z->off = static_cast<uint32_t>(offset);
    z->ext = LOCAL_EXTRA_SIZE;
    z->cext = CENTRAL_EXTRA_SIZE;
    uint8_t localExtra[LOCAL_EXTRA_SIZE];
    LocalExtra(localExtra, times);
    CentralExtra(z->cextra, times);

    if (WriteLocalHeader(*z, localExtra) != ZR_OK) {
        iclose();
        return ZR_WRITE;
    }
    writ += LOCAL_HEADER_SIZE + n + LOCAL_EXTRA_SIZE;
    if (oerr != ZR_OK) {
        iclose();
        return oerr;
    }

    if (encrypt) {
        EncryptInit(password.get());
        std::random_device seed;
        std::minstd_rand random(seed() ^ static_cast<unsigned>(std::clock()) ^ static_cast<unsigned>(getpid()));
        uint8_t header[ENCRYPTION_HEADER_SIZE];
        for (unsigned i = 0; i < ENCRYPTION_HEADER_SIZE - 1; ++i)
            header[i] = static_cast<uint8_t>(random() >> 7);
        // The last byte lets a reader check the password: with sizes in a data descriptor
        // it is the high byte of the DOS time.
        header[ENCRYPTION_HEADER_SIZE - 1] = static_cast<uint8_t>((z->tim >> 8) & 0xFF);
        encwriting = true;
        write(header, ENCRYPTION_HEADER_SIZE);
        writ += ENCRYPTION_HEADER_SIZE;
    }

    uint64_t csize = 0;
    ZRESULT dataResult = ZR_OK;
    if (method == DEFLATE)
        dataResult = ideflate(*z, &csize);
    else if (!folder)
        dataResult = istore(&csize);
    encwriting = false;

    iclose();
    const bool readFailed = readError;
    writ += csize;

    if (oerr != ZR_OK)
        return oerr;
    if (readFailed)
        return ZR_READ;
    if (inputTooLarge)
        return ZR_ARGS;
    if (dataResult != ZR_OK)
        return ZR_WRITE;

    const uint64_t stored = csize + (encrypt ? ENCRYPTION_HEADER_SIZE : 0);
    if (ired > ZIP_MAX_OFFSET || stored > ZIP_MAX_OFFSET || ooffset + writ + DESCRIPTOR_SIZE > ZIP_MAX_OFFSET) {
        // Too late to keep the archive within ZIP32: later offsets would wrap.
        RecordError(ZR_ARGS);
        return ZR_ARGS;
    }
    z->crc = crc;
    const uint32_t anticipated = z->siz;
    z->siz = static_cast<uint32_t>(stored);
    z->len = static_cast<uint32_t>(ired);

    if (ocanseek && (folder || !password)) {
        if ((z->flg & 1) == 0)
            z->flg &= static_cast<uint16_t>(~8u);
        z->lflg = z->flg;
        if (!oseek(z->off - ooffset))
            return oerr;
        if (WriteLocalHeader(*z, localExtra) != ZR_OK)
            return ZR_WRITE;
        if (!oseek(writ))
            return oerr;
    } else {
        if (method == STORE && anticipated != z->siz)
            return ZR_NOCHANGE;
        Bytes d;
        d.u32(0x08074B50u);
        d.u32(z->crc);
        d.u32(z->siz);
        d.u32(z->len);
        if (write(d.data(), d.size()) != d.size())
            return ZR_WRITE;
        writ += DESCRIPTOR_SIZE;
        z->flg = z->lflg;
    }
    if (oerr != ZR_OK)
        return oerr;

    zlist* entry = z.release();
    if (zlast == nullptr)
        zfis = entry;
    else
        zlast->nxt = entry;
    zlast = entry;
    ++entryCount;
    return ZR_OK;
}

// ---- completion ----

ZRESULT TZip::AddCentral()
{
    const uint64_t start = writ;
    uint64_t centralSize = 0;
    for (const zlist* z = zfis; z != nullptr; z = z->nxt)
        centralSize += CENTRAL_HEADER_SIZE + z->nam + z->cext + z->com;
    ZRESULT result = ZR_OK;
    if (ooffset + start + centralSize + END_RECORD_SIZE > ZIP_MAX_OFFSET)
        result = ZR_ARGS;

    unsigned count = 0;
    for (zlist* z = zfis; z != nullptr;) {
        if (result == ZR_OK) {
            Bytes b;
            b.u32(0x02014B50u);
            b.u16(z->vem);
            b.u16(z->ver);
            b.u16(z->flg);
            b.u16(z->how);
            b.u32(z->tim);
            b.u32(z->crc);
            b.u32(z->siz);
            b.u32(z->len);
            b.u16(static_cast<unsigned>(z->nam));
            b.u16(static_cast<unsigned>(z->cext));
            b.u16(static_cast<unsigned>(z->com));
            b.u16(z->dsk);
            b.u16(z->att);
            b.u32(z->atx);
            b.u32(z->off);
            b.raw(z->name, z->nam);
            b.raw(z->cextra, z->cext);
            if (write(b.data(), b.size()) != b.size())
                result = ZR_WRITE;
            else
                writ += b.size();
            ++count;
        }
        zlist* next = z->nxt;
        delete z;
        z = next;
    }
    zfis = zlast = nullptr;
    if (result != ZR_OK)
        return result;

    Bytes e;
    e.u32(0x06054B50u);
    e.u16(0);
    e.u16(0);
    e.u16(count);
    e.u16(count);
    e.u32(static_cast<uint32_t>(writ - start));
    e.u32(static_cast<uint32_t>(ooffset + start));
    e.u16(0);
    if (write(e.data(), e.size()) != e.size())
        return ZR_WRITE;
    writ += END_RECORD_SIZE;
    return oerr;
}

ZRESULT TZip::GetMemory(void** buffer, unsigned long* length)
{
    ZRESULT r = ZR_OK;
    if (!hasputcen) {
        r = AddCentral();
        hasputcen = true;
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
    if (!hasputcen) {
        result = AddCentral();
        hasputcen = true;
    }
    if (obuf == nullptr)
        return result;
    if (!owns_output) {
        if (std::fflush(obuf) != 0 && result == ZR_OK)
            result = ZR_WRITE;
        obuf = nullptr;
        return result;
    }
    return FinishNamed(result);
}

// Completes an archive created by name: the temporary file becomes the target only when
// everything succeeded; otherwise it is removed and the target is left as it was.
ZRESULT TZip::FinishNamed(ZRESULT result)
{
    if (result == ZR_OK && oerr != ZR_OK)
        result = oerr;
    if (result == ZR_OK && firstAddFailure != ZR_OK)
        result = firstAddFailure;
    bool flushed = std::fflush(obuf) == 0;
    if (flushed && !tempName.empty())
        flushed = ::fsync(fileno(obuf)) == 0;
    const bool closed = std::fclose(obuf) == 0;
    obuf = nullptr;
    if (result == ZR_OK && !(flushed && closed))
        result = ZR_WRITE;
    if (tempName.empty())
        return result;
    if (result == ZR_OK && std::rename(tempName.c_str(), targetName.c_str()) != 0)
        result = ZR_NOFILE;
    if (result != ZR_OK)
        std::remove(tempName.c_str());
    tempName.clear();
    return result;
}
