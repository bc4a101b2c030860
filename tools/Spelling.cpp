#include "Spelling.hpp"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

namespace Zelvana::Cli::Spelling {

namespace {

// ASCII letters in lower case; spaces, "_" and "-" left out: "Co2 Emission" is "co2emission".
std::string Folded(std::string_view text)
{
    std::string folded;
    for (char c : text) {
        if (c == ' ' || c == '_' || c == '-')
            continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

// Names are short; anything much longer is no slip for one, and is not compared letter by letter.
constexpr std::size_t LongestCompared = 64;

}  // namespace

std::size_t Edits(std::string_view a, std::string_view b)
{
    // Three rows of the table at a time: a swap looks two rows back, and a long text (a marker
    // key can be anything a description holds) needs no table of its length squared.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

std::string Nearest(std::string_view written, const std::vector<std::string>& candidates)
{
    const std::string* best = nullptr;
    std::size_t bestDistance = SIZE_MAX;
    for (const std::string& candidate : candidates)
        if (const std::size_t distance = Edits(written, candidate); distance < bestDistance) {
            bestDistance = distance;
            best = &candidate;
        }
    return best != nullptr && bestDistance <= (best->size() + 1) / 2 ? *best : std::string();
}

bool LooksLike(std::string_view written, std::string_view meant)
{
    if (written == meant || written.size() > LongestCompared)
        return false;
    const std::string a = Folded(written), b = Folded(meant);
    if (a == b)
        return true;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > 2)
        return false;
    // A name of three letters or fewer is another name after any slip, not a misspelt one.
    return b.size() > 3 && Edits(a, b) <= (b.size() > 8 ? 2u : 1u);
}

}  // namespace Zelvana::Cli::Spelling
