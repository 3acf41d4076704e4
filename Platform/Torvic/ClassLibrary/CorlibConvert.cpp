/*
 * Turns decimal text into a 32-bit integer for Convert.ToInt32: it trims white space, takes one
 * optional sign, gathers digits in 64 bits and checks the range last. Malformed text raises
 * FormatException and a number out of range OverflowException, while a null string gives 0.
 */
#include "Platform/Torvic/ClassLibrary/CorlibConvert.h"

#include "Platform/Torvic/ClassLibrary/CorlibOverflowException.h"

namespace Managed::System
{
namespace
{
bool IsNumberWhite(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
} // namespace

int32_t Convert::ToInt32(TorvicString* value)
{
    if (value == nullptr)
        return 0;
    const char16_t* at = value->chars;
    const char16_t* end = value->chars + value->length;
    while (at < end && IsNumberWhite(*at))
        ++at;
    while (end > at && IsNumberWhite(end[-1]))
        --end;
    bool negative = false;
    if (at < end && (*at == u'+' || *at == u'-'))
        negative = *at++ == u'-';
    // Reached by empty text, by blanks alone and by a sign with nothing after it.
    if (at == end)
        TorvicThrow(TorvicClassOf<FormatException>(), "Input string was not in a correct format.");
    int64_t magnitude = 0;
    bool overflow = false;
    for (; at < end; ++at)
    {
        if (*at < u'0' || *at > u'9')
            TorvicThrow(TorvicClassOf<FormatException>(), "Input string was not in a correct format.");
        magnitude = magnitude * 10 + (*at - u'0');
        // Digits keep being checked after an overflow: bad text is a format error first.
        if (magnitude > int64_t{INT32_MAX} + 1)
        {
            overflow = true;
            // Held just above the limit so that further digits cannot overflow 64 bits. 2147483648
            // is let through, because with a minus sign it is INT32_MIN.
            magnitude = int64_t{INT32_MAX} + 2;
        }
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (overflow || result > INT32_MAX || result < INT32_MIN)
        TorvicThrow(TorvicClassOf<OverflowException>(), "Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(result);
}

TORVIC_CLASS(kTorvicCorlib, Convert, Object, "System", "Convert",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&Convert::ToInt32>("ToInt32");
}
} // namespace Managed::System
