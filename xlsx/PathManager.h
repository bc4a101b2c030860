// The temporary folder of one workbook and the registry of the part files written into it.
//
// Every part is written as a file first and packed at the end; the registration order is
// the order of the package entries. The folder is made on first use with mkdtemp (unique,
// private to the user) below the first of TMPDIR, TMP, TEMP, TEMPDIR that is set, else
// /tmp, and ClearTemp removes it with everything in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Xlsx {

class XMLWriter;

class PathManager {
public:
    PathManager() = default;
    ~PathManager();
    PathManager(const PathManager&) = delete;
    PathManager& operator=(const PathManager&) = delete;

    // Full path of the part's file (folders on the way created), or "" when the temporary
    // folder cannot be made; the part is registered either way, so packing fails later.
    // A part name is "/" and then a name the archive takes (see zip/EntryNames.h; no
    // backslash): one that is not gives "", is not registered, and makes Failed true,
    // since its file would lie outside the folder, where ClearTemp would remove it.
    std::string RegisterFile(const std::string& partName);
    // Copies a picture file into the package as partName. False, with nothing registered,
    // when sourceFile is not a regular file that can be read (see OpenForReading) or
    // partName is refused (see RegisterFile); false, with the part registered, when the
    // copy fails.
    bool RegisterImage(const std::string& sourceFile, const std::string& partName);
    // A descriptor of the regular file at path, opened for reading without waiting on it;
    // -1 for anything else: a FIFO or a device would block the open or a read, or never end.
    static int OpenForReading(const std::string& path);
    // Creates every folder of the path up to its last separator; false only when a parent
    // is missing.
    bool MakeDirectory(const std::string& path);
    void ClearTemp();

    // Parts streamed while the caller fills them (the worksheets) take turns at holding
    // their file: the part about to be written keeps it open, the one written before is
    // suspended (file closed, buffer freed). So a workbook of any number of sheets holds one
    // such file and one buffer, and the open-files limit does not decide whether it saves.
    // A streamed part calls StreamingEnded before its writer goes.
    void Streaming(XMLWriter& writer)
    {
        if (m_Streaming != &writer)
            SwitchStreaming(writer);
    }
    void StreamingEnded(const XMLWriter& writer)
    {
        if (m_Streaming == &writer)
            m_Streaming = nullptr;
    }

    // "" until the first registration made the folder.
    const std::string& BasePath() const { return m_Base; }
    const std::vector<std::string>& Parts() const { return m_Parts; }
    const std::vector<std::string>& CreatedDirectories() const { return m_Created; }
    // The temporary folder could not be made, or a part name was refused.
    bool Failed() const { return m_Failed; }

    // Why a file of this workbook could not be written, in the system's terms: the errno of
    // the first failure noted (0: none), so that a failed save can say why. It is noted when
    // the failure happens; looking later (after the cleanup freed the space) finds nothing.
    // NoteError is for the temporary folder and its part files, NoteTargetError for the
    // package at its target; ErrorAtTarget tells which of the two the first one was.
    void NoteError(int error)
    {
        if (*m_FirstError == 0)
            *m_FirstError = error;
    }
    void NoteTargetError(int error)
    {
        if (*m_FirstError == 0 && error != 0) {
            *m_FirstError = error;
            m_ErrorAtTarget = true;
        }
    }
    int FirstError() const { return *m_FirstError; }
    bool ErrorAtTarget() const { return m_ErrorAtTarget; }
    // Where the writer of a part file notes its failure. Shared, so a writer that outlives
    // its path manager still has somewhere to write.
    std::shared_ptr<int> ErrorNote() const { return m_FirstError; }
    // A writer for the part's file (see RegisterFile) that notes its failures here.
    XMLWriter OpenPart(const std::string& partName);

    // Paths are UTF-8 whatever the process locale.
    static std::string PathEncode(const wchar_t* path);
    // The folder below which workbooks make their temporary folder.
    static std::string TempRoot();

private:
    bool EnsureBase();
    void SwitchStreaming(XMLWriter& writer);

    std::string m_Base;
    bool m_Failed = false;
    std::shared_ptr<int> m_FirstError = std::make_shared<int>(0);
    bool m_ErrorAtTarget = false;
    std::vector<std::string> m_Created;
    std::vector<std::string> m_Parts;
    XMLWriter* m_Streaming = nullptr;  // the streamed part's writer that holds its file
};

}  // namespace Xlsx
