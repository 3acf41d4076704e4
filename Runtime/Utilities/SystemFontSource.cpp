/*
 * Forwards font queries to a table of functions held in one global pointer; a missing table, or a
 * missing function in it, gives the empty result or null.
 */
#include "Runtime/Utilities/SystemFontSource.h"

namespace
{
// Only the pointer is kept, so the table must outlive its installation.
const SystemFontSource* g_FontSource = nullptr;
}

void SetSystemFontSource(const SystemFontSource* source) { g_FontSource = source; }

SystemFontInfo FindSystemFont(const char* familyName, bool bold, uint32_t traits)
{
    if (g_FontSource == nullptr || g_FontSource->findFont == nullptr)
        return SystemFontInfo{};
    return g_FontSource->findFont(familyName, bold, traits);
}

const char* const* GetSystemFontFallbackList()
{
    return g_FontSource != nullptr && g_FontSource->fallbackList != nullptr ? g_FontSource->fallbackList() : nullptr;
}
