// A handler that records every message of a test window and answers through a function.
#pragma once

#include "DG.h"
#include "DialogDriverTest.hpp"
#include "ResourceLoader.hpp"

#include <functional>
#include <string>
#include <vector>

struct Recorder {
    struct Message {
        short message = 0, item = 0, row = 0, tab = 0;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> log;
    std::function<short(short message, short dialId, short item, DGMessageData data)> answer;
    short dialId = 0;

    static short Handler(short message, short dialId, short item, DGUserData userData, DGMessageData data)
    {
        Recorder* self = reinterpret_cast<Recorder*>(userData);
        self->dialId = dialId;
        Message m{message, item, 0, 0};
        const bool listData = message == DG_MSG_CLICK || message == DG_MSG_CHANGE || message == DG_MSG_DOUBLECLICK;
        if (listData && data != 0) {
            const DGListMsgData* list = reinterpret_cast<const DGListMsgData*>(data);
            m.row = list->row;
            m.tab = list->tabField;
        }
        self->log.push_back(m);
        return self->answer ? self->answer(message, dialId, item, data) : 0;
    }

    DGUserData Data() { return reinterpret_cast<DGUserData>(this); }
    // The messages other than the given codes, e.g. without init and close.
    std::vector<short> Codes() const
    {
        std::vector<short> codes;
        for (const Message& m : log)
            codes.push_back(m.message);
        return codes;
    }
};

// The test layouts of this folder, loaded as one resource module.
inline GSResModule TestModule()
{
    static const GSResModule module =
        HostDriver::LoadResourceFolder(ZELVANA_SOURCE_DIR "/tests/host/dg/resources", "dg-test");
    return module;
}

// The add-on's own resources, read from the source tree.
inline GSResModule AddOnModule()
{
    static const GSResModule module =
        HostDriver::LoadResourceFolder(ZELVANA_SOURCE_DIR "/resources", "zelvana-resources");
    return module;
}
