#pragma once
// RapidJSON's full-precision number parse counts the leading zeros of a zero significand, which
// is undefined, when the literal has an exponent beyond the fast range ("0e-53"). The value of
// such a literal is zero whatever its exponent, so the exponent's digits are set to '0' in the
// text before parsing; exponents the parser refuses as too big are left as they are.
#include <cstddef>

void ClearZeroSignificandExponents(char* text);
