#pragma once
// The user's preferred languages as language tags ("en-US"), most preferred first: the entries
// of LANGUAGE (colon-separated), then LANG. Locale names lose their encoding and modifier
// ("en_US.UTF-8" becomes "en-US"); "C" and "POSIX" name no language. Any thread.
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
std::vector<std::string> GetPreferredLanguages();
// Empty for a name that holds no language.
std::string LocaleNameToLanguageTag(std::string_view name);
} // namespace Platform
