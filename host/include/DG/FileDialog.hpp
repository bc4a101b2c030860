// DG::FileDialog: the host's file chooser. The stand-in takes its answer from the driver's
// queue (DialogDriver::QueueFile / QueueFileCancel); with nothing queued the user cancels.
#pragma once

#include "FTM/FileTypeManager.hpp"
#include "GS/UniString.hpp"
#include "IO/Location.hpp"

#include <vector>

namespace DG {

class FileDialog {
public:
    enum Type : short { OpenFile = 1, OpenMultiFile = 2, OpenFolder = 3, Save = 4 };

    explicit FileDialog(Type type, bool preview = false) : type(type), preview(preview) {}

    void SetTitle(const GS::UniString& text) { title = text; }
    const GS::UniString& GetTitle() const { return title; }
    Type GetType() const { return type; }
    void EnablePreview(bool on) { preview = on; }
    bool IsPreviewEnabled() const { return preview; }

    // The file the dialog starts with (a save dialog proposes its name).
    void SelectFile(const IO::Location& location, bool select = true)
    {
        if (select)
            initialFile = location;
    }
    const IO::Location& GetInitialFile() const { return initialFile; }

    // Filters are ids of the host's file-type manager: a type, the types under a type, or the
    // types and groups under a group. They are kept, in order, for the driver to inspect; an id
    // that names nothing is a violation when the dialog is shown. Each returns its 1-based
    // position, which is what SelectFilter takes (0: none selected).
    unsigned AddFilter(FTM::TypeID typeId, UInt32 flags = 0)
    {
        return AddFilterEntry(Filter{typeId, flags, Filter::Single});
    }
    unsigned AddFilterTypeChildren(FTM::TypeID typeId, UInt32 flags = 0)
    {
        return AddFilterEntry(Filter{typeId, flags, Filter::TypeChildren});
    }
    unsigned AddFilterGroupChildren(FTM::GroupID groupId, UInt32 flags = 0)
    {
        return AddFilterEntry(Filter{groupId, flags, Filter::GroupChildren});
    }
    void SelectFilter(unsigned position) { selectedFilter = position; }

    struct Filter {
        FTM::TypeID id;
        UInt32 flags;
        enum Kind { Single, TypeChildren, GroupChildren } kind;
    };
    const std::vector<Filter>& GetFilters() const { return filters; }
    unsigned GetSelectedFilter() const { return selectedFilter; }

    // Shows the dialog; true when the user chose a file.
    bool Invoke();

    unsigned GetSelectionCount() const { return static_cast<unsigned>(selected.size()); }
    const IO::Location& GetSelectedFile(unsigned index) const;

private:
    unsigned AddFilterEntry(const Filter& filter)
    {
        filters.push_back(filter);
        return static_cast<unsigned>(filters.size());
    }

    Type type;
    bool preview;
    GS::UniString title;
    IO::Location initialFile;
    std::vector<Filter> filters;
    unsigned selectedFilter = 0;
    std::vector<IO::Location> selected;
};

}  // namespace DG
