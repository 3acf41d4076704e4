// Feeds arbitrary bytes to the managed runtime's UTF-8 string creation: a string always comes
// back, never longer than the input, with surrogates only in pairs, and converting it to UTF-8
// and back gives the same string.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool initialized = torvic_init("TORVIC Root Domain", nullptr) != nullptr;
    FUZZ_CHECK(initialized);
    TorvicString* string = torvic_string_new_utf8(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(string != nullptr);
    FUZZ_CHECK(static_cast<size_t>(string->length) <= size);
    FUZZ_CHECK(string->chars[string->length] == 0);
    for (int32_t i = 0; i < string->length; ++i)
    {
        const char16_t unit = string->chars[i];
        if (unit >= 0xD800 && unit < 0xDC00)
        {
            FUZZ_CHECK(i + 1 < string->length && string->chars[i + 1] >= 0xDC00 && string->chars[i + 1] < 0xE000);
            ++i;
        }
        else
            FUZZ_CHECK(unit < 0xDC00 || unit >= 0xE000);
    }
    const std::string utf8 = TorvicStringToUtf8(string);
    TorvicString* again = torvic_string_new_utf8(utf8.data(), utf8.size());
    FUZZ_CHECK(again != nullptr && again->length == string->length);
    FUZZ_CHECK(std::memcmp(again->chars, string->chars, static_cast<size_t>(string->length) * sizeof(char16_t)) == 0);
    return 0;
}
