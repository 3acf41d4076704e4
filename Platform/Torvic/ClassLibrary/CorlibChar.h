#pragma once
// System.Char's classification and case mapping of UTF-16 code units, over ICU's character
// properties; the current culture is the invariant one. Surrogate halves are no letters and map to
// themselves. Any thread.
#include <cstdint>

namespace Managed::System
{
struct Char
{
    // The White_Space property: separators of the three space kinds and U+0009..U+000D, U+0085.
    static bool IsWhiteSpace(char16_t c);
    // General categories Lu, Ll, Lt, Lm, Lo and Nd.
    static bool IsLetterOrDigit(char16_t c);
    // General categories Pc, Pd, Ps, Pe, Pi, Pf and Po.
    static bool IsPunctuation(char16_t c);
    // General categories Zs, Zl and Zp.
    static bool IsSeparator(char16_t c);
    // General category Cc.
    static bool IsControl(char16_t c);
    // General categories Lu, Ll, Lt, Lm and Lo.
    static bool IsLetter(char16_t c);
    // General categories Ll and Lu.
    static bool IsLower(char16_t c);
    static bool IsUpper(char16_t c);
    // The simple mappings; a unit whose mapping lies outside the basic plane keeps its code.
    static char16_t ToUpper(char16_t c);
    static char16_t ToLower(char16_t c);
};
} // namespace Managed::System
