/*
 * Provides process, thread, shared-library, encoding, network and host-information helpers for a
 * POSIX system. Programs start through an optional replaceable starter, or else through
 * posix_spawnp followed by a blocking wait. Helper threads live in a mutex-guarded registry of
 * heap entries numbered from 1 by slot, and each thread records its own finished flag and status
 * when its function returns, throws, or leaves through ExitThread. The Base64 and hex converters
 * write into caller buffers that must be large enough, and the web fetch speaks plain HTTP/1.0
 * over a socket.
 */
#include "USystem.hpp"

#include "MD5.hpp"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Slot i holds the thread numbered i + 1; a slot emptied by TerminateThread stays as nullptr, so
// later numbers keep their places. At static destruction its destructor joins whatever is left.
USystem::OwnThreadVector USystem::threads;

namespace {

// Guards programStarter only; Start copies the starter under this lock and calls it outside it.
std::mutex starterMutex;
USystem::ProgramStarter programStarter;

// The index of the helper thread this is, 0 on any other thread. Looked up by thread id rather
// than kept in thread-local storage: the add-on carries no TLS block of its own, which a host
// that unloads it (and a leak checker scanning threads afterwards) would find freed.
int CurrentThreadIndex()
{
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(USystem::threads.mutex);
    for (std::size_t i = 0; i < USystem::threads.entries.size(); ++i)
        if (USystem::threads.entries[i] != nullptr && USystem::threads.entries[i]->id == self)
            return static_cast<int>(i) + 1;
    return 0;
}

// Thrown by ExitThread to unwind a helper thread to its start.
struct ThreadExit {
    // The status the thread records in place of the function's result.
    int status;
};

bool Start(const std::vector<std::string>& argv)
{
    USystem::ProgramStarter starter;
    {
        std::lock_guard<std::mutex> lock(starterMutex);
        // The copy is called after the lock is released, so a starter can itself call
        // SetProgramStarter without blocking on the same mutex.
        starter = programStarter;
    }
    return starter ? starter(argv) : USystem::StartProgram(argv);
}

// An argument that the opener would read as one of its options is no document or address.
bool Openable(const char* target)
{
    return target != nullptr && target[0] != '\0' && target[0] != '-';
}

bool Spawn(const std::vector<std::string>& argv, pid_t* pid)
{
    if (argv.empty() || argv[0].empty())
        return false;
    // The pointers point into argv's strings, which outlive the spawn call; the list ends with the
    // null that posix_spawnp expects.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // A started program reads nothing of ours: a handler that would wait for input ends instead.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // posix_spawnp searches PATH for argv[0] when it has no slash, and the child gets this
    // process's environment.
    const bool started = posix_spawnp(pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// Maps a standard Base64 character to its 6-bit value, and returns -1 for anything else, including
// '=', '-' and '_'.
int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Accepts digits of either case; -1 marks a non-hex character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void CopyName(const char* source, char* name)
{
    // At most NameBufferSize - 1 bytes are copied and a terminator is always written, so `name`
    // must hold NameBufferSize bytes; a null source gives an empty name.
    std::size_t length = source != nullptr ? std::strlen(source) : 0;
    if (length > USystem::NameBufferSize - 1)
        length = USystem::NameBufferSize - 1;
    if (length > 0)
        std::memcpy(name, source, length);
    name[length] = '\0';
}

}  // namespace

// --- starting programs ----------------------------------------------------------------------

USystem::ProgramStarter USystem::SetProgramStarter(ProgramStarter starter)
{
    std::lock_guard<std::mutex> lock(starterMutex);
    // The previous starter is returned so a caller can restore it; an empty starter sends Start
    // back to spawning directly.
    ProgramStarter previous = std::move(programStarter);
    programStarter = std::move(starter);
    return previous;
}

bool USystem::StartProgram(const std::vector<std::string>& argv)
{
    pid_t pid = 0;
    if (!Spawn(argv, &pid))
        return false;
    int status = 0;
    // The wait is retried when a signal interrupts it; any other wait error gives false.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // Only a normal exit with status 0 counts as success, so a child ended by a signal gives
    // false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* USystem::DefaultOpener()
{
#ifdef __APPLE__
    // The opener gets the document or address as its only argument, and its exit status becomes
    // the result of StartProgram.
    return "open";
#else
    return "xdg-open";
#endif
}

bool USystem::OpenURL(const char* url)
{
    // The URL travels as a separate argument with no shell in between, so its characters are
    // passed as they are.
    return Openable(url) && Start({DefaultOpener(), url});
}

bool USystem::RunProgram(const char* path)
{
    // A path is handed to the desktop opener as well, so it is opened by its handler rather than
    // executed directly; OpenPDF and the sound players go the same way.
    return Openable(path) && Start({DefaultOpener(), path});
}

bool USystem::OpenPDF(const char* path)
{
    return RunProgram(path);
}

bool USystem::PlaySoundFile(const char* path)
{
    return RunProgram(path);
}

bool USystem::PlaySoundFile(const wchar_t* path)
{
    if (path == nullptr)
        return false;
    // Encodes each wide character as UTF-8 by hand: U+00E9 gives 0xC3 0xA9.
    std::string utf8;
    for (const wchar_t* p = path; *p != L'\0'; ++p) {
        const char32_t c = static_cast<char32_t>(*p);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            return false;  // no character: no path
        }
    }
    return PlaySoundFile(utf8.c_str());
}

// --- processes ------------------------------------------------------------------------------

long USystem::Execute(const char* command, char* output, long outputSize, bool wait, bool)
{
    // An empty or null command gives -1 on both paths.
    if (command == nullptr || command[0] == '\0')
        return -1;
    if (!wait) {
        pid_t pid = 0;
        // Without waiting, `command` is spawned as a program name alone, with no shell and no
        // argument splitting, and the child's pid is returned.
        return Spawn({command}, &pid) ? static_cast<long>(pid) : -1;
    }
    // Flushes every output stream first, so text this process has buffered is written before the
    // command starts.
    std::fflush(nullptr);
    // popen runs the command through the shell, so arguments and redirections in `command` work on
    // this path only.
    std::FILE* pipe = ::popen(command, "r");
    if (pipe == nullptr)
        return -1;
    std::size_t used = 0;
    if (output != nullptr && outputSize > 0) {
        // The terminator takes the last byte of the caller's buffer.
        const std::size_t room = static_cast<std::size_t>(outputSize) - 1;
        // Reads until the buffer is full or the pipe ends: outputSize 5 keeps 4 bytes and a
        // terminator.
        while (used < room) {
            const std::size_t got = std::fread(output + used, 1, room - used, pipe);
            if (got == 0)
                break;
            used += got;
        }
        output[used] = '\0';
    }
    char discard[512];
    // The rest of the output is read and dropped, so the command is not left blocked on a full
    // pipe while pclose waits for it.
    while (std::fread(discard, 1, sizeof discard, pipe) > 0) {}
    ::pclose(pipe);
    // The result is 0 whatever the command's exit status was.
    return 0;
}

int USystem::CloseProgram(unsigned long pid)
{
    const pid_t child = static_cast<pid_t>(pid);
    if (child <= 0)
        return -1;
    int status = 0;
    // With WNOHANG, waitpid returns the pid of a child that has ended (and reaps it), 0 for one
    // still running, and -1 otherwise.
    const pid_t state = waitpid(child, &status, WNOHANG);
    if (state == child)
        return 0;  // it had ended already
    if (state != 0)
        return -1;  // not a child of ours: nothing to signal
    const int result = kill(child, SIGKILL);
    // After SIGKILL the child is waited for so it does not linger as a zombie; the result is
    // kill's own 0 or -1.
    if (result == 0)
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return result;
}

bool USystem::IsProgramRunning(unsigned long pid)
{
    const pid_t child = static_cast<pid_t>(pid);
    if (child <= 0)
        return false;
    int status = 0;
    // Only a running child of this process gives 0; an ended child is reaped by this call, so a
    // later call for it gives false as well.
    return waitpid(child, &status, WNOHANG) == 0;
}

// --- threads --------------------------------------------------------------------------------

USystem::OwnThreadVector::~OwnThreadVector()
{
    // Entries are swapped out under the lock and joined after it is released, because a running
    // helper takes the same mutex to record that it has finished.
    std::vector<std::unique_ptr<Entry>> left;
    {
        std::lock_guard<std::mutex> lock(mutex);
        left.swap(entries);
    }
    for (std::unique_ptr<Entry>& entry : left)
        if (entry != nullptr && entry->thread.joinable())
            entry->thread.join();
}

int USystem::CreateThread(int (*function)())
{
    using Entry = OwnThreadVector::Entry;
    if (function == nullptr)
        return 0;
    // Holding the lock across creation keeps the new thread from recording its id until its number
    // is returned, and adds the number and the slot together.
    std::lock_guard<std::mutex> lock(threads.mutex);
    auto entry = std::make_unique<Entry>();
    // `slot` points at the heap entry, whose address stays the same when the vector reallocates.
    Entry* slot = entry.get();
    const int index = static_cast<int>(threads.entries.size()) + 1;
    try {
        threads.entries.push_back(std::move(entry));
    } catch (...) {
        // 0 is the number that means no thread was started.
        return 0;
    }
    try {
        slot->thread = std::thread([function, slot] {
            {
                // Waits until the starter has let go of the list, so the id is in place before
                // the function can ask which thread it is.
                std::lock_guard<std::mutex> started(threads.mutex);
                slot->id = std::this_thread::get_id();
            }
            int status = 0;
            // The status is the function's return value, the status passed to ExitThread, or -1
            // for any other exception.
            try {
                status = function();
            } catch (const ThreadExit& exit) {
                status = exit.status;
            } catch (...) {
                status = -1;
            }
            // Status and finished flag are written under the mutex that GetThreadResult and
            // TerminateThread read them under.
            std::lock_guard<std::mutex> done(threads.mutex);
            slot->status = status;
            slot->finished = true;
        });
    } catch (...) {
        // The entry just pushed is still the last one, because the lock is held throughout.
        threads.entries.pop_back();
        return 0;
    }
    return index;
}

bool USystem::TerminateThread(int index)
{
    using Entry = OwnThreadVector::Entry;
    std::unique_ptr<Entry> finished;
    {
        std::lock_guard<std::mutex> lock(threads.mutex);
        if (index < 1 || static_cast<std::size_t>(index) > threads.entries.size())
            return false;
        std::unique_ptr<Entry>& entry = threads.entries[static_cast<std::size_t>(index) - 1];
        // A running thread is not stopped; only a finished thread is taken out of its slot and
        // joined outside the lock.
        if (entry == nullptr || !entry->finished)
            return false;
        finished = std::move(entry);
    }
    if (finished->thread.joinable())
        finished->thread.join();
    return true;
}

int USystem::GetThreadId()
{
    return CurrentThreadIndex();
}

bool USystem::ExitThread(int status)
{
    if (CurrentThreadIndex() == 0)
        return false;
    // The exception unwinds the helper to the catch in CreateThread's thread body, which records
    // `status`; false is returned only on a thread that is not a helper.
    throw ThreadExit{status};
}

bool USystem::GetThreadResult(int index, int* status)
{
    std::lock_guard<std::mutex> lock(threads.mutex);
    if (index < 1 || static_cast<std::size_t>(index) > threads.entries.size())
        return false;
    const std::unique_ptr<OwnThreadVector::Entry>& entry = threads.entries[static_cast<std::size_t>(index) - 1];
    if (entry == nullptr || !entry->finished)
        return false;
    // `status` may be null when the caller only asks whether the thread has finished.
    if (status != nullptr)
        *status = entry->status;
    return true;
}

// --- shared libraries -----------------------------------------------------------------------

void* USystem::OpenSharedLibrary(const char* path)
{
    // RTLD_NOW resolves every symbol when the library opens, so a missing symbol fails dlopen
    // instead of a later call; RTLD_LOCAL keeps the library's symbols from resolving references in
    // libraries opened later.
    return path != nullptr ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void* USystem::GetSharedFunctionAddress(void* library, const char* name)
{
    return library != nullptr && name != nullptr ? dlsym(library, name) : nullptr;
}

void USystem::CloseSharedLibrary(void* library)
{
    if (library != nullptr)
        dlclose(library);
}

// --- Base64 and hex -------------------------------------------------------------------------

int USystem::Base64ToByteArray(const char* text, int length, char* bytes)
{
    if (text == nullptr || bytes == nullptr)
        return 0;
    int count = 0, pending = 0;
    unsigned int bits = 0;
    // Reading stops at `length`, at a terminator, or at the first character outside the alphabet;
    // `bytes` needs room for 3 bytes for every 4 characters read.
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        const int value = Base64Value(text[i]);
        if (value < 0)
            break;  // "=" or a character outside the alphabet ends the text
        bits = (bits << 6) | static_cast<unsigned>(value);
        if (++pending == 4) {
            bytes[count++] = static_cast<char>((bits >> 16) & 0xFF);
            bytes[count++] = static_cast<char>((bits >> 8) & 0xFF);
            bytes[count++] = static_cast<char>(bits & 0xFF);
            pending = 0;
            bits = 0;
        }
    }
    // Leftover characters: 2 give one byte (low 4 bits dropped), 3 give two bytes (low 2 bits
    // dropped), and 1 gives none. For "TWE", bits is 79236, giving 77 and 97, the bytes "Ma".
    if (pending == 2) {
        bytes[count++] = static_cast<char>((bits >> 4) & 0xFF);
    } else if (pending == 3) {
        bytes[count++] = static_cast<char>((bits >> 10) & 0xFF);
        bytes[count++] = static_cast<char>((bits >> 2) & 0xFF);
    }
    return count;
}

int USystem::ByteArrayToBase64(const char* bytes, int length, char* text, bool noPadding)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text == nullptr)
        return 0;
    int out = 0;
    // Each group of up to 3 bytes becomes 4 characters, so with padding `text` needs 4 *
    // ceil(length / 3) + 1 bytes. The single byte 77 gives group 0x4D0000 and indices 19 and 16,
    // which makes "TQ==", or "TQ" with noPadding.
    for (int i = 0; bytes != nullptr && i < length; i += 3) {
        const int left = length - i;
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned b2 = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        text[out++] = alphabet[(group >> 18) & 0x3F];
        text[out++] = alphabet[(group >> 12) & 0x3F];
        if (left > 1)
            text[out++] = alphabet[(group >> 6) & 0x3F];
        else if (!noPadding)
            text[out++] = '=';
        if (left > 2)
            text[out++] = alphabet[group & 0x3F];
        else if (!noPadding)
            text[out++] = '=';
    }
    // A terminator is always written, so null or empty input gives an empty string; the count does
    // not include the terminator.
    text[out] = '\0';
    return out;
}

