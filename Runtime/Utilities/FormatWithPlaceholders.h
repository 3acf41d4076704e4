#pragma once
// Replaces the placeholders {0} to {9} of a pattern by texts. Any thread.
//
// "{N}" with N below the number of texts becomes text N; with N at or above it, it stays as
// written. "{{" gives '{' and "}}" gives '}'. Any other '{' is dropped together with everything
// up to and including the next '}' (or the end of the pattern). A '{' followed by a digit
// reaches to the next '}' as well: "{1x}" is placeholder 1.
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>

constexpr size_t kMaxPlaceholderTexts = 10;

// Up to kMaxPlaceholderTexts texts; null entries end the list early.
EngineString FormatWithPlaceholdersList(const char* pattern, const char* const* texts, size_t count);

// The text list ends at the first null: FormatWithPlaceholders(pattern, a, b, nullptr).
EngineString FormatWithPlaceholders(const char* pattern, ...) __attribute__((sentinel));
