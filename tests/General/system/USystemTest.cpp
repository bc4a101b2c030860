// The operating-system helpers: programs started without a shell through one replaceable
// starter, processes, helper threads, Base64 and hex, a plain-HTTP fetch from a loopback server,
// names, writability, bundle versions and shared libraries.
#include "USystem.hpp"

#include "ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, removed with all it holds when the tests end.
fs::path TempDir()
{
    // Function-local static: the folder is made on the first call only and then shared by every
    // test, so a test that needs a clean name, as the marker test does, removes that name itself
    // first.
    static const zelvana_test::ScratchFolder scratch("zelvana-sys");
    return scratch.folder;
}

// Replaces the starter for one scope and records what it was asked to start.
struct RecordingStarter {
    // One argv per start request, kept in call order, so each test checks a request by its
    // position.
    std::vector<std::vector<std::string>> calls;
    // Returned as the starter's result for every request; a test sets it to false to see failure
    // reach the caller.
    bool answer = true;
    // The starter that was in force before construction; the destructor puts it back, so later
    // tests start real programs again.
    USystem::ProgramStarter previous;

    RecordingStarter()
    {
        // The lambda captures this, so the object must outlive every start made while it is
        // installed; the destructor's restore closes that window.
        previous = USystem::SetProgramStarter([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return answer;
        });
    }
    ~RecordingStarter() { USystem::SetProgramStarter(previous); }
};

// Polls up to 500 times, 10 ms apart, which is about five seconds. It returns true as soon as the
// condition holds and false only after all tries have failed.
bool WaitFor(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

// Each of the four entry points must hand its argument to the starter as one argv element after
// the opener, with no quoting or splitting. Quotes, $( ), backticks, ; and ~ must all arrive byte
// for byte.
TEST(System, HostilePathsReachTheOpenerIntactAsOneArgument)
{
    RecordingStarter starter;
    const std::string hostile = "/tmp/My \"Report\" $(touch pwned) `id`; rm -rf ~ 'x'.xlsx";
    EXPECT_TRUE(USystem::RunProgram(hostile.c_str()));
    EXPECT_TRUE(USystem::OpenPDF(hostile.c_str()));
    EXPECT_TRUE(USystem::OpenURL("https://example.invalid/a?b=1&c=$(id)"));
    EXPECT_TRUE(USystem::PlaySoundFile(L"/tmp/K\u00f6ln \u266b.wav"));
    // Exactly four recorded calls means each entry point made one start request.
    ASSERT_EQ(starter.calls.size(), 4u);
    const std::string opener = USystem::DefaultOpener();
    EXPECT_EQ(starter.calls[0], (std::vector<std::string>{opener, hostile}));
    EXPECT_EQ(starter.calls[1], (std::vector<std::string>{opener, hostile}));
    EXPECT_EQ(starter.calls[2], (std::vector<std::string>{opener, "https://example.invalid/a?b=1&c=$(id)"}));
    // The wide path reaches the starter converted to UTF-8 bytes.
    EXPECT_EQ(starter.calls[3], (std::vector<std::string>{opener, "/tmp/K\xC3\xB6ln \xE2\x99\xAB.wav"}));

    // What the opener would read as an option, and nothing at all, are refused unstarted.
    EXPECT_FALSE(USystem::RunProgram("--help"));
    EXPECT_FALSE(USystem::OpenURL(""));
    EXPECT_FALSE(USystem::OpenURL(nullptr));
    // The count is still four, so the refused inputs never reached the starter at all.
    EXPECT_EQ(starter.calls.size(), 4u);

    // A starter that fails is reported, not hidden.
    starter.answer = false;
    // The recording lambda now returns false, and OpenURL passes that result on to its caller.
    EXPECT_FALSE(USystem::OpenURL("https://example.invalid"));
}

TEST(System, TheSystemStarterUsesNoShell)
{
    const fs::path marker = TempDir() / "marker";
    fs::remove(marker);
    // The argument holds two command substitutions that would each create the marker if any shell
    // expanded them.
    const std::string argument = "a b $(touch " + marker.string() + ") `touch " + marker.string() + "` ;\"'";
    // The child compares its one argument with the expected text, byte for byte.
    EXPECT_TRUE(USystem::StartProgram({"sh", "-c", "test \"$1\" = \"$2\"", "sh", argument, argument}));
    // The sh -c script only quotes $1 and $2, so their contents are never expanded. A missing
    // marker shows that nothing in the argument ran.
    EXPECT_FALSE(fs::exists(marker));
    // The result follows the child's exit status, not just whether it could be started: false
    // exits non-zero.
    EXPECT_FALSE(USystem::StartProgram({"false"}));
    EXPECT_FALSE(USystem::StartProgram({"zelvana-no-such-program"}));
    EXPECT_FALSE(USystem::StartProgram({}));
}

// The size passed to Execute counts the terminator. With size 5 the output "0123456789" keeps four
// characters, and the NUL goes at index 4.
TEST(System, ExecuteKeepsItsOutputInsideTheBuffer)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(USystem::Execute("printf 0123456789", buffer, 5, true), 0);
    EXPECT_STREQ(buffer, "0123");
    EXPECT_EQ(buffer[5], '#');  // nothing past the given size
    EXPECT_EQ(USystem::Execute("printf ab", buffer, sizeof buffer, true), 0);
    EXPECT_STREQ(buffer, "ab");
    // An empty command is rejected with -1 rather than run.
    EXPECT_EQ(USystem::Execute("", buffer, sizeof buffer, true), -1);
}

