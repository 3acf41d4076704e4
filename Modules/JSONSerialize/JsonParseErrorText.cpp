/*
 * Looks up a fixed English sentence for a parser error code in a table whose order must match the
 * numbering of rapidjson::ParseErrorCode; the result is static text that the caller must not free.
 */
#include "Modules/JSONSerialize/JsonParseErrorText.h"

#include <cstddef>

const char* JsonParseErrorText(rapidjson::ParseErrorCode code)
{
    // Indexed by code; 0 is no error.
    static constexpr const char* kTexts[] = {
        nullptr,
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };
    const size_t index = static_cast<size_t>(code);
    // The table has 18 entries, so codes 1 to 17 pass. Code 0 stops here because its entry is
    // null, which keeps the result printable for whatever code comes in.
    if (code <= 0 || index >= sizeof(kTexts) / sizeof(kTexts[0]))
        return "Unknown error.";
    return kTexts[index];
}
