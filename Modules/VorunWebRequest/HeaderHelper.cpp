/*
 * Keeps a list of headers and decides which ones a script may set. A script's header goes through
 * the name, value and system-name checks in that order and is stored only after the last;
 * SetHeader itself checks nothing. Lookups scan from the front.
 */
#include "Modules/VorunWebRequest/HeaderHelper.h"

#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// Compared as whole names; the reserved prefixes are tested in IsSystemHeader.
const char* const g_SystemHeaders[] = {
    "Accept-Charset",
    "Access-Control-Request-Headers",
    "Access-Control-Request-Method",
    "Connection",
    "Content-Length",
    "Date",
    "DNT",
    "Expect",
    "Host",
    "Keep-Alive",
    "Origin",
    "Referer",
    "TE",
    "Trailer",
    "Transfer-Encoding",
    "Upgrade",
    "Via",
    "X-Vorun-Version",
};

// strchr also matches the terminating zero, so without the first test a zero byte would count as a
// separator.
bool IsSeparator(unsigned char c) { return c != 0 && std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr; }

// Walks the value once, tracking quotes and comment nesting. Parentheses inside quotes are plain
// text, and an empty value passes.
bool IsValidHeaderValue(const char* value, bool commentsAllowed)
{
    bool insideQuotes = false;
    int commentDepth = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p != 0; ++p)
    {
        const unsigned char c = *p;
        if (c == '"')
        {
            insideQuotes = !insideQuotes;
            continue;
        }
        if (c == '\\')
        {
            // The escaped byte goes unchecked, but a value cannot end inside the escape.
            if (!insideQuotes || p[1] == 0)
                return false;
            // Skipping the escaped byte keeps an escaped quote from closing the quoted text.
            ++p;
            continue;
        }
        if (c == '\r')
        {
            // A carriage return is accepted only as part of a folded line: CR, LF, then a space or
            // tab. p[2] is read only when p[1] is a line feed, so the test never runs past the
            // terminator.
            if (p[1] != '\n' || (p[2] != ' ' && p[2] != '\t'))
                return false;
            p += 2;
            continue;
        }
        if (!insideQuotes && c == '(')
        {
            if (!commentsAllowed)
                return false;
            // Comments nest: "(outer (inner))" takes the depth through 1, 2, 1 and 0.
            ++commentDepth;
            continue;
        }
        if (!insideQuotes && c == ')')
        {
            if (commentDepth == 0)
                return false;
            --commentDepth;
            continue;
        }
        // A tab or line feed outside a fold fails here, as do DEL and the bytes of non-ASCII text.
        if (c < 0x20 || c >= 0x7F)
            return false;
    }
    return !insideQuotes && commentDepth == 0;
}

bool IsSystemHeader(const char* name)
{
    if (BeginsWithCaseInsensitive(name, "sec-") || BeginsWithCaseInsensitive(name, "proxy-"))
        return true;
    for (const char* header : g_SystemHeaders)
        if (StrICmp(name, header) == 0)
            return true;
    return false;
}
} // namespace

bool IsHttpToken(const char* text, size_t length)
{
    if (length == 0)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The range also excludes space, controls and, the byte being unsigned, everything from
        // 0x80 up.
        if (c < '!' || c > '~' || IsSeparator(c))
            return false;
    }
    return true;
}

HeaderHelper::HeaderHelper() : m_Entries(kMemWebRequest) {}

// The pointer leads into the array, so an append may invalidate it.
WebRequestHeader* HeaderHelper::Find(const char* name)
{
    for (WebRequestHeader& entry : m_Entries)
        if (StrICmp(entry.name.c_str(), name) == 0)
            return &entry;
    return nullptr;
}

const EngineString* HeaderHelper::FindHeader(const char* name) const
{
    for (const WebRequestHeader& entry : m_Entries)
        if (StrICmp(entry.name.c_str(), name) == 0)
            return &entry.value;
    return nullptr;
}

void HeaderHelper::SetHeader(const char* name, const char* value, bool replace)
{
    WebRequestHeader* entry = Find(name);
    if (entry == nullptr)
    {
        m_Entries.push_back(WebRequestHeader{EngineString(name, kMemWebRequest), EngineString(value, kMemWebRequest)});
        return;
    }
    if (replace)
    {
        // Only the value changes; the entry keeps its position and the spelling of its first name.
        entry->value.assign(value);
        return;
    }
    entry->value.append(",", 1);
    entry->value.append(value, std::strlen(value));
}

VorunWebRequestError HeaderHelper::SetRequestHeader(const char* name, const char* value)
{
    if (!IsHttpToken(name, std::strlen(name)))
        return kWebErrorHeaderNameContainsInvalidCharacters;
    // For these three names a parenthesis outside quotes makes the value invalid.
    const bool commentsAllowed =
        StrICmp(name, "Accept-Encoding") != 0 && StrICmp(name, "Accept-Language") != 0 && StrICmp(name, "From") != 0;
    if (!IsValidHeaderValue(value, commentsAllowed))
        return kWebErrorHeaderValueContainsInvalidCharacters;
    if (IsSystemHeader(name))
        return kWebErrorCannotOverrideSystemHeaders;
    SetHeader(name, value, true);
    return kWebErrorNone;
}
