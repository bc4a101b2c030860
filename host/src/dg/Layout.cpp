// Reading dialog layouts (resources/layouts/<id>.json); the format is described in
// docs/dialog-manager.md. A layout is checked whole before any window is opened from it, so a
// broken file shows up as one clear error instead of a half-built window.
#include "dg/Model.hpp"

#include <nlohmann/json.hpp>

namespace dg {

namespace {

struct KindEntry {
    const char* name;
    ItemKind    kind;
};

constexpr KindEntry kKinds[] = {
    {"button", ItemKind::Button},       {"iconbutton", ItemKind::IconButton},
    {"text", ItemKind::StaticText},     {"textedit", ItemKind::TextEdit},
    {"intedit", ItemKind::IntEdit},     {"realedit", ItemKind::RealEdit},
    {"checkbox", ItemKind::CheckBox},   {"radio", ItemKind::RadioButton},
    {"popup", ItemKind::PopUp},         {"list", ItemKind::ListBox},
    {"user", ItemKind::UserItem},       {"icon", ItemKind::Icon},
    {"group", ItemKind::GroupBox},      {"separator", ItemKind::Separator},
    {"treeview", ItemKind::TreeView},
};

bool ReadPair (const nlohmann::json& value, int& a, int& b)
{
    if (!value.is_array () || value.size () != 2 || !value[0].is_number_integer () || !value[1].is_number_integer ())
        return false;
    a = value[0].get<int> ();
    b = value[1].get<int> ();
    return true;
}

bool InShortRange (long long v)
{
    return v >= -32768 && v <= 32767;
}

}  // namespace

const char* KindName (ItemKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

std::optional<Layout> ParseLayout (const std::string& text, std::string& error)
{
    nlohmann::json doc = nlohmann::json::parse (text, nullptr, false);
    if (doc.is_discarded () || !doc.is_object ()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Layout layout;
    try {
        long long id = doc.at ("id").get<long long> ();
        if (!InShortRange (id) || id <= 0) {
            error = "layout id out of range";
            return std::nullopt;
        }
        layout.id = static_cast<short> (id);
        const std::string kind = doc.at ("kind").get<std::string> ();
        if (kind == "modal")
            layout.kind = WindowKind::Modal;
        else if (kind == "modeless")
            layout.kind = WindowKind::Modeless;
        else if (kind == "palette")
            layout.kind = WindowKind::Palette;
        else {
            error = "unknown window kind \"" + kind + "\"";
            return std::nullopt;
        }
        layout.title = doc.value ("title", std::string ());
        layout.flags = doc.value ("flags", 0);
        layout.growable = doc.value ("growable", true);
        if (doc.contains ("position") && !ReadPair (doc["position"], layout.x, layout.y)) {
            error = "position must be [x, y]";
            return std::nullopt;
        }
        if (!ReadPair (doc.at ("size"), layout.width, layout.height) || layout.width <= 0 || layout.height <= 0
            || layout.width > 32767 || layout.height > 32767) {
            error = "size must be [width, height] of positive numbers";
            return std::nullopt;
        }
        if (doc.contains ("minSize") && !ReadPair (doc["minSize"], layout.minWidth, layout.minHeight)) {
            error = "minSize must be [width, height]";
            return std::nullopt;
        }

        const nlohmann::json& items = doc.at ("items");
        if (!items.is_array ()) {
            error = "items must be an array";
            return std::nullopt;
        }
        for (const nlohmann::json& entry : items) {
            Item item;
            const long long number = entry.at ("item").get<long long> ();
            if (number != static_cast<long long> (layout.items.size ()) + 1) {
                error = "items must be numbered 1, 2, 3, ... in order (found " + std::to_string (number) + ")";
                return std::nullopt;
            }
            item.number = static_cast<short> (number);
            const std::string type = entry.at ("type").get<std::string> ();
            bool known = false;
            for (const KindEntry& k : kKinds)
                if (type == k.name) {
                    item.kind = k.kind;
                    known = true;
                }
            if (!known) {
                error = "item " + std::to_string (number) + ": unknown type \"" + type + "\"";
                return std::nullopt;
            }
            const nlohmann::json& rect = entry.at ("rect");
            if (!rect.is_array () || rect.size () != 4) {
                error = "item " + std::to_string (number) + ": rect must be [left, top, width, height]";
                return std::nullopt;
            }
            item.rect = {rect[0].get<int> (), rect[1].get<int> (), rect[2].get<int> (), rect[3].get<int> ()};
            if (item.rect.width < 0 || item.rect.height < 0 || !InShortRange (item.rect.left) || !InShortRange (item.rect.top)
                || !InShortRange (item.rect.left + item.rect.width) || !InShortRange (item.rect.top + item.rect.height)) {
                error = "item " + std::to_string (number) + ": rect out of range";
                return std::nullopt;
            }
            item.text = entry.value ("text", std::string ());
            item.enabled = entry.value ("enabled", true);
            item.visible = entry.value ("visible", true);
            item.fontType = static_cast<short> (entry.value ("font", 0));
            if (entry.contains ("icon"))
                item.icon.id = static_cast<short> (entry["icon"].get<int> ());
            if (entry.contains ("value")) {
                item.realValue = entry["value"].get<double> ();
                item.longValue = static_cast<long long> (item.realValue);
            }
            if (item.kind == ItemKind::PopUp && entry.contains ("entries")) {
                for (const nlohmann::json& text : entry["entries"]) {
                    PopUpEntry popupEntry;
                    popupEntry.text = text.get<std::string> ();
                    popupEntry.separator = popupEntry.text == "-";
                    item.popup.push_back (popupEntry);
                }
                item.popupSelected = item.popup.empty () ? 0 : 1;
            }
            if (item.kind == ItemKind::ListBox) {
                item.list.rowHeight = static_cast<short> (entry.value ("rowHeight", 20));
                item.list.headerHeight = static_cast<short> (entry.value ("headerHeight", 20));
                item.list.multiSelect = entry.value ("multiSelect", false);
                if (item.list.rowHeight <= 0 || item.list.headerHeight < 0) {
                    error = "item " + std::to_string (number) + ": row height must be positive";
                    return std::nullopt;
                }
            }
            if (entry.contains ("background")) {
                const nlohmann::json& bg = entry["background"];
                if (!bg.is_array () || bg.size () != 3) {
                    error = "item " + std::to_string (number) + ": background must be [r, g, b]";
                    return std::nullopt;
                }
                item.background = {bg[0].get<unsigned short> (), bg[1].get<unsigned short> (), bg[2].get<unsigned short> ()};
            }
            layout.items.push_back (std::move (item));
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what ();
        return std::nullopt;
    }
    return layout;
}

}  // namespace dg
