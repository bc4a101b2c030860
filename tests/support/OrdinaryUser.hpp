// Part of a test run as an ordinary user. The superuser may write anywhere, so a test of what
// a refused permission does runs that part in a child process that gave the privilege up first;
// otherwise it would pass or skip as root (as CI runs) without ever seeing the refusal.
#pragma once

#include "ProgramRunner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace zelvana_test {

// Whom the child becomes: "nobody", who owns nothing of the system's.
inline constexpr uid_t OrdinaryUser = 65534;
inline constexpr gid_t OrdinaryGroup = 65534;

// The exit status of a child that could not give the privilege up.
inline constexpr int PrivilegeKept = 125;

// Makes `path` and everything in it the ordinary user's, so the child may work there as the
// owner (a test's own scratch folder, not anything else). Run as an ordinary user, the test
// owns them already and nothing changes.
inline void GiveToOrdinaryUser(const std::filesystem::path& path)
{
    if (::geteuid() != 0)
        return;
    std::error_code ec;
    ::lchown(path.c_str(), OrdinaryUser, OrdinaryGroup);
    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ::lchown(it->path().c_str(), OrdinaryUser, OrdinaryGroup);
}

// Runs `work` in a forked child which, when the test runs as the superuser, first becomes the
// ordinary user (groups too, so no group of root's still lets it through). Gives the child's
// exit status, which is what `work` returned (PrivilegeKept when the privilege could not be
// given up, -1 when the child did not end by exiting), and what the child wrote to its output
// and error. `work` runs in the child: a GoogleTest assertion there would reach nobody, so it
// tells its findings by what it returns and prints.
inline CommandResult RunAsOrdinaryUser(const std::function<int()>& work)
{
    // Nothing buffered before the fork may be written twice.
    std::fflush(nullptr);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(OrdinaryGroup) != 0 || ::setuid(OrdinaryUser) != 0)) {
            std::fprintf(stderr, "cannot become the ordinary user: %s\n", std::strerror(errno));
            std::fflush(nullptr);
            ::_exit(PrivilegeKept);
        }
        const int status = work();
        std::fflush(nullptr);
        // No exit handlers: they belong to the test process and ran (or will run) there.
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    return detail::Collect(pipeEnds[0], child);
}

}  // namespace zelvana_test
