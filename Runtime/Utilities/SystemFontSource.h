#pragma once
// The host's installed fonts, which only the shell can search: installed at launch, before text is
// laid out. Without a source no installed font matches and there are no fallback families. Main
// thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

struct SystemFontInfo
{
    EngineString name;
    EngineString familyName;
    EngineString styleName;
    // At most 256 bytes; empty when the font has no file.
    EngineString path;
    bool bold = false;
    bool italic = false;
};

struct SystemFontSource
{
    // The installed font of the family with the traits (1 italic, 2 bold; `bold` adds 2), or the
    // empty result.
    SystemFontInfo (*findFont)(const char* familyName, bool bold, uint32_t traits);
    // Null-terminated.
    const char* const* (*fallbackList)();
};
// Null removes the source.
void SetSystemFontSource(const SystemFontSource* source);

SystemFontInfo FindSystemFont(const char* familyName, bool bold, uint32_t traits);
// Null without a source.
const char* const* GetSystemFontFallbackList();
