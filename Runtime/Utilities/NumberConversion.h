#pragma once
// Numbers to text and back. Parsing reads at most `length` bytes and stops early at a NUL, so
// the text need not be terminated. Values beyond the result type saturate at its limits.
#include "Runtime/Utilities/EngineString.h"

#include <cstddef>
#include <cstdint>

EngineString IntToString(int32_t value);
EngineString UIntToString(uint32_t value);
EngineString Int64ToString(int64_t value);
EngineString UInt64ToString(uint64_t value);
// "%f"; cut at 254 characters (only magnitudes beyond 1e245 get that long).
EngineString DoubleToString(double value);

// Leading blanks (tab, LF, VT, FF, CR, space), an optional sign, then decimal digits up to the
// first non-digit. Nothing parsable gives 0; out-of-range values give INT32_MIN or INT32_MAX.
int32_t StringToInt(const char* text, size_t length);
// The same, but a leading '-' gives 0 and out-of-range values give UINT64_MAX.
uint64_t StringToUInt64(const char* text, size_t length);
// Optional sign, digits, optionally '.' and fraction digits; no blanks, no exponent.
// `consumed` (when given) receives the characters read, 0 when there was no digit.
float StringToFloat(const char* text, size_t length, size_t* consumed = nullptr);