TEST(System, ChildProcessesAreWatchedAndEnded)
{
    const fs::path script = TempDir() / "sleeper";
    // The script sleeps 30 s, so it is still alive when the test checks and then ends it.
    std::ofstream(script) << "#!/bin/sh\nsleep 30\n";
    // permissions() replaces all mode bits, which leaves the script readable, writable and
    // executable by the owner only.
    fs::permissions(script, fs::perms::owner_all);
    // With false as the last argument, Execute returns the child's pid without waiting and
    // captures no output, so the buffer may be null with size 0.
    const long pid = USystem::Execute(script.c_str(), nullptr, 0, false);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(USystem::IsProgramRunning(static_cast<unsigned long>(pid)));
    // Once CloseProgram returns 0, the same pid reads as not running, so the child has ended by
    // the time the call returns.
    EXPECT_EQ(USystem::CloseProgram(static_cast<unsigned long>(pid)), 0);
    EXPECT_FALSE(USystem::IsProgramRunning(static_cast<unsigned long>(pid)));

    // Not a child of this process: nothing is signalled.
    EXPECT_EQ(USystem::CloseProgram(1), -1);
    // pid 1 is running, yet it reads as not running here: only children of this process are
    // reported.
    EXPECT_FALSE(USystem::IsProgramRunning(1));
    // A program that cannot be started gives -1 instead of a pid.
    EXPECT_EQ(USystem::Execute("/no/such/program", nullptr, 0, false), -1);
}

