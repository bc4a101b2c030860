/*
 * Reads a whole regular file through a std::streambuf whose underflow fills a 1 MiB buffer from a
 * descriptor. Folders, pipes, devices and files above a size limit are refused, both when the file
 * is opened and while it is read. Each failure is kept in `problem` as a phrase with no subject,
 * such as "is a folder, not a file", and a refused open leaves fd at -1. ReadAll drains the stream
 * into a string, while TooLarge, LineAndColumn and ParserProblem build message text.
 */
#include "InputFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace Host {

namespace {

// Large enough that reading costs a few system calls per megabyte, small enough to be nothing
// beside the project read from it.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

}  // namespace

std::string InputFile::TooLarge(std::uint64_t limit)
{
    constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
    // Whole GiB are named in GiB and anything else in MiB, rounded down: 2 GiB gives "2 GiB", 1536
    // MiB gives "1536 MiB", and 1.5 MiB gives "1 MiB".
    if (limit % (MiB << 10) == 0)
        return "is larger than " + std::to_string(limit / (MiB << 10)) + " GiB, more than such a file can be";
    return "is larger than " + std::to_string(limit / MiB) + " MiB, more than such a file can be";
}

std::string InputFile::LineAndColumn(std::string_view text, std::size_t offset)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string InputFile::ParserProblem(const std::string& message, bool atNul)
{
    // For "[x] parse error at 3: unexpected end of input" with atNul set, the steps give "[x]
    // parse error at 3: unexpected NUL byte", then "parse error at 3: unexpected NUL byte", then
    // "unexpected NUL byte".
    std::string problem = message;
    static constexpr std::string_view end = "unexpected end of input";
    if (const std::size_t found = problem.find(end); atNul && found != std::string::npos)
        problem.replace(found, end.size(), "unexpected NUL byte");
    auto tag = problem.find("] ");
    if (tag != std::string::npos)
        problem = problem.substr(tag + 2);
    // Only a message that, after the tag is dropped, starts with "parse error" loses everything
    // through its first ": ".
    if (problem.rfind("parse error", 0) == 0) {
        auto colon = problem.find(": ");
        if (colon != std::string::npos)
            problem = problem.substr(colon + 2);
    }
    return problem;
}

InputFile::InputFile(const std::filesystem::path& path, std::uint64_t limit) : limit(limit)
{
    // Without O_NONBLOCK, opening a pipe nobody writes to would wait for ever before the check
    // below could refuse it.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // openFailed tells a file that could not be opened apart from one that opened but was
        // refused below.
        openFailed = true;
        problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return;
    }
    struct stat st {};
    // fstat on the open descriptor checks the very object that will be read, not whatever the path
    // names later.
    if (::fstat(fd, &st) != 0)
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (S_ISDIR(st.st_mode))
        problem = "is a folder, not a file";
    else if (!S_ISREG(st.st_mode))
        problem = "is not a regular file (a pipe, a device or a socket cannot be read as one)";
    else if (static_cast<std::uint64_t>(st.st_size) > limit)
        problem = TooLarge(limit);
    if (!problem.empty()) {
        ::close(fd);
        fd = -1;
        return;
    }
    // size serves only ReadAll's reserve; once the checks pass, the descriptor goes back to
    // blocking reads.
    size = static_cast<std::uint64_t>(st.st_size);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile()
{
    if (fd >= 0)
        ::close(fd);
}

InputFile::int_type InputFile::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (fd < 0)
        return traits_type::eof();
    // The chunk just used is counted before the window is cleared, so after a failed read the next
    // call adds zero instead of counting that chunk twice.
    before += static_cast<std::uint64_t>(egptr() - eback());
    setg(nullptr, nullptr, nullptr);
    // The buffer is allocated on the first read only, so a refused or unread file costs none.
    if (buffer.empty())
        buffer.resize(ChunkBytes);
    ssize_t got = 0;
    do
        got = ::read(fd, buffer.data(), buffer.size());
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        return traits_type::eof();
    }
    // A file that grows while it is read is held to the same limit as one that was large from
    // the start.
    if (before + static_cast<std::uint64_t>(got) > limit) {
        // With a 1 MiB limit, a file that held 1 MiB at open and then gained a byte passes the
        // first read (before reaches 1 MiB) and is refused when the next read returns 1.
        problem = TooLarge(limit);
        return traits_type::eof();
    }
    if (got == 0)
        return traits_type::eof();
    // The window covers only the bytes read, so a short last chunk ends the stream at the file's
    // true end.
    setg(buffer.data(), buffer.data(), buffer.data() + got);
    return traits_type::to_int_type(*gptr());
}

bool InputFile::ReadAll(std::string& contents)
{
    if (fd < 0)
        return false;
    try {
        contents.clear();
        // Reserving the size seen at open avoids regrowing; a file that grew still appends past
        // it, up to the limit.
        contents.reserve(static_cast<std::size_t>(size));
        char chunk[1 << 16];
        for (;;) {
            // underflow gives end of file both at the real end and after a problem, so the loop
            // cannot tell them apart and the result below comes from Failed().
            std::streamsize got = sgetn(chunk, sizeof chunk);
            if (got <= 0)
                break;
            contents.append(chunk, static_cast<std::size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        problem = "cannot be read: not enough memory for it";
        // Assigning a fresh string releases the memory already taken, which clear() would keep.
        contents = std::string();
        return false;
    }
    return !Failed();
}

}  // namespace Host
