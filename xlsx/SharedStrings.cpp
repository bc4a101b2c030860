#include "SharedStrings.h"

#include "PackageNames.h"
#include "Workbook.h"
#include "XMLWriter.h"

namespace Xlsx {

namespace {

// The lookup table's first size: a power of two (slots are found by masking the hash), big
// enough that a report's few hundred texts never make it grow.
constexpr size_t kFirstSlotCount = 1024;

}  // namespace

uint32_t SharedStrings::Hash(std::string_view text)
{
    // FNV-1a: short keys, good spread, no allocation.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string_view SharedStrings::Text(size_t index) const
{
    const uint64_t start = m_Offsets[index];
    const uint64_t end = index + 1 < m_Offsets.size() ? m_Offsets[index + 1] : m_Texts.size();
    return std::string_view(m_Texts).substr(start, end - start);
}

void SharedStrings::Grow()
{
    const size_t size = m_Slots.empty() ? kFirstSlotCount : m_Slots.size() * 2;
    std::vector<uint32_t> slots(size, 0);
    const size_t mask = size - 1;
    for (size_t i = 0; i < m_Hashes.size(); ++i) {
        size_t pos = m_Hashes[i] & mask;
        while (slots[pos] != 0)
            pos = (pos + 1) & mask;
        slots[pos] = static_cast<uint32_t>(i + 1);
    }
    m_Slots.swap(slots);
}

size_t SharedStrings::Add(std::string_view text)
{
    ++m_References;
    // At most half the slots taken, so a probe ends at a free slot after a few steps.
    if ((m_Offsets.size() + 1) * 2 > m_Slots.size())
        Grow();
    const uint32_t h = Hash(text);
    const size_t mask = m_Slots.size() - 1;
    size_t pos = h & mask;
    while (m_Slots[pos] != 0) {
        const size_t index = m_Slots[pos] - 1;
        if (m_Hashes[index] == h && Text(index) == text)
            return index;
        pos = (pos + 1) & mask;
    }
    const size_t index = m_Offsets.size();
    m_Offsets.push_back(m_Texts.size());
    m_Hashes.push_back(h);
    m_Texts.append(text);
    m_Slots[pos] = static_cast<uint32_t>(index + 1);
    return index;
}

// Strings in index order.
bool CWorkbook::SaveSharedStrings()
{
    if (m_SharedStrings.Empty())
        return true;
    XMLWriter w = m_PathManager->OpenPart("/xl/sharedStrings.xml");
    w.Tag("sst")
        .Attr("xmlns", ns_book)
        .Attr("count", m_SharedStrings.References())
        .Attr("uniqueCount", m_SharedStrings.Count());
    for (size_t i = 0; i < m_SharedStrings.Count(); ++i) {
        const std::string_view text = m_SharedStrings.Text(i);
        w.Tag("si").Tag("t").CellText(text).End("t").End("si");
    }
    w.End("sst");
    return w.Close();
}

}  // namespace Xlsx
