/*
 * Hashes UTF-16 text, maps ASCII letter case and reads hexadecimal digits, then describes the
 * whole class to the managed runtime. Both public hashes run one shared loop and differ in seed
 * and per-unit mapping, so a value from one cannot be compared with a value from the other. The
 * helpers keep no state between calls. The registration at the end binds the managed names,
 * including those of the hit tests and geometry, and names the static constructor that allocates
 * the shared corner array.
 */
#include "Managed/Quillo/QLR_TextQueries.h"

#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloAssembly.h"

#include <cmath>

namespace Managed::Quillo
{
namespace
{
// The lookup texts cover the ASCII range; only its letters of the other case map elsewhere.
constexpr char16_t kTableLength = 128;

// The arithmetic is unsigned so that overflow wraps, which signed arithmetic would leave
// undefined. From seed 0 without folding, "AB" gives 65, then 65 * 33 = 2145 and 2145 ^ 66 = 2083.
// An empty text returns the seed itself.
template <class Fold> int32_t HashOf(TorvicString* text, uint32_t hash, Fold fold)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < text->length; ++i)
        hash = (hash * 33u) ^ fold(text->chars[i]);
    return static_cast<int32_t>(hash);
}

} // namespace

int32_t QLR_TextQueries::HashCode(TorvicString* text)
{
    return HashOf(text, 0u, [](char16_t code) { return code; });
}

// "Ab" and "aB" hash alike here, while letters outside ASCII still count as different in each
// case.
int32_t QLR_TextQueries::HashCodeFolded(TorvicString* text) { return HashOf(text, 5381u, &FoldCaseByTable); }

char16_t QLR_TextQueries::ToUpperByTable(char16_t code)
{
    if (code >= kTableLength)
        return code;
    return code >= u'a' && code <= u'z' ? static_cast<char16_t>(code - 32) : code;
}

char16_t QLR_TextQueries::FoldCaseByTable(char16_t code)
{
    if (code >= kTableLength)
        return code;
    return code >= u'A' && code <= u'Z' ? static_cast<char16_t>(code + 32) : code;
}

int32_t QLR_TextQueries::HexDigitValue(char16_t code)
{
    if (code >= u'0' && code <= u'9')
        return code - u'0';
    if (code >= u'A' && code <= u'E')
        return code - u'A' + 10;
    if (code >= u'a' && code <= u'e')
        return code - u'a' + 10;
    return 15;
}

int32_t QLR_TextQueries::HexStringValue(TorvicString* text)
{
    if (text == nullptr)
        TorvicRaiseNullReference();
    uint32_t value = 0;
    for (int32_t i = 0; i < text->length; ++i)
    {
        const int32_t power = System::TruncateToInt32(std::pow(16.0, text->length - 1 - i));
        // "1A" adds 1 * 16 and then 10 * 1, giving 26. The sum is unsigned, so eight digits with a
        // high leading one come back negative: "80000000" returns -2147483648.
        value += static_cast<uint32_t>(HexDigitValue(text->chars[i])) * static_cast<uint32_t>(power);
    }
    return static_cast<int32_t>(value);
}

TORVIC_CLASS(kQuilloAssembly, QLR_TextQueries, System::Object, "Quillo", "QLR_TextQueries", kQuilloStaticClass)
{
    using Self = QLR_TextQueries;
    StaticField("rectCorners", &Self::s_RectCorners, kTorvicFieldPrivate | kTorvicFieldInitOnly);
    StaticConstructor<&Self::StaticConstruct>();
    Method<&Self::ScreenToRectPlane>("ScreenToRectPlane");
    // The cast selects one of the two CaretIndexAt overloads, whose bare name would be ambiguous
    // as a template argument. Both go under the same managed name and differ by the extra side
    // parameter.
    Method<static_cast<int32_t (*)(QLR_Text*, Self::Vector3, Self::Camera*)>(&Self::CaretIndexAt)>("CaretIndexAt");
    Method<static_cast<int32_t (*)(QLR_Text*, Self::Vector3, Self::Camera*, QLR_CaretSide&)>(&Self::CaretIndexAt)>(
        "CaretIndexAt");
    Method<&Self::NearestCharacter>("NearestCharacter");
    Method<&Self::NearestCharacterOnLine>("NearestCharacterOnLine");
    Method<&Self::NearestLine>("NearestLine");
    Method<&Self::NearestWord>("NearestWord");
    Method<&Self::NearestLink>("NearestLink");
    Method<&Self::CharacterAt>("CharacterAt");
    Method<&Self::LineAt>("LineAt");
    Method<&Self::WordAt>("WordAt");
    Method<&Self::LinkAt>("LinkAt");
    Method<&Self::PointInRectTransform>("PointInRectTransform");
    Method<&Self::PointInQuad>("PointInQuad");
    Method<&Self::SquaredDistanceToSegment>("SquaredDistanceToSegment");
    Method<&Self::SegmentPlaneIntersection>("SegmentPlaneIntersection");
    Method<&Self::ToUpperByTable>("ToUpperByTable");
    Method<&Self::FoldCaseByTable>("FoldCaseByTable");
    Method<&Self::HashCode>("HashCode");
    Method<&Self::HashCodeFolded>("HashCodeFolded");
    Method<&Self::HexDigitValue>("HexDigitValue");
    Method<&Self::HexStringValue>("HexStringValue");
}
} // namespace Managed::Quillo
