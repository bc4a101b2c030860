#include "Interruption.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace Zelvana::Cli::Interruption {

namespace {

volatile std::sig_atomic_t writing = 0;
volatile std::sig_atomic_t pending = 0;
// The file size limit as the program was started with it; a stop lowers it.
struct rlimit startLimit {};
bool startLimitKnown = false;

// A reader that went away (SIGPIPE: `zelvana ... -o /dev/stdout | head`) stops the program as
// the others do; ending at once would leave the writer's temporary folder behind.
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The closing note as the handler reads it: each note set is kept until the process is gone
// (never destroyed, as a stop may come while the program ends) and published by one pointer,
// so the handler never sees half of a change nor freed memory.
struct Note {
    std::string text;
};
std::atomic<const Note*> closingNote{nullptr};
// The signals' descriptions, taken while it is safe to (strsignal may not run in a handler),
// in storage that no destructor takes away.
char signalNames[std::size(StopSignals)][64];

void WriteAll(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TellClosingNote(int signal)
{
    const Note* note = closingNote.load();
    if (note == nullptr || note->text.empty())
        return;
    for (std::size_t i = 0; i < std::size(StopSignals); ++i)
        if (StopSignals[i] == signal) {
            const int savedErrno = errno;
            WriteAll("zelvana: stopped by ", sizeof "zelvana: stopped by " - 1);
            WriteAll(signalNames[i], std::strlen(signalNames[i]));
            WriteAll(note->text.data(), note->text.size());
            WriteAll("\n", 1);
            errno = savedErrno;
        }
}

void OnStop(int signal)
{
    if (writing == 0) {
        TellClosingNote(signal);
        EndAsSignalled(signal);
    }
    if (pending == 0)
        pending = signal;
    // From here on every write to a file fails, so the writer at work stops at its next
    // write and cleans up after itself as after any failed write.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
}

}  // namespace

void Install()
{
    for (std::size_t i = 0; i < std::size(StopSignals); ++i) {
        std::strncpy(signalNames[i], ::strsignal(StopSignals[i]), sizeof signalNames[i] - 1);
        signalNames[i][sizeof signalNames[i] - 1] = '\0';
    }
    startLimitKnown = ::getrlimit(RLIMIT_FSIZE, &startLimit) == 0;
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : StopSignals) {
        // A signal ignored when the program starts stays ignored: nohup ignores SIGHUP so the
        // run outlives the terminal, a script's background job ignores SIGINT.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnStop;
        sigemptyset(&action.sa_mask);
        for (int other : StopSignals)
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

WritingFiles::WritingFiles()
{
    writing = 1;
}

WritingFiles::~WritingFiles()
{
    writing = 0;
}

void SetClosingNote(const std::string& note)
{
    static auto* const notes = new std::vector<std::unique_ptr<Note>>();
    notes->push_back(std::make_unique<Note>(Note{note}));
    closingNote.store(notes->back().get());
}

int Pending()
{
    return pending;
}

void AllowWritesAgain()
{
    if (startLimitKnown)
        ::setrlimit(RLIMIT_FSIZE, &startLimit);
}

void EndAsSignalled(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // the default action of these signals ends the program; not reached
}

}  // namespace Zelvana::Cli::Interruption
