// The object-state file operations: JSON and XML files, and the choice of the JSON file.
#include "ObjectStateProcessor.hpp"

#include "DG/FileDialog.hpp"
#include "FTM/FileTypeManager.hpp"
#include "GSXML/ObjectStateXML.hpp"
#include "JSON/ObjectStateJSON.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Extensions::Utilities {

namespace {

// The host's answer for "nothing to do": no file chosen, or nothing to write.
constexpr GSErrCode NothingToDo = -7003;

struct Remembered {
    IO::Location folder;
    IO::Location file;
};

// The function-local static keeps the last choice for the whole process and shares it with every
// caller of GetJSONFileLoc.
Remembered& LastChoice()
{
    static Remembered remembered;
    return remembered;
}

IO::Location StartFolder()
{
    if (!LastChoice().folder.IsEmpty())
        return LastChoice().folder;
    // Falls back to HOME, and to the root folder when HOME is unset.
    const char* home = std::getenv("HOME");
    return IO::Location(home != nullptr ? home : "/");
}

// Written to a temporary file beside the target and renamed over it, so that a failed write
// never leaves half a file where a good one was.
GSErrCode WriteFile(const IO::Location& loc, const std::string& bytes)
{
    const std::string& path = loc.ToPath();
    // The process id in the name keeps two processes writing the same target from sharing one
    // temporary file.
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return ErrIO;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // close flushes, so a late failure such as a full disk shows only here, and the stream is
        // checked again.
        if (!out) {
            std::remove(temporary.c_str());
            return ErrIO;
        }
    }
    // On POSIX, rename replaces an existing target in one step, so readers see either the old file
    // or the new one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return ErrIO;
    }
    return NoError;
}

GSErrCode ReadFile(const IO::Location& loc, std::string& bytes)
{
    // An empty location counts as no file chosen and gives NothingToDo rather than an I/O error.
    if (loc.IsEmpty())
        return NothingToDo;
    std::ifstream in(loc.ToPath(), std::ios::binary);
    if (!in)
        return ErrIO;
    std::ostringstream content;
    content << in.rdbuf();
    // Only a hard read error counts here; an empty file yields empty bytes and NoError.
    if (in.bad())
        return ErrIO;
    bytes = content.str();
    return NoError;
}

}  // namespace

GSErrCode GetJSONFileLoc(IO::Location& loc, bool ask, bool save, const GS::UniString& typeName,
                         const GS::UniString& extension)
{
    // Example: the first call with ask false has no remembered file and falls through to the
    // dialog; later calls with ask false reuse that file silently.
    if (!ask && !LastChoice().file.IsEmpty()) {
        loc = LastChoice().file;
        return NoError;
    }
    // Empty arguments fall back to the defaults, so an empty extension never yields a name ending
    // in a bare dot.
    GS::UniString suffix = extension.IsEmpty() ? GS::UniString("json") : extension;
    GS::UniString kind = typeName.IsEmpty() ? GS::UniString("JSON Files") : typeName;
    // Static, so one manager lives for the process and serves every dialog.
    static FTM::FileTypeManager fileTypes("ObjectStateProcessor");
    DG::FileDialog dialog(save ? DG::FileDialog::Save : DG::FileDialog::OpenFile);
    dialog.SetTitle(kind);
    dialog.SelectFilter(dialog.AddFilter(fileTypes.SearchForType(FTM::FileType(kind, suffix), FTM::RootGroup)));
    IO::Location start = StartFolder();
    // A save dialog opens on a suggested name, for example ObjectState.json in the last folder
    // used.
    if (save)
        start.AppendToLocal("ObjectState." + suffix);
    dialog.SelectFile(start);
    if (!dialog.Invoke() || dialog.GetSelectionCount() == 0)
        return NothingToDo;

    IO::Location chosen = dialog.GetSelectedFile(0);
    if (chosen.IsEmpty())
        return NothingToDo;
    // A name typed without its extension gets it, as the file-type filter would add it.
    if (save && !chosen.GetLastLocalName().Contains(u'.')) {
        IO::Location folder = chosen;
        folder.DeleteLastLocalName();
        GS::UniString name = chosen.GetLastLocalName() + "." + suffix;
        chosen = folder;
        chosen.AppendToLocal(name);
    }
    // Both the file and its folder are remembered, so the next dialog starts beside it.
    LastChoice().file = chosen;
    LastChoice().folder = chosen;
    LastChoice().folder.DeleteLastLocalName();
    loc = chosen;
    return NoError;
}

GSErrCode WriteObjectStateToJSONFile(const GS::ObjectState& objectState, bool ask)
{
    IO::Location loc;
    // Any failure of the choice, cancel included, is reported as NothingToDo rather than its own
    // code.
    if (GetJSONFileLoc(loc, ask, true) != NoError || loc.IsEmpty())
        return NothingToDo;
    return WriteObjectStateToJSONFile(objectState, loc);
}

GSErrCode WriteObjectStateToJSONFile(const GS::ObjectState& objectState, const IO::Location& loc)
{
    // An empty object state writes nothing, so an existing file stays untouched.
    if (loc.IsEmpty() || objectState.IsEmpty())
        return NothingToDo;
    return WriteFile(loc, JSON::CreateFromObjectState(objectState, true).ToUtf8());
}

GSErrCode ReadObjectStateFromJSONFile(GS::ObjectState& objectState)
{
    IO::Location loc;
    // Reading always asks, so the remembered file is never read without the dialog.
    if (GSErrCode err = GetJSONFileLoc(loc, true, false); err != NoError)
        return err;
    std::string bytes;
    if (GSErrCode err = ReadFile(loc, bytes); err != NoError)
        return err;
    return JSON::ConvertToObjectState(bytes.data(), bytes.size(), objectState);
}

GSErrCode WriteObjectStateToXMLFile(const GS::ObjectState& objectState, const IO::Location& loc, const GS::String& root)
{
    if (loc.IsEmpty() || objectState.IsEmpty())
        return NothingToDo;
    return WriteFile(loc, GSXML::CreateFromObjectState(objectState, root).ToUtf8());
}

GSErrCode ReadObjectStateFromXMLFile(IO::Location loc, const GS::String& root, GS::ObjectState& objectState)
{
    std::string bytes;
    if (GSErrCode err = ReadFile(loc, bytes); err != NoError)
        return err;
    // root is handed to the converter as in the XML write, alongside the bytes read.
    return GSXML::ConvertToObjectState(bytes.data(), bytes.size(), root, objectState);
}

}  // namespace Extensions::Utilities
