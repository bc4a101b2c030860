// USystem: operating-system helpers: opening a web address or a document with the system's
// default handler, processes, a small registry of helper threads, shared libraries, Base64 and
// hex text, host and user names, bundle versions, sound files, a plain-HTTP page fetch and an
// MD5 text digest.
//
// Programs are always started with an argument vector, never through a shell, so no character
// of a path or an address can turn into a command. Every start goes through one starter, which
// tests replace (SetProgramStarter).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class USystem {
public:
    // Starts argv[0] (looked up on PATH) with the arguments argv[1], ...; true when it ran and
    // reported success.
    using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;

    // Replaces the starter; an empty function restores the system's. Returns the one replaced.
    static ProgramStarter SetProgramStarter(ProgramStarter starter);
    // The system's starter: spawns the program without a shell and waits for it to exit.
    static bool StartProgram(const std::vector<std::string>& argv);
    // The command that hands a document or address to its default application ("xdg-open" on
    // Linux, "open" on macOS).
    static const char* DefaultOpener();

    // Opens a web address with the default browser; false when it could not be handed over
    // (also for an empty address or one that would read as an option).
    static bool OpenURL(const char* url);
    // Opens a document (the written report) with its default application.
    static bool RunProgram(const char* path);
    static bool OpenPDF(const char* path);

    // With `wait`: runs `command` (a shell command line of the caller's) and writes at most
    // outputSize - 1 bytes of its output and a terminator into `output`; 0 on success, -1 when
    // it could not run. Without `wait`: starts the program named by `command` (no arguments)
    // and returns its process id, -1 when it could not be started.
    static long Execute(const char* command, char* output, long outputSize, bool wait, bool = false);
    // Ends a child process started by Execute: 0 when it has ended (or was ended now), -1 when
    // the id is no child of this process (nothing is signalled then).
    static int CloseProgram(unsigned long pid);
    // True while the child process runs.
    static bool IsProgramRunning(unsigned long pid);

    // Runs `function` on a new thread; its 1-based index, 0 when no thread could be started.
    static int CreateThread(int (*function)());
    // Forgets a finished thread (joining it): true. A thread cannot be ended from outside, so
    // for one still running, or an unknown index, nothing happens and the result is false.
    static bool TerminateThread(int index);
    // The calling thread's index, 0 when it was not started by CreateThread.
    static int GetThreadId();
    // Ends the calling thread when CreateThread started it (does not return then); anywhere else
    // it refuses and returns false: it never ends the process.
    static bool ExitThread(int status);
    // Whether thread `index` has finished, and the value it ended with.
    static bool GetThreadResult(int index, int* status);

    static void* OpenSharedLibrary(const char* path);
    static void* GetSharedFunctionAddress(void* library, const char* name);
    static void CloseSharedLibrary(void* library);

    // Standard Base64 (RFC 4648). Decoding stops at "=", at the first character outside the
    // alphabet or after `length` characters; returns the byte count. Encoding writes the text
    // and a terminator; returns the text length.
    static int Base64ToByteArray(const char* text, int length, char* bytes);
    static int ByteArrayToBase64(const char* bytes, int length, char* text, bool noPadding);
    // One byte from every complete pair of hexadecimal digits of the first `length` characters;
    // stops at a pair that is not hexadecimal. Returns the byte count.
    static int HexTextToByteArray(const char* hex, int length, char* bytes);
    // Two upper-case digits a byte, then a terminator.
    static void ByteArrayToHexText(const char* bytes, int length, char* hex);

    // Fetches a page over plain HTTP ("http://host[:port]/path", or "host/path"); the whole
    // response, status line and headers included. False with `text` empty when the address
    // cannot be reached, the exchange fails, or the address asks for HTTPS (no TLS here).
    static bool GetWebPageSource(const char* url, std::string& text);

    // The host name and the login name, terminated, in buffers of NameBufferSize bytes; empty
    // when unknown.
    static constexpr int NameBufferSize = 150;
    static void GetComputerName(char* name);
    static void GetUserName(char* name);
    // Whether the file can be written: an existing file writable by this process, or a new one
    // in a writable folder.
    static bool IsWritable(const char* path);
    // The "CFBundleVersion" of the bundle (its Contents/Info.plist) into a buffer of
    // VersionBufferSize bytes; empty when there is none.
    static constexpr int VersionBufferSize = 40;
    static void GetVersionText(const char* bundlePath, char* version);
    // Plays a sound file with the system's default handler.
    static bool PlaySoundFile(const char* path);
    static bool PlaySoundFile(const wchar_t* path);

    // The 32-character lower-case MD5 digest of the text.
    static std::string GetMD5Hash(const std::string& text);

    // The helper threads: owned, addressed by 1-based index; a forgotten slot stays empty.
    class OwnThreadVector {
    public:
        struct Entry {
            std::thread thread;
            std::thread::id id;
            bool finished = false;
            int status = 0;
        };
        OwnThreadVector() = default;
        OwnThreadVector(const OwnThreadVector&) = delete;
        OwnThreadVector& operator=(const OwnThreadVector&) = delete;
        // Waits for the threads still running: none may outlive the code it runs.
        ~OwnThreadVector();

        std::mutex mutex;
        std::vector<std::unique_ptr<Entry>> entries;
    };
    static OwnThreadVector threads;
};
