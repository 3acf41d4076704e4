/*
 * Answers System.Char's questions about one UTF-16 unit by testing its ICU general category, with
 * ASCII white space decided locally and case mappings kept to one unit.
 */
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <unicode/uchar.h>

namespace Managed::System
{
namespace
{
// Returns c itself when the mapping does not fit one unit: 0x10400 cast to char16_t would become
// 0x0400, a different character.
char16_t InPlane(UChar32 mapped, char16_t c) { return mapped >= 0 && mapped <= 0xFFFF ? char16_t(mapped) : c; }
} // namespace

// ASCII answered here: text is mostly ASCII and the property look-up is the slow part.
bool Char::IsWhiteSpace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    return u_isUWhiteSpace(c) != 0;
}

// The macro yields one bit for c's category, so a single AND tests several categories.
bool Char::IsLetterOrDigit(char16_t c) { return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0; }

bool Char::IsLetter(char16_t c) { return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }

bool Char::IsPunctuation(char16_t c) { return (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0; }

bool Char::IsSeparator(char16_t c) { return (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0; }

bool Char::IsControl(char16_t c) { return u_charType(c) == U_CONTROL_CHAR; }

bool Char::IsLower(char16_t c) { return u_charType(c) == U_LOWERCASE_LETTER; }

bool Char::IsUpper(char16_t c) { return u_charType(c) == U_UPPERCASE_LETTER; }

char16_t Char::ToUpper(char16_t c) { return InPlane(u_toupper(c), c); }

char16_t Char::ToLower(char16_t c) { return InPlane(u_tolower(c), c); }
} // namespace Managed::System
