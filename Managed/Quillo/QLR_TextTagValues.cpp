// QLR_Text's readers of tag values: hexadecimal colours at the fixed places of a tag or inside a
// value, decimal numbers with their sign and fraction, and comma-separated number lists. They read
// the characters in place and allocate nothing.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextQueries.h"

namespace Managed::Quillo
{
namespace
{
using Color32 = VorunEngine::Color32;

int32_t Digit(TorvicArrayOf<char16_t>* chars, int32_t index)
{
    return QLR_TextQueries::HexDigitValue(TorvicArrayAt(chars, index));
}
// Doubles one digit, so that F gives 15 * 16 + 15 = 255 and A gives 170.
uint8_t Single(TorvicArrayOf<char16_t>* chars, int32_t index)
{
    const int32_t d = Digit(chars, index);
    return static_cast<uint8_t>(d * 16 + d);
}
// The high digit comes first: 80 gives 8 * 16 + 0 = 128.
uint8_t Pair(TorvicArrayOf<char16_t>* chars, int32_t index)
{
    return static_cast<uint8_t>(Digit(chars, index) * 16 + Digit(chars, index + 1));
}
Color32 Singles(TorvicArrayOf<char16_t>* chars, int32_t first, bool alpha)
{
    return Color32{Single(chars, first), Single(chars, first + 1), Single(chars, first + 2),
                   alpha ? Single(chars, first + 3) : uint8_t{255}};
}
Color32 Pairs(TorvicArrayOf<char16_t>* chars, int32_t first, bool alpha)
{
    return Color32{Pair(chars, first), Pair(chars, first + 2), Pair(chars, first + 4),
                   alpha ? Pair(chars, first + 6) : uint8_t{255}};
}
} // namespace

// The length alone selects the form. "color=#F0A" has 10 characters and its digits at 7 to 9. A
// length not listed gives opaque white.
VorunEngine::Color32 QLR_Text::TagHexToColor32(TorvicArrayOf<char16_t>* chars, int32_t tagLength)
{
    // The shorthand forms start at 1 (after the #), the colour tag's at 7 (after "color=#").
    switch (tagLength)
    {
    case 4: return Singles(chars, 1, false);
    case 5: return Singles(chars, 1, true);
    case 7: return Pairs(chars, 1, false);
    case 9: return Pairs(chars, 1, true);
    case 10: return Singles(chars, 7, false);
    case 11: return Singles(chars, 7, true);
    case 13: return Pairs(chars, 7, false);
    case 15: return Pairs(chars, 7, true);
    default: return Color32{255, 255, 255, 255};
    }
}

// Takes a value whose "#" is at startIndex and counted in length, so 7 means six digits. Three-
// and four-digit forms are not read here and give white.
VorunEngine::Color32 QLR_Text::HexToColor32(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length)
{
    // s_White32 is a static of the managed class, so the class must be initialised before it is
    // read.
    torvic_class_init(TorvicClassOf<QLR_Text>());
    if (length == 7)
        return Pairs(chars, startIndex + 1, false);
    if (length == 9)
        return Pairs(chars, startIndex + 1, true);
    return s_White32;
}

// Reads up to a comma or the end and passes over characters that are no part of a number.
// lastIndex tells a list reader where to go on: it is the last separator character, or the end
// index when no comma was met.
float QLR_Text::ParseNumber(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length, int32_t& lastIndex)
{
    // Index 0 belongs to the tag's name, so a value cannot start there; -9999 stands for no
    // number.
    if (startIndex == 0)
    {
        lastIndex = 0;
        return -9999.0f;
    }
    const int32_t end = startIndex + length;
    int32_t i = startIndex;
    float sign = 1.0f;
    if (i < end && TorvicArrayAt(chars, i) == u'+')
        ++i;
    else if (i < end && TorvicArrayAt(chars, i) == u'-')
    {
        sign = -1.0f;
        ++i;
    }
    float value = 0.0f;
    bool fraction = false;
    float step = 0.1f;
    for (; i < end; ++i)
    {
        const char16_t ch = TorvicArrayAt(chars, i);
        if (ch >= u'0' && ch <= u'9')
        {
            const float d = static_cast<float>(ch - u'0');
            if (fraction)
            {
                // The sign goes into every digit, so the sum grows away from zero: -1.5 is -1,
                // then -1 - 0.1 * 5.
                value += step * d * sign;
                step *= 0.1f;
            }
            else
                value = value * 10.0f + sign * d;
        }
        else if (ch == u'.')
        {
            fraction = true;
            step = 0.1f;
        }
        else if (ch == u',')
        {
            // One space after the comma counts as part of the separator.
            lastIndex = i + 1 < end && TorvicArrayAt(chars, i + 1) == u' ' ? i + 1 : i;
            return value;
        }
    }
    lastIndex = end;
    return value;
}

float QLR_Text::ParseNumber(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length)
{
    int32_t last = 0;
    return ParseNumber(chars, startIndex, length, last);
}

// Fills the caller's array from the front and returns how many places were written. For "0,1,2" at
// 12 the end is 17: the commas at 13 and 15 restart the reading at 14 and 16, and the third number
// ends at 17, giving 3. A trailing comma adds a 0.
int32_t QLR_Text::ParseNumberList(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length,
                                  TorvicArrayOf<float>*& numbers)
{
    if (length <= 0)
        return 0;
    const int32_t end = startIndex + length;
    int32_t start = startIndex;
    int32_t remaining = length;
    int32_t count = 0;
    // A longer list stops at the last place.
    while (count < TorvicArrayLength(numbers))
    {
        int32_t last = 0;
        const float number = ParseNumber(chars, start, remaining, last);
        TorvicArrayAt(numbers, count++) = number;
        if (last >= end)
            break;
        remaining = end - last - 1;
        start = last + 1;
    }
    return count;
}
} // namespace Managed::Quillo
