// System.Enum::Parse: a member name, a comma-separated list of names (their values combined) or a
// decimal number, read into a boxed value of the enumeration.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>

namespace Managed::System
{
namespace
{
using TextView = std::u16string_view;

// Narrows the view and copies nothing, so the result lives no longer than the text it looks into.
// Text of spaces alone gives an empty view.
TextView Trimmed(TextView text)
{
    auto space = [](char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(TextView text, const char* name, bool ignoreCase)
{
    const size_t length = std::strlen(name);
    if (text.size() != length)
        return false;
    // The lengths are equal by now, so one index serves both strings.
    for (size_t i = 0; i < length; ++i)
    {
        const auto a = static_cast<wint_t>(text[i]);
        const auto b = static_cast<wint_t>(static_cast<unsigned char>(name[i]));
        if (a != b && !(ignoreCase && std::towlower(a) == std::towlower(b)))
            return false;
    }
    return true;
}

// An optionally signed decimal number that fits in 64 bits.
bool ParseNumber(TextView text, int64_t& value)
{
    // Returning false leaves value untouched, and the caller then tries the text as names.
    if (text.empty())
        return false;
    const bool negative = text.front() == u'-';
    if (text.front() == u'-' || text.front() == u'+')
        text.remove_prefix(1);
    // A lone sign is not a number.
    if (text.empty())
        return false;
    uint64_t magnitude = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9' || magnitude > (UINT64_MAX - 9) / 10)
            return false;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - u'0');
    }
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// The literal flag passes over fields that are not members, such as the one that stores an enum's
// value. When case is ignored and several members match, the first in the field list wins.
bool FindMember(const TorvicClass* enumClass, TextView name, bool ignoreCase, int64_t& value)
{
    for (const TorvicField* field : enumClass->fields)
    {
        if ((field->flags & kTorvicFieldLiteral) != 0 && SameName(name, field->name, ignoreCase))
        {
            value = field->literalValue;
            return true;
        }
    }
    return false;
}

// Quotes the whole string that was passed to Parse, not just the name in the list that failed.
[[noreturn]] void RaiseNotFound(const TorvicString* value)
{
    const std::string message = "Requested value '" + TorvicStringToUtf8(value) + "' was not found.";
    TorvicThrow(TorvicClassOf<ArgumentException>(), message.c_str());
}
} // namespace

// Arguments are checked in order: nulls first, then the type, then blank text. The text is tried
// as a number before any name is looked up, and a number need not match a member.
Object* Enum::Parse(Type* enumType, TorvicString* value, bool ignoreCase)
{
    if (enumType == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "enumType");
    if (value == nullptr)
        TorvicThrow(TorvicClassOf<ArgumentNullException>(), "value");
    TorvicClass* enumClass = enumType->_impl;
    if (enumClass == nullptr || !enumClass->enumType)
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Type provided must be an Enum.");
    const TextView text = Trimmed(TextView(value->chars, static_cast<size_t>(value->length)));
    if (text.empty())
        TorvicThrow(TorvicClassOf<ArgumentException>(), "Must specify valid information for parsing in the string.");

    // Starts at zero because the members' values are combined into it with OR.
    int64_t result = 0;
    if (!ParseNumber(text, result))
    {
        TextView rest = text;
        // For "Read, Write" with values 1 and 2, the first round finds the comma at 4 and adds 1;
        // the second trims " Write", adds 2 and stops with 3. An empty piece, as after a trailing
        // comma, matches no member and raises.
        while (true)
        {
            const size_t comma = rest.find(u',');
            int64_t member = 0;
            // Without a comma, the npos count makes substr take all that is left.
            if (!FindMember(enumClass, Trimmed(rest.substr(0, comma)), ignoreCase, member))
                RaiseNotFound(value);
            result |= member;
            if (comma == TextView::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    // The value's bytes are the low bytes of the 64-bit result (little-endian host).
    return reinterpret_cast<Object*>(torvic_value_box(enumClass, &result));
}
} // namespace Managed::System