namespace {
// Written by ReturnSeven on its helper thread and read by the test thread, hence atomic.
std::atomic<int> seenIndex{0};
// Gate that WaitForRelease polls every millisecond; the test sets it to let that helper finish.
std::atomic<bool> release{false};
int ReturnSeven()
{
    // Inside a helper, GetThreadId gives that helper's index, which the test compares with what
    // CreateThread returned.
    seenIndex = USystem::GetThreadId();
    return 7;
}
int ExitEarly()
{
    // ExitThread ends the helper with status 3, so the return of 99 is never reached; the test
    // expects 3.
    USystem::ExitThread(3);
    return 99;
}
int WaitForRelease()
{
    while (!release)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
}  // namespace

// Helper life cycle: CreateThread gives a positive index. GetThreadResult stays false until the
// helper has finished, then stores its status. TerminateThread succeeds only on a finished helper
// and forgets its index.
TEST(System, HelperThreadsReportWhatTheyDid)
{
    const int first = USystem::CreateThread(ReturnSeven);
    ASSERT_GT(first, 0);
    int status = 0;
    // GetThreadResult answers false while the helper still runs, so the test polls instead of
    // reading once.
    ASSERT_TRUE(WaitFor([&] { return USystem::GetThreadResult(first, &status); }));
    EXPECT_EQ(status, 7);
    EXPECT_EQ(seenIndex, first);
    EXPECT_TRUE(USystem::TerminateThread(first));
    EXPECT_FALSE(USystem::TerminateThread(first));  // forgotten already

    const int second = USystem::CreateThread(ExitEarly);
    ASSERT_TRUE(WaitFor([&] { return USystem::GetThreadResult(second, &status); }));
    EXPECT_EQ(status, 3);
    EXPECT_TRUE(USystem::TerminateThread(second));

    const int running = USystem::CreateThread(WaitForRelease);
    // The helper is still blocked on release, so it cannot be ended, and it stays known for the
    // later result read.
    EXPECT_FALSE(USystem::TerminateThread(running));  // cannot be ended from outside
    release = true;
    // A null status pointer is accepted when only completion matters.
    ASSERT_TRUE(WaitFor([&] { return USystem::GetThreadResult(running, nullptr); }));
    EXPECT_TRUE(USystem::TerminateThread(running));

    // The test's own thread is no helper and reads as index 0.
    EXPECT_EQ(USystem::GetThreadId(), 0);
    EXPECT_FALSE(USystem::ExitThread(1));  // refused here: the process goes on
    // A null function is refused with 0, which can never be a real index because indexes start
    // above 0.
    EXPECT_EQ(USystem::CreateThread(nullptr), 0);
    EXPECT_FALSE(USystem::TerminateThread(0));
    // Index 0 and an index never handed out are both refused.
    EXPECT_FALSE(USystem::TerminateThread(1000));
}

// For each vector the padded encoding must match exactly and return its length. The unpadded form
// drops the trailing '='. The decoder must accept both forms.
TEST(System, Base64FollowsRFC4648)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\x00", 3), "+/8A"},
    };
    for (const auto& [bytes, encoded] : vectors) {
        // 32 bytes hold the longest encoding, 8 characters, plus the terminator that
        // std::string(text) relies on.
        char text[32];
        EXPECT_EQ(USystem::ByteArrayToBase64(bytes.data(), static_cast<int>(bytes.size()), text, false),
                  static_cast<int>(encoded.size()));
        EXPECT_EQ(std::string(text), encoded);
        std::string unpadded = encoded;
        // Cuts the trailing '=' characters: "Zg==" has its last other character at index 1, so
        // erase(2) leaves "Zg". For "" the result is npos, npos + 1 wraps to 0, and nothing is
        // erased.
        unpadded.erase(unpadded.find_last_not_of('=') + 1);
        USystem::ByteArrayToBase64(bytes.data(), static_cast<int>(bytes.size()), text, true);
        EXPECT_EQ(std::string(text), unpadded);

        char decoded[32];
        // The decoded bytes carry no terminator, so the returned count sets the string length.
        const int n = USystem::Base64ToByteArray(encoded.c_str(), static_cast<int>(encoded.size()), decoded);
        EXPECT_EQ(std::string(decoded, static_cast<std::size_t>(n)), bytes);
        const int m = USystem::Base64ToByteArray(unpadded.c_str(), static_cast<int>(unpadded.size()), decoded);
        EXPECT_EQ(std::string(decoded, static_cast<std::size_t>(m)), bytes);
    }
    char decoded[32];
    EXPECT_EQ(USystem::Base64ToByteArray("Zm8=Zm9v", 8, decoded), 2);  // stops at "="
    // A leading '=' stops decoding at once, so no bytes come out.
    EXPECT_EQ(USystem::Base64ToByteArray("=Zm9v", 5, decoded), 0);
    EXPECT_EQ(USystem::Base64ToByteArray("Zm9v*Zm9v", 9, decoded), 3);  // stops outside the alphabet
    EXPECT_EQ(USystem::Base64ToByteArray("Zm9vYmFy", 4, decoded), 3);   // only `length` characters
    // One character carries only six bits, less than a byte, so the result is 0.
    EXPECT_EQ(USystem::Base64ToByteArray("Z", 1, decoded), 0);
}

