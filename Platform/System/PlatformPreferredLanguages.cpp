/*
 * Builds the language list by splitting each environment variable at colons, converting every
 * entry and appending the tags not yet present. Both variables feed the same vector, so the order
 * of the two calls decides the preference.
 */
#include "Platform/System/PlatformPreferredLanguages.h"

#include <algorithm>
#include <cstdlib>

namespace Platform
{
namespace
{
// Plain ASCII ranges, so the answer does not depend on the process locale as isalnum would.
bool IsTagCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void AddFromList(const char* list, std::vector<std::string>& languages)
{
    if (list == nullptr)
        return;
    std::string_view rest(list);
    while (!rest.empty())
    {
        const size_t end = rest.find(':');
        const std::string tag = LocaleNameToLanguageTag(rest.substr(0, end));
        // A repeated tag keeps its earlier, more preferred place.
        if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
            languages.push_back(tag);
        // Steps past the colon too; the last entry has none, so the whole rest is dropped and the
        // loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}
} // namespace

std::string LocaleNameToLanguageTag(std::string_view name)
{
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::string();
    std::string tag;
    for (char c : name)
    {
        if (c == '_' || c == '-')
            tag += '-';
        else if (IsTagCharacter(c))
            tag += c;
        else
            return std::string();
    }
    // The tag has at least one character here, because the name was not empty and each accepted
    // character adds one.
    if (tag.front() == '-' || tag.back() == '-')
        return std::string();
    return tag;
}

std::vector<std::string> GetPreferredLanguages()
{
    std::vector<std::string> languages;
    AddFromList(std::getenv("LANGUAGE"), languages);
    AddFromList(std::getenv("LANG"), languages);
    return languages;
}
} // namespace Platform
