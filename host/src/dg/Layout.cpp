// Reading dialog layouts (resources/layouts/<id>.json); the format is described in
// docs/dialog-manager.md. A layout is checked whole before any window is opened from it, so a
// broken file shows up as one clear error instead of a half-built window.
#include "dg/Model.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace dg {

namespace {

// Pairs a layout file's "type" string with its item kind. kKinds is the single table for both
// directions, used by KindName and by the item parser.
struct KindEntry {
    const char* name;
    ItemKind kind;
};

constexpr KindEntry kKinds[] = {
    {"button", ItemKind::Button},     {"iconbutton", ItemKind::IconButton}, {"text", ItemKind::StaticText},
    {"textedit", ItemKind::TextEdit}, {"intedit", ItemKind::IntEdit},       {"realedit", ItemKind::RealEdit},
    {"checkbox", ItemKind::CheckBox}, {"radio", ItemKind::RadioButton},     {"popup", ItemKind::PopUp},
    {"list", ItemKind::ListBox},      {"user", ItemKind::UserItem},         {"icon", ItemKind::Icon},
    {"group", ItemKind::GroupBox},    {"separator", ItemKind::Separator},   {"treeview", ItemKind::TreeView},
};

// The range of a 16-bit short, the width in which dialog coordinates are kept.
bool InShortRange(long long v)
{
    return v >= -32768 && v <= 32767;
}

// A whole number within [low, high]; anything else (a fraction, a text, a number beyond the
// range) is refused rather than cut into some other number.
bool ReadInt(const nlohmann::json& value, long long low, long long high, int& out)
{
    // An unsigned value is compared with high before it is converted, because a value above the
    // largest long long would otherwise wrap to a negative number. Floating values such as 3.0
    // fall to the last branch and are refused.
    long long v = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(high))
            return false;
        v = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        v = value.get<long long>();
    } else {
        return false;
    }
    if (v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

// Exactly two whole numbers, each fitting a short; used for position, size and minSize.
bool ReadPair(const nlohmann::json& value, int& a, int& b)
{
    return value.is_array() && value.size() == 2 && ReadInt(value[0], -32768, 32767, a) &&
           ReadInt(value[1], -32768, 32767, b);
}

}  // namespace

// Linear search of kKinds. Returns "?" for a kind the table does not list.
const char* KindName(ItemKind kind)
{
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "?";
}

