#pragma once
// System.Text.RegularExpressions.Regex over PCRE2's 16-bit library: patterns and inputs are UTF-16
// code units, each unit one character (a surrogate half matches as itself, as in .NET), and the
// character classes (\w, \d, \s, [[:alpha:]]...) follow the Unicode properties. Any thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Text::RegularExpressions
{
struct Regex : Object
{
    // Whether the pattern matches anywhere in the input, with default options.
    // System.ArgumentNullException for a null input or pattern, System.ArgumentException for a
    // pattern that does not compile (the message names the fault and its offset), and
    // System.InvalidOperationException when the match passes the engine's backtracking limits.
    static bool IsMatch(TorvicString* input, TorvicString* pattern);
};
} // namespace Managed::System::Text::RegularExpressions
