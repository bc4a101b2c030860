#include "Interruption.hpp"

#include <csignal>
#include <cstdlib>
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

void OnStop(int signal)
{
    if (writing == 0) {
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
    startLimitKnown = ::getrlimit(RLIMIT_FSIZE, &startLimit) == 0;
    std::signal(SIGXFSZ, SIG_IGN);
    for (int signal : StopSignals) {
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
