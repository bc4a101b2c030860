// Which entry names an archive takes. A name is where an extractor puts the entry, so a
// name is refused when any reader would put it somewhere other than the one place inside
// its folder that the name says:
//   - a leading "/" or a drive ("C:"), which reach outside the extraction folder;
//   - a ".." segment, which climbs out of it, and "." or empty segments ("a/./b",
//     "a//b"), which make two different names land on one file;
//   - bytes that are not UTF-8 (the name is marked UTF-8 when it is not plain ASCII, so a
//     reader decodes it as such), and control characters (C0, DEL and C1), which readers
//     drop or replace;
//   - a name already in the archive, a file where the archive has a folder of that name
//     (explicit, or implied by a longer name) and a folder or longer name under a file.
// Names are checked as stored: backslashes already made "/", a folder's slash appended.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace ZipEntryNames {

// True when name is a relative path of non-empty segments other than "." and "..",
// valid UTF-8 without control characters, ending in "/" exactly when it names a folder (a
// file named "a/" would be taken for a folder and its data lost).
bool IsPortable(std::string_view name, bool folder);

// True when a byte of name is not ASCII: readers then need the UTF-8 flag to decode it.
bool NeedsUtf8Flag(std::string_view name);

// The names an archive already holds, to refuse a second entry in any one place.
class Registry {
public:
    // True when an entry of this name (a folder when it ends in "/") may join the archive.
    bool Accepts(std::string_view name) const;
    // Takes a name that Accepts allowed and that is now in the archive.
    void Add(std::string_view name);

private:
    std::unordered_set<std::string> files_;
    // Every folder as its path without the trailing "/": the folder entries and the
    // folders that the longer names pass through.
    std::unordered_set<std::string> folders_;
    std::unordered_set<std::string> folderEntries_;
};

}  // namespace ZipEntryNames
