// The host's file-type tree: its own groups and image types, then what add-ons describe.
#include "FTM/FileTypeManager.hpp"

namespace FTM::Detail {

std::deque<Node>& Registry()
{
    static std::deque<Node> nodes = [] {
        std::deque<Node> host;
        host.push_back(Node{HostManager, true, UnknownType, "All Types", FileType()});  // RootGroup
        host.push_back(Node{HostManager, true, RootGroup, "All Files", FileType()});    // UnknownGroup
        host.push_back(Node{HostManager, false, RootGroup, GS::UniString(),
                            FileType("JPEG Image", "jpg", 0, 0, 0, nullptr, "image/jpeg")});
        host.push_back(Node{HostManager, false, RootGroup, GS::UniString(),
                            FileType("PNG Image", "png", 0, 0, 0, nullptr, "image/png")});
        return host;
    }();
    return nodes;
}

}  // namespace FTM::Detail
