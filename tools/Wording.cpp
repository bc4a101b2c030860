/*
 * Puts names and lists into words for the command's messages. A long list names the first
 * Wording::Named items and then says how many more there are. Joined ends a complete list with "
 * and " instead of a comma.
 */
#include "Wording.hpp"

#include <algorithm>
#include <cctype>

namespace Zelvana::Cli::Wording {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string ListOf(const std::vector<std::string>& items)
{
    // Only the first min(size, Named) items are copied, and the full size is passed as the count.
    // With 7 items this gives "a, b, c, d, e and 2 more".
    return ListOf(std::vector<std::string>(items.begin(), items.begin() + std::min(items.size(), Named)), items.size());
}

std::string ListOf(const std::vector<std::string>& named, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < named.size(); ++i)
        text += (i == 0 ? "" : ", ") + named[i];
    // Nothing is appended when every item is named.
    if (count > named.size())
        text += " and " + std::to_string(count - named.size()) + " more";
    return text;
}

std::string Joined(const std::vector<std::string>& items)
{
    return Joined(items, items.size());
}

std::string Joined(const std::vector<std::string>& named, std::size_t count)
{
    // When some items are left out, the comma form with "and N more" is used instead of joining
    // the last item with " and ".
    if (count > named.size())
        return ListOf(named, count);
    std::string text;
    for (std::size_t i = 0; i < named.size(); ++i)
        text += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return text;
}

std::string Upper(std::string text)
{
    // Each char is cast to unsigned char first, because passing a negative char to std::toupper is
    // undefined; the text is changed byte by byte.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace Zelvana::Cli::Wording
