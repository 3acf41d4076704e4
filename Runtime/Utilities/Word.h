#pragma once
// Text comparisons on NUL-terminated byte strings. Case folding is ASCII only ('A'-'Z'), so the
// results do not depend on the process locale. Results compare bytes as unsigned characters.
#include <cstddef>

class EngineString;

int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);
// Over at most n bytes; stops at the end of a.
int StrNICmp(const char* a, const char* b, size_t n);
// Over at most n bytes; stops at a NUL or the first difference.
int StrNCmp(const char* a, const char* b, size_t n);

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWithCaseInsensitive(const char* text, const char* prefix);
// False when the text is shorter than the suffix.
bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength);

inline char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// A copy with the ASCII capitals lowered; every other byte unchanged.
EngineString ToLower(const EngineString& text);
