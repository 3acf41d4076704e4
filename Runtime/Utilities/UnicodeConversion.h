#pragma once
// Conversion between UTF-8 (engine strings) and UTF-16 (managed strings, wide platform
// strings). UTF-16 output is limited to the Basic Multilingual Plane: a character beyond it
// becomes U+FFFD.
#include <cstddef>
#include <cstdint>

enum ConversionResult : int32_t
{
    kConversionOK = 0,
    // The source ends inside a multi-byte sequence; more input may complete it.
    kConversionSourceExhausted = 1,
    kConversionTargetExhausted = 2,
    kConversionSourceIllegal = 3,
};

enum ConversionFlags : int32_t
{
    kStrictConversion = 0,
    // Characters strict mode rejects become U+FFFD (UTF-8 to UTF-16) or are encoded as they
    // are (lone surrogates, UTF-16 to UTF-8).
    kLenientConversion = 1,
};

// On return the positions point past what was consumed and written, or at the offending
// sequence. The target is unbounded: at most one unit is written per sequence, so one unit per
// source byte always suffices.
ConversionResult ConvertUTF8ToUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, char16_t** targetStart,
                                    ConversionFlags flags);
ConversionResult ConvertUTF16ToUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags);

// Whether the `length` bytes form one well-formed UTF-8 sequence.
bool IsLegalUTF8(const uint8_t* bytes, size_t length);

// Lenient conversions. The caller provides one unit per input byte (UTF8ToUTF16) or four bytes
// per input unit (UTF16ToUTF8). False with a count of 0 for ill-formed input; a sequence cut
// off at the end of the input is dropped.
bool UTF8ToUTF16(const char* bytes, size_t byteCount, char16_t* units, size_t* unitCount);
bool UTF16ToUTF8(const char16_t* units, size_t unitCount, char* bytes, size_t* byteCount);
