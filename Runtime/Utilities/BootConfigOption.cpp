/*
 * Turns a key's first stored text into a switch, looking it up afresh on each call to Get.
 */
#include "Runtime/Utilities/BootConfigOption.h"

#include <initializer_list>

namespace
{
bool EqualsFoldingAsciiCase(const char* text, const char* lowerCaseWord)
{
    // A shorter text stops here too, because its terminator differs from the word's next letter.
    for (; *lowerCaseWord != '\0'; ++text, ++lowerCaseWord)
    {
        const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
        if (c != *lowerCaseWord)
            return false;
    }
    return *text == '\0';
}
} // namespace

bool ParseBootConfigBool(const char* text, bool defaultValue)
{
    if (text == nullptr || *text == '\0')
        return true;
    for (const char* word : {"true", "yes", "1", "on"})
    {
        if (EqualsFoldingAsciiCase(text, word))
            return true;
    }
    for (const char* word : {"false", "no", "0", "off"})
    {
        if (EqualsFoldingAsciiCase(text, word))
            return false;
    }
    return defaultValue;
}

bool BootConfigOption::Get() const
{
    // Must come first: GetValue also returns null for an absent key, and null parses as true.
    if (!m_Store.HasKey(m_Key))
        return m_Default;
    return ParseBootConfigBool(m_Store.GetValue(m_Key, 0), m_Default);
}
