// Files that appear complete or not at all: the data goes into a new file beside the target,
// created exclusively under a random name nobody else uses, and is renamed onto the target
// only once it is written and flushed. A planted link or a concurrent writer can neither
// redirect the data nor mix two writes into one file, and a failed or interrupted write
// leaves the earlier file as it was.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Host::SiblingFile {

// How a replacement ended: done, or the step that failed and the system's error number.
struct Outcome {
    enum Step { Done, Opening, Writing, Replacing };
    Step step = Done;
    int error = 0;

    explicit operator bool() const { return step == Done; }
    // The system's words for the error.
    std::string Reason() const;
};

// Sends the content into the open file; false when it could not all be made or written.
// An exception it throws removes the new file and passes on.
using Writer = std::function<bool(std::FILE*)>;
// Asked just before the rename, the moment the file changes; true keeps the earlier file
// (the program is being stopped) and ends in Writing with EINTR.
using StopCheck = std::function<bool()>;

// Writes the target as described above. A target that exists and is not a regular file (a
// device, a pipe) cannot be replaced by a rename and is written in place. A link at the target
// stays a link: the file it leads to is replaced, or made when nothing is there yet and its
// folder exists; a link that leads nowhere a file can be made (a missing folder, a loop, a
// closed descriptor's link in /proc) fails at Opening with the reason. A file that is replaced keeps
// its permissions; one its owner made read-only is refused, as opening it for writing would be.
Outcome Replace(const std::filesystem::path& target, const Writer& write, const StopCheck& stop = {});
Outcome Replace(const std::filesystem::path& target, std::string_view data, const StopCheck& stop = {});

}  // namespace Host::SiblingFile
