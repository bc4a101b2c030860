// A file size limit for the scope: every write beyond a few bytes fails, as on a full disk.
// SIGXFSZ is ignored meanwhile, so the writer sees the failure instead of the process ending.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace zelvana_test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes = 64)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tight = saved;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        previous = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

}  // namespace zelvana_test