TEST(System, HexTextReadsWholePairsOnly)
{
    struct Case {
        const char* hex;
        int length;
        std::string bytes;
    };
    // Digits may be upper or lower case. Decoding takes pairs only and stops at the first pair
    // that is not hex: "abc" gives one byte and drops the c, and "12zz34" stops at zz before 34.
    const Case cases[] = {
        {"0aFF10", 6, std::string("\x0A\xFF\x10", 3)},
        {"0aFF10", 5, std::string("\x0A\xFF", 2)},  // the odd digit is not half a byte
        {"abc", 3, "\xAB"},
        {"12zz34", 6, "\x12"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        char bytes[8];
        const int n = USystem::HexTextToByteArray(c.hex, c.length, bytes);
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), c.bytes) << c.hex << " " << c.length;
    }
    char hex[16];
    // Output uses upper-case digits, two per byte, and is terminated: three bytes need 6
    // characters and a NUL in the 16-byte buffer.
    USystem::ByteArrayToHexText("\x00\x7F\xAB", 3, hex);
    EXPECT_STREQ(hex, "007FAB");
}

namespace {

// One HTTP exchange on a loopback port: records the request and answers `response`.
struct LoopbackServer {
    // -1 until socket() succeeds; the destructor shuts it down and closes it.
    int listener = -1;
    // The port the kernel chose, read back after binding to port 0.
    int port = 0;
    // Filled by the worker before it sends the response; the test reads it only after the fetch
    // has returned.
    std::string request;
    std::thread worker;

    explicit LoopbackServer(std::string response)
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so runs side by side cannot collide on a fixed
        // number.
        address.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        // Backlog 1: the server takes a single exchange.
        listen(listener, 1);
        // The response is captured by value, so the worker keeps its own copy after the
        // constructor returns.
        worker = std::thread([this, response] {
            // If the destructor shuts the listener before any client connects, accept fails and
            // the worker returns without answering.
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0)
                return;
            char chunk[512];
            // Reads until the blank line that ends the headers; a request body is not read. A
            // closed or failed receive ends the loop early.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                request.append(chunk, static_cast<std::size_t>(n));
            }
            // MSG_NOSIGNAL turns a send to a client that has already gone into an error instead of
            // a SIGPIPE that would end the test process.
            send(client, response.data(), response.size(), MSG_NOSIGNAL);
            // The response has no Content-Length, so closing the connection is what marks the end
            // of the body.
            close(client);
        });
    }
    ~LoopbackServer()
    {
        // On Linux, shutdown wakes an accept that is still blocked, so join cannot hang when no
        // client ever connected.
        shutdown(listener, SHUT_RDWR);
        worker.join();
        close(listener);
    }
};

}  // namespace

