// A small dialog class on the dialog base, run by the headless dialog manager, and the test
// layouts and string lists of this folder.
#pragma once

#include "CDialogBase.hpp"
#include "DG.h"
#include "DialogDriverTest.hpp"
#include "ResourceLoader.hpp"

#include <functional>
#include <vector>

inline GSResModule ToolkitTestModule()
{
    static const GSResModule module =
        HostDriver::LoadResourceFolder(ZELVANA_SOURCE_DIR "/tests/General/dialog/resources", "toolkit-test");
    return module;
}

enum TestLayout : short { ModalLayout = 200, PaletteLayout = 201, ModelessLayout = 202, ItemsLayout = 203 };

inline constexpr char TestPaletteGuid[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

// Records every message; clicks on item 1 and 2 close with their item number, as the add-on's
// dialogs do. `onMessage` may answer instead.
class TestDialog : public CDialogBase {
public:
    struct Message {
        short message = 0, dialId = 0, item = 0;
        bool operator==(const Message&) const = default;
    };

    explicit TestDialog(short layoutId, const char* guid = nullptr)
    {
        dialogId = layoutId;
        if (guid != nullptr)
            paletteGuid = APIGuidFromString(guid);
        SetResModule(ToolkitTestModule(), 0);
    }
    // As the add-on's classes do, the derived object closes its window while it is complete.
    ~TestDialog() override
    {
        if (closeInDestructor)
            Close();
    }

    short DialogHandler(short message, short dialId, short item, long long msgData) override
    {
        log.push_back({message, dialId, item});
        if (message == DG_MSG_INIT)
            idAtInit = GetDialogID();
        if (onMessage)
            return onMessage(message, dialId, item, msgData);
        if (message == DG_MSG_CLICK && (item == DG_OK || item == DG_CANCEL))
            return item;
        return 0;
    }

    std::vector<short> Codes() const
    {
        std::vector<short> codes;
        for (const Message& m : log)
            codes.push_back(m.message);
        return codes;
    }

    void SetId(short id) { dialogId = id; }
    void SetGuid(const API_Guid& guid) { paletteGuid = guid; }

    std::vector<Message> log;
    std::function<short(short, short, short, long long)> onMessage;
    short idAtInit = 0;
    bool closeInDestructor = true;
};