std::optional<Layout> ParseLayout(const std::string& text, std::string& error)
{
    // Passing false makes a syntax error return a discarded value instead of throwing, so
    // malformed text ends in the "not a JSON object" branch.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Layout layout;
    // at() throws when a key is missing and get<>() throws on a wrong type, for example "kind": 5.
    // The catch at the end turns either into the error text.
    try {
        int id = 0;
        if (!ReadInt(doc.at("id"), 1, 32767, id)) {
            error = "layout id out of range";
            return std::nullopt;
        }
        layout.id = static_cast<short>(id);
        const std::string kind = doc.at("kind").get<std::string>();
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
        // value() supplies the default only when the key is absent. A key of the wrong type throws
        // and ends in the catch.
        layout.title = doc.value("title", std::string());
        layout.flags = doc.value("flags", 0);
        layout.growable = doc.value("growable", true);
        if (doc.contains("position") && !ReadPair(doc["position"], layout.x, layout.y)) {
            error = "position must be [x, y]";
            return std::nullopt;
        }
        // Example: size [0, 100] passes ReadPair but fails the width check.
        if (!ReadPair(doc.at("size"), layout.width, layout.height) || layout.width <= 0 || layout.height <= 0 ||
            layout.width > 32767 || layout.height > 32767) {
            error = "size must be [width, height] of positive numbers";
            return std::nullopt;
        }
        if (doc.contains("minSize") && !ReadPair(doc["minSize"], layout.minWidth, layout.minHeight)) {
            error = "minSize must be [width, height]";
            return std::nullopt;
        }

        const nlohmann::json& items = doc.at("items");
        if (!items.is_array()) {
            error = "items must be an array";
            return std::nullopt;
        }
        for (const nlohmann::json& entry : items) {
            Item item;
            int number = 0;
            // An item's number must equal its position, so the third entry must say 3. This lets
            // item n be found at items[n-1] later on.
            if (!ReadInt(entry.at("item"), 1, 32767, number) || number != static_cast<int>(layout.items.size()) + 1) {
                error = "items must be numbered 1, 2, 3, ... in order (found " + entry.at("item").dump() + ")";
                return std::nullopt;
            }
            item.number = static_cast<short>(number);
            const std::string type = entry.at("type").get<std::string>();
            bool known = false;
            // The loop does not stop at a match; the names in kKinds all differ, so at most one
            // entry matches.
            for (const KindEntry& k : kKinds)
                if (type == k.name) {
                    item.kind = k.kind;
                    known = true;
                }
            if (!known) {
                error = "item " + std::to_string(number) + ": unknown type \"" + type + "\"";
                return std::nullopt;
            }
            const nlohmann::json& rect = entry.at("rect");
            if (!rect.is_array() || rect.size() != 4) {
                error = "item " + std::to_string(number) + ": rect must be [left, top, width, height]";
                return std::nullopt;
            }
            // Width and height may be 0 but not negative, and the right and bottom edges must
            // still fit a short. Example: left 30000 with width 3000 gives 33000 and is refused.
            if (!ReadInt(rect[0], -32768, 32767, item.rect.left) || !ReadInt(rect[1], -32768, 32767, item.rect.top) ||
                !ReadInt(rect[2], 0, 32767, item.rect.width) || !ReadInt(rect[3], 0, 32767, item.rect.height) ||
                !InShortRange(item.rect.left + item.rect.width) || !InShortRange(item.rect.top + item.rect.height)) {
                error = "item " + std::to_string(number) + ": rect out of range";
                return std::nullopt;
            }
            item.text = entry.value("text", std::string());
            item.enabled = entry.value("enabled", true);
            item.visible = entry.value("visible", true);
            int font = 0, icon = 0;
            if (entry.contains("font") && !ReadInt(entry["font"], -32768, 32767, font)) {
                error = "item " + std::to_string(number) + ": font must be a font kind";
                return std::nullopt;
            }
            // Without a "font" key the font type stays 0.
            item.fontType = static_cast<short>(font);
            if (entry.contains("icon")) {
                if (!ReadInt(entry["icon"], 1, 32767, icon)) {
                    error = "item " + std::to_string(number) + ": icon must be an icon id from 1 to 32767";
                    return std::nullopt;
                }
                item.icon.id = static_cast<short>(icon);
            }
            // Integers also pass is_number and are read as doubles. The 1e15 bound lies well
            // inside the long long range, so WholePart never has to clamp here.
            if (entry.contains("value")) {
                const nlohmann::json& value = entry["value"];
                // Within the range a value edit or a check box can hold.
                if (!value.is_number() || !std::isfinite(value.get<double>()) ||
                    std::fabs(value.get<double>()) > 1e15) {
                    error = "item " + std::to_string(number) + ": value must be a number";
                    return std::nullopt;
                }
                item.realValue = value.get<double>();
                item.longValue = WholePart(item.realValue);
            }
            if (item.kind == ItemKind::PopUp && entry.contains("entries")) {
                // Each entry must be a string, or get throws. "-" marks a separator. The first
                // entry (index 1) starts selected, or 0 is stored when there are no entries.
                for (const nlohmann::json& text : entry["entries"]) {
                    PopUpEntry popupEntry;
                    popupEntry.text = text.get<std::string>();
                    popupEntry.separator = popupEntry.text == "-";
                    item.popup.push_back(popupEntry);
                }
                item.popupSelected = item.popup.empty() ? 0 : 1;
            }
            if (item.kind == ItemKind::ListBox) {
                // Rows and header default to 20. A row must be at least 1 high, while a header may
                // be 0.
                int rowHeight = 20, headerHeight = 20;
                if ((entry.contains("rowHeight") && !ReadInt(entry["rowHeight"], 1, 32767, rowHeight)) ||
                    (entry.contains("headerHeight") && !ReadInt(entry["headerHeight"], 0, 32767, headerHeight))) {
                    error = "item " + std::to_string(number) + ": row height must be positive";
                    return std::nullopt;
                }
                item.list.rowHeight = static_cast<short>(rowHeight);
                item.list.headerHeight = static_cast<short>(headerHeight);
                item.list.multiSelect = entry.value("multiSelect", false);
            }
            if (entry.contains("background")) {
                const nlohmann::json& bg = entry["background"];
                int r = 0, g = 0, b = 0;
                // Each component runs from 0 to 65535; Paint divides by 65535 to get cairo's 0 to
                // 1 scale.
                if (!bg.is_array() || bg.size() != 3 || !ReadInt(bg[0], 0, 65535, r) || !ReadInt(bg[1], 0, 65535, g) ||
                    !ReadInt(bg[2], 0, 65535, b)) {
                    error = "item " + std::to_string(number) + ": background must be [r, g, b], each 0 to 65535";
                    return std::nullopt;
                }
                item.background = {static_cast<unsigned short>(r), static_cast<unsigned short>(g),
                                   static_cast<unsigned short>(b)};
            }
            layout.items.push_back(std::move(item));
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return layout;
}

}  // namespace dg
