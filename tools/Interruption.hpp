// What the command does when the user, a reader or a limit stops it (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE, SIGXFSZ).
//
// While nothing is being written the signal takes its usual course at once. While a file is
// being written, stopping half-way would leave a temporary file or folder behind, so the
// signal is held: every further write to a file fails from then on (the file size limit is
// lowered to nothing), the writer in progress gives up and removes what it made, and the
// command then ends as the signal would have ended it. SIGXFSZ is ignored, so that a file
// size limit makes the write fail cleanly instead of killing the program mid-way.
#pragma once

#include <string>

namespace Zelvana::Cli::Interruption {

// Installs the handlers, except for a signal ignored already (as nohup ignores SIGHUP);
// call once, early.
void Install();

// Marks a stretch in which files are written (the guard ends it).
class WritingFiles {
public:
    WritingFiles();
    ~WritingFiles();
    WritingFiles(const WritingFiles&) = delete;
    WritingFiles& operator=(const WritingFiles&) = delete;
};

// What stays written, as the end of the line "zelvana: stopped by <signal>" (for instance
// "; the report was written to ..."), told by a signal that ends the program at once, between
// writes: the files are there and the user would not learn of them otherwise. Empty, the
// line is not written.
void SetClosingNote(const std::string& note);

// The signal held during writing, 0 when none came.
int Pending();

// Gives back the file size limit a stop took away, once the writers are done, so that the
// closing message reaches a standard error that is a file.
void AllowWritesAgain();

// Ends the program as the held signal does (its default action), for the caller's parent
// to see the conventional status.
[[noreturn]] void EndAsSignalled(int signal);

}  // namespace Zelvana::Cli::Interruption
