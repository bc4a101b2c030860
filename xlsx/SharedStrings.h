// The workbook's shared-string table: each distinct cell text once, indexed in first-use
// order. It is the one structure of a workbook that grows with the data (the sheets
// themselves are streamed), so the texts live back to back in one buffer and the lookup is
// an open-addressing table of 32-bit entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Xlsx {

class SharedStrings {
public:
    // Index of text, added when new. Every call counts as one cell referring to it.
    size_t Add(std::string_view text);
    size_t References() const { return m_References; }
    size_t Count() const { return m_Offsets.size(); }
    bool Empty() const { return m_Offsets.empty(); }
    std::string_view Text(size_t index) const;

private:
    static uint32_t Hash(std::string_view text);
    void Grow();

    std::string m_Texts;
    std::vector<uint64_t> m_Offsets;  // start of each text in m_Texts; the end is the next start
    std::vector<uint32_t> m_Hashes;
    std::vector<uint32_t> m_Slots;  // index + 1, 0 when free
    size_t m_References = 0;
};

}  // namespace Xlsx
