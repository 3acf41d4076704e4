#pragma once
// The shell's system fonts for the engine's text rendering: the installed font of a family with
// the traits asked for, and the ordered list of fallback families, reordered once for a Korean or
// Chinese preferred language. Main thread.
#include "Runtime/Utilities/SystemFontSource.h"

#include <cstdint>

// The family is mandatory: a font of another family is no match, and no match gives the empty
// result. `traits` are symbolic traits (1 italic, 2 bold); `bold` adds 2.
SystemFontInfo VorunFindFont(const char* familyName, bool bold, uint32_t traits);
// Null-terminated; built on first use from the preferred language.
const char* const* VorunFontFallbackList();
// The list for a language tag (null for none).
const char* const* FontFallbackListForLanguage(const char* language, const char* storage[19]);
// Installs VorunFindFont and VorunFontFallbackList as the engine's system font source
// (SetSystemFontSource); at launch, before text is laid out.
void InstallSystemFontSource();