TEST(System, WebPagesComeOverPlainHttpOnly)
{
    const std::string body(25000, 'x');  // more than one receive chunk
    LoopbackServer server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body);
    const std::string host = "127.0.0.1:" + std::to_string(server.port);
    // Starting from "stale" shows that the call replaces the text instead of appending to it.
    std::string text = "stale";
    ASSERT_TRUE(USystem::GetWebPageSource(("http://" + host + "/some/page?q=1").c_str(), text));
    // rfind at position 0 is a prefix test: the result holds the status line and headers, not just
    // the body.
    EXPECT_EQ(text.rfind("HTTP/1.0 200 OK", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
    // The request keeps the path and query, names the host with its port, asks for HTTP/1.0 and
    // closes the connection afterwards.
    EXPECT_EQ(server.request, "GET /some/page?q=1 HTTP/1.0\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");

    // HTTPS would need TLS: refused without a connection.
    text = "stale";
    // Failure also clears the output, as the empty check below shows.
    EXPECT_FALSE(USystem::GetWebPageSource(("https://" + host + "/").c_str(), text));
    EXPECT_TRUE(text.empty());
}

TEST(System, UnreachablePagesAreFailures)
{
    // A port that was free a moment ago: nothing listens there.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);
    // Closing the probe frees the port it was given, so a connection there is most likely refused.
    close(probe);

    std::string text = "stale";
    EXPECT_FALSE(USystem::GetWebPageSource(("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), text));
    EXPECT_TRUE(text.empty());
    // A URL with an empty host fails as well.
    EXPECT_FALSE(USystem::GetWebPageSource("http:///path", text));
    EXPECT_FALSE(USystem::GetWebPageSource(nullptr, text));
}

TEST(System, NamesWritabilityAndVersions)
{
    // The buffer must be at least NameBufferSize bytes for both name calls.
    char name[USystem::NameBufferSize];
    USystem::GetComputerName(name);
    char expected[256] = {};
    // The buffer is zeroed and given one byte less than its size, so the host name stays
    // terminated even if it is cut short.
    gethostname(expected, sizeof expected - 1);
    EXPECT_STREQ(name, expected);
    USystem::GetUserName(name);
    EXPECT_GT(std::strlen(name), 0u);

    const fs::path dir = TempDir();
    const fs::path file = dir / "writable.txt";
    std::ofstream(file) << "x";
    // An existing file and a new name in an existing folder both count as writable; a missing
    // folder or an empty path does not.
    EXPECT_TRUE(USystem::IsWritable(file.c_str()));
    EXPECT_TRUE(USystem::IsWritable((dir / "new.txt").c_str()));
    EXPECT_FALSE(USystem::IsWritable((dir / "no-folder" / "new.txt").c_str()));
    EXPECT_FALSE(USystem::IsWritable(dir.c_str()));  // a folder is no file to write
    EXPECT_FALSE(USystem::IsWritable(""));

    // GetVersionText reads the CFBundleVersion string from Contents/Info.plist inside the bundle
    // folder.
    const fs::path bundle = dir / "Some.bundle";
    fs::create_directories(bundle / "Contents");
    struct Case {
        std::string plist, expected;
    };
    // The cases are a value on the line after its key, a value too long for the buffer that is cut
    // to VersionBufferSize - 1 characters, and a plist with no CFBundleVersion key, which gives
    // "".
    const Case cases[] = {
        {"<plist><dict><key>CFBundleName</key><string>Z</string><key>CFBundleVersion</key>\n  "
         "<string>27.1.0</string></dict></plist>",
         "27.1.0"},
        {"<plist><dict><key>CFBundleVersion</key><string>" + std::string(60, '9') + "</string></dict></plist>",
         std::string(USystem::VersionBufferSize - 1, '9')},
        {"<plist><dict><key>CFBundleShortVersionString</key><string>1</string></dict></plist>", ""},
    };
    for (const Case& c : cases) {
        std::ofstream(bundle / "Contents" / "Info.plist") << c.plist;
        // The buffer is 8 bytes longer than needed and filled with '#', so a missing terminator or
        // an overlong write would show up in the compared string.
        char version[USystem::VersionBufferSize + 8];
        std::memset(version, '#', sizeof version);
        USystem::GetVersionText(bundle.c_str(), version);
        EXPECT_EQ(std::string(version), c.expected);
    }
    // A bundle with no plist clears the old text instead of leaving it.
    char version[USystem::VersionBufferSize] = "old";
    USystem::GetVersionText((dir / "missing.bundle").c_str(), version);
    EXPECT_STREQ(version, "");
}

TEST(System, SharedLibrariesAndDigests)
{
    // libm.so.6 is the glibc math library, which any Linux process can load.
    void* library = USystem::OpenSharedLibrary("libm.so.6");
    ASSERT_NE(library, nullptr);
    // The symbol's address is cast to cos's real signature before the call.
    auto cosine = reinterpret_cast<double (*)(double)>(USystem::GetSharedFunctionAddress(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(USystem::GetSharedFunctionAddress(library, "zelvana_no_such_symbol"), nullptr);
    USystem::CloseSharedLibrary(library);
    EXPECT_EQ(USystem::OpenSharedLibrary("/no/such/library.so"), nullptr);
    // A null handle is accepted: the lookup gives null and closing does nothing.
    EXPECT_EQ(USystem::GetSharedFunctionAddress(nullptr, "cos"), nullptr);
    USystem::CloseSharedLibrary(nullptr);

    // The digest is 32 lower-case hex characters; the expected values are the standard MD5 results
    // for "abc" and the empty string.
    EXPECT_EQ(USystem::GetMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(USystem::GetMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
}

// In the child, $$ is the shell's own pid, so /proc/$$/fd/0 resolves that shell's standard input.
// The test passes only if that input is /dev/null, which needs Linux's /proc.
TEST(System, StartedProgramsReadNothingOfOurs)
{
    // Its standard input is the null device, whatever ours is: a handler that would wait for
    // input ends instead of hanging the caller.
    EXPECT_TRUE(USystem::StartProgram({"sh", "-c", "test \"$(readlink /proc/$$/fd/0)\" = /dev/null"}));
}