int USystem::HexTextToByteArray(const char* hex, int length, char* bytes)
{
    if (hex == nullptr || bytes == nullptr)
        return 0;
    int count = 0;
    // Only whole pairs: an odd last digit is not half a byte to read past the text for.
    for (int i = 0; i + 1 < length; i += 2) {
        const int high = HexValue(hex[i]);
        // A non-hex digit ends the conversion and keeps the bytes before it: "1Fz0" gives the
        // single byte 0x1F.
        if (high < 0)
            break;
        const int low = HexValue(hex[i + 1]);
        if (low < 0)
            break;
        bytes[count++] = static_cast<char>((high << 4) | low);
    }
    return count;
}

void USystem::ByteArrayToHexText(const char* bytes, int length, char* hex)
{
    // Upper-case digits, two per byte; `hex` needs 2 * length + 1 bytes.
    static const char digits[] = "0123456789ABCDEF";
    if (hex == nullptr)
        return;
    int out = 0;
    for (int i = 0; bytes != nullptr && i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        hex[out++] = digits[b >> 4];
        hex[out++] = digits[b & 0x0F];
    }
    hex[out] = '\0';
}

// --- web page -------------------------------------------------------------------------------

bool USystem::GetWebPageSource(const char* url, std::string& text)
{
    // `text` is cleared first, so every failure leaves it empty.
    text.clear();
    if (url == nullptr)
        return false;
    std::string address(url);
    if (address.rfind("https://", 0) == 0)
        return false;  // would need TLS, which this fetch does not speak
    if (address.rfind("http://", 0) == 0)
        address.erase(0, 7);

    const std::size_t slash = address.find('/');
    const std::string hostPart = address.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : address.substr(slash + 1);
    std::string host = hostPart, service = "http";
    const std::size_t colon = hostPart.rfind(':');
    // The port is split off only when there is exactly one colon: "host:8080/a/b" gives host
    // "host", service "8080" and path "a/b". An address with several colons is looked up whole,
    // with service "http".
    if (colon != std::string::npos && hostPart.find(':') == colon) {
        host = hostPart.substr(0, colon);
        service = hostPart.substr(colon + 1);
    }
    if (host.empty() || service.empty())
        return false;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &results) != 0 || results == nullptr)
        return false;
    int fd = -1;
    // Each resolved address is tried in turn until one connects.
    for (addrinfo* r = results; r != nullptr && fd < 0; r = r->ai_next) {
        fd = socket(r->ai_family, r->ai_socktype, r->ai_protocol);
        if (fd < 0)
            continue;
        // Sends and receives time out after 20 seconds, so a silent server ends the fetch with an
        // error instead of blocking it.
        timeval timeout{20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (connect(fd, r->ai_addr, r->ai_addrlen) != 0) {
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(results);
    if (fd < 0)
        return false;

    // HTTP/1.0 with Connection: close makes the server close the connection after the response,
    // and that close is how the end is found; the Host header keeps the port as written.
    const std::string request = "GET /" + path + " HTTP/1.0\r\nHost: " + hostPart + "\r\nConnection: close\r\n\r\n";
    bool ok = true;
    for (std::size_t sent = 0; ok && sent < request.size();) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; partial sends
        // continue and interrupted ones are retried.
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            ok = false;
    }
    std::string received;
    char chunk[10000];
    while (ok) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0)
            received.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            ok = false;  // a broken or timed-out exchange is no page
    }
    close(fd);
    // Only a complete exchange fills `text`, which receives the raw response with its status line
    // and headers.
    if (ok)
        text = std::move(received);
    return ok;
}

