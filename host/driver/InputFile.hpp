// A file the user names as input (a model, a result file), opened with the checks every such
// file needs before a byte of it is trusted: it is a regular file (a pipe, a device such as
// /dev/zero or a folder would never end or never start) and it is no larger than the limit the
// caller documents, so that reading it can neither run until memory is gone nor hang.
#pragma once

#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

class InputFile : public std::streambuf {
public:
    // Opens `path`; on any fault Problem() says what is wrong (to follow "<file>: ") and the
    // file reads as empty.
    InputFile(const std::filesystem::path& path, std::uint64_t limit);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Problem() const { return problem; }
    // The file could not be opened at all (missing, no permission): callers word that their way.
    bool OpenFailed() const { return openFailed; }
    std::uint64_t Size() const { return size; }
    // Bytes handed out so far.
    std::uint64_t Consumed() const { return before + static_cast<std::uint64_t>(gptr() - eback()); }
    // True when reading stopped on an error (Problem() says which) rather than at the end.
    bool Failed() const { return !problem.empty(); }

    // The whole file, or false with Problem() set (also when memory runs out).
    bool ReadAll(std::string& contents);

    // "is larger than 2 GiB, ...", for the messages of callers that check sizes themselves.
    static std::string TooLarge(std::uint64_t limit);
    // "line L, column C" (from 1) of a byte of `text`, for messages about a place in a file.
    static std::string LineAndColumn(std::string_view text, std::size_t offset);
    // The problem alone of the JSON parser's message ("[json.exception...] parse error at line 2,
    // column 12: syntax error ..." gives "syntax error ..."): the place is the caller's to spell
    // out, in the words of its other messages. The parser takes a NUL byte for the end of the
    // text: `atNul` (the place holds one) names the byte instead of an end the file does not have.
    static std::string ParserProblem(const std::string& message, bool atNul = false);

protected:
    int_type underflow() override;

private:
    int fd = -1;
    std::uint64_t limit = 0;
    std::uint64_t size = 0;
    std::uint64_t before = 0;  // bytes read into earlier buffers
    std::vector<char> buffer;
    std::string problem;
    bool openFailed = false;
};

}  // namespace Host
