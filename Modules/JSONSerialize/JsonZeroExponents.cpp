#include "Modules/JSONSerialize/JsonZeroExponents.h"

namespace
{
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parser refuses a positive exponent above 308 plus the fraction's digits.
constexpr long kLargestPositiveExponent = 308;
constexpr long kExponentCap = 1000000;

// Handles one number starting at `p` (a '-' or a digit); gives the character after it.
char* ClearNumber(char* p)
{
    if (*p == '-')
        ++p;
    bool zero = true;
    long fractionDigits = 0;
    for (; IsDigit(*p); ++p)
        zero = zero && *p == '0';
    if (*p == '.')
        for (++p; IsDigit(*p); ++p, ++fractionDigits)
            zero = zero && *p == '0';
    if (*p != 'e' && *p != 'E')
        return p;
    ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    char* digits = p;
    long exponent = 0;
    for (; IsDigit(*p); ++p)
        if (exponent < kExponentCap)
            exponent = exponent * 10 + (*p - '0');
    if (zero && (negative || exponent <= kLargestPositiveExponent + fractionDigits))
        for (char* d = digits; d != p; ++d)
            *d = '0';
    return p;
}
} // namespace

void ClearZeroSignificandExponents(char* text)
{
    char* p = text;
    while (*p != '\0')
    {
        if (*p == '"')
        {
            // Skip the string, escapes included.
            for (++p; *p != '\0' && *p != '"'; ++p)
                if (*p == '\\' && p[1] != '\0')
                    ++p;
            if (*p == '"')
                ++p;
        }
        else if (*p == '-' || IsDigit(*p))
            p = ClearNumber(p);
        else
            ++p;
    }
}
