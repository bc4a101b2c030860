#include "Wording.hpp"

#include <cctype>

namespace Zelvana::Cli::Wording {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string ListOf(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < Named; ++i)
        text += (i == 0 ? "" : ", ") + items[i];
    if (items.size() > Named)
        text += " and " + std::to_string(items.size() - Named) + " more";
    return text;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace Zelvana::Cli::Wording