// --- names, files, versions -----------------------------------------------------------------

void USystem::GetComputerName(char* name)
{
    if (name == nullptr)
        return;
    char buffer[256] = {};
    // The buffer is zero-filled and gethostname is given one byte less, so the name is always
    // terminated; a failure gives an empty name.
    CopyName(gethostname(buffer, sizeof buffer - 1) == 0 ? buffer : "", name);
}

void USystem::GetUserName(char* name)
{
    if (name == nullptr)
        return;
    char buffer[256] = {};
    if (getlogin_r(buffer, sizeof buffer - 1) == 0 && buffer[0] != '\0') {
        CopyName(buffer, name);
        return;
    }
    // Without a controlling terminal there is no login: the account of the process is the user.
    passwd entry{};
    passwd* found = nullptr;
    char storage[1024];
    // When the storage is too small or the uid has no entry, the name is empty.
    if (getpwuid_r(geteuid(), &entry, storage, sizeof storage, &found) == 0 && found != nullptr)
        CopyName(found->pw_name, name);
    else
        CopyName("", name);
}

bool USystem::IsWritable(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    struct stat info {};
    // An existing path counts only if it is not a folder and this process may write to it.
    if (stat(path, &info) == 0)
        return !S_ISDIR(info.st_mode) && access(path, W_OK) == 0;
    // Any error other than a missing path gives false.
    if (errno != ENOENT)
        return false;
    std::string folder(path);
    const std::size_t slash = folder.rfind('/');
    // For a missing file the question becomes whether its folder allows new entries: "/tmp/x"
    // checks "/tmp", "/x" checks "/" and "x" checks ".".
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

void USystem::GetVersionText(const char* bundlePath, char* version)
{
    if (version == nullptr)
        return;
    // `version` is emptied first, so every failure leaves an empty text.
    version[0] = '\0';
    if (bundlePath == nullptr)
        return;
    // Reads the bundle's Contents/Info.plist whole and takes the text of the string element that
    // follows the CFBundleVersion key, allowing whitespace between them.
    std::ifstream in(std::string(bundlePath) + "/Contents/Info.plist", std::ios::binary);
    if (!in)
        return;
    const std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "<key>CFBundleVersion</key>";
    std::size_t at = plist.find(key);
    if (at == std::string::npos)
        return;
    at += key.size();
    while (at < plist.size() && std::isspace(static_cast<unsigned char>(plist[at])))
        ++at;
    const std::string open = "<string>", close = "</string>";
    if (plist.compare(at, open.size(), open) != 0)
        return;
    at += open.size();
    const std::size_t end = plist.find(close, at);
    if (end == std::string::npos)
        return;
    std::size_t length = end - at;
    // Longer versions are cut to VersionBufferSize - 1 characters plus the terminator.
    if (length > VersionBufferSize - 1)
        length = VersionBufferSize - 1;
    std::memcpy(version, plist.data() + at, length);
    version[length] = '\0';
}

std::string USystem::GetMD5Hash(const std::string& text)
{
    return Vx::md5(text);
}
