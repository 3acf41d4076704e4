// QLR_Text's alignment after layout: the block anchor from the vertical part of the component's
// alignment code, and per element the line offset from the horizontal part of its line's code,
// with justified lines spread over their width. Main thread.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_GenerationPhase2State.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_PageInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Vector3;

// The low byte of an alignment code, one bit per value. The values are compared whole rather than
// tested as flags, so a sum such as 3 matches none of them.
enum Horizontal : int32_t
{
    kLeft = 1,
    kCenter = 2,
    kRight = 4,
    kJustified = 8,
    kJustifiedAll = 16,
    kCenterOfExtents = 32,
};

enum Vertical : int32_t
{
    kTop = 256,
    kMiddle = 512,
    kBottom = 1024,
    kBaseline = 2048,
    kMiddleOfExtents = 4096,
    kCapHeightMiddle = 8192,
};

bool IsHorizontal(int32_t h)
{
    return h == kLeft || h == kCenter || h == kRight || h == kJustified || h == kJustifiedAll || h == kCenterOfExtents;
}

bool IsVertical(int32_t v)
{
    return v == kTop || v == kMiddle || v == kBottom || v == kBaseline || v == kMiddleOfExtents ||
           v == kCapHeightMiddle;
}

// The code's horizontal and vertical values; both 0 when the code is not one of each.
struct Parts
{
    int32_t horizontal;
    int32_t vertical;
};

// Cuts the code above its low byte: 258 gives 2 and 256, centre and top. 259 leaves 3 in the low
// byte, so both parts become 0 although 256 alone is a valid vertical value.
Parts Split(int32_t code)
{
    const Parts parts{code & 0xFF, code & ~0xFF};
    if (!IsHorizontal(parts.horizontal) || !IsVertical(parts.vertical))
        return {0, 0};
    return parts;
}

Vector3 Plus(Vector3 a, float x, float y) { return Vector3{a.x + x, a.y + y, a.z}; }

bool IsLayoutJoiner(char16_t c) { return c == 0x00AD || c == 0x200B || c == 0x2060; }
} // namespace

// Works from the left edge only: corner 0 is read as bottom left, corner 1 as top left, and a
// valid code gives that edge plus the left margin as x. Centring and right alignment come later,
// from AdvanceLineOffset.
Vector3 QLR_Text::ComputeAnchorOffset(TorvicArrayOf<Vector3>* corners)
{
    const int32_t vertical = Split(alignment).vertical;
    if (vertical == 0)
        return Vector3{};
    const Vector3 bottomLeft = TorvicArrayAt(corners, 0);
    const Vector3 topLeft = TorvicArrayAt(corners, 1);
    const Vector3 middle{(bottomLeft.x + topLeft.x) / 2.0f, (bottomLeft.y + topLeft.y) / 2.0f,
                         (bottomLeft.z + topLeft.z) / 2.0f};
    const float left = margin.x;
    const float top = margin.y;
    const float bottom = margin.w;
    float ascender = maxAscender;
    float descender = maxVisibleDescender;
    // In this mode the extents of the page at pageIndex replace those of the whole text. Only the
    // top, middle and bottom anchors read them.
    if (overflowMode == 5)
    {
        const QLR_PageInfo& page = TorvicArrayAt(textInfo->pageInfo, pageIndex);
        ascender = page.ascender;
        descender = page.descender;
    }
    switch (vertical)
    {
    case kTop: return Plus(topLeft, left, -ascender - top);
    // Centres the block between the margins: top 5, bottom 15, ascender 80 and descender -120 give
    // -50 * -0.5, so 25 up.
    case kMiddle: return Plus(middle, left, (top + ascender + descender - bottom) * -0.5f);
    case kBottom: return Plus(bottomLeft, left, bottom - descender);
    case kBaseline: return Plus(middle, left, 0.0f);
    case kMiddleOfExtents: return Plus(middle, left, (top + meshExtents.max.y + meshExtents.min.y - bottom) * -0.5f);
    default: // kCapHeightMiddle
        return Plus(middle, left, (maxCapHeight - top - bottom) * -0.5f);
    }
}

// Must run in ascending element order, because on a spread line each step is added to the offset
// the previous element left in the state.
void QLR_Text::AdvanceLineOffset(int32_t index, GenerationPhase2State& state)
{
    TorvicArrayOf<QLR_CharacterInfo>* records = textInfo->characterInfo;
    const QLR_CharacterInfo& element = TorvicArrayAt(records, index);
    const QLR_LineInfo& line = TorvicArrayAt(textInfo->lineInfo, element.lineNumber);
    const int32_t horizontal = Split(line.alignment).horizontal;
    float x = state.lineOffsetVector.x;
    switch (horizontal)
    {
    case kLeft: x = isRightToLeft ? -line.maxAdvance : line.marginLeft; break;
    case kCenter: x = line.marginLeft + line.width * 0.5f - line.maxAdvance * 0.5f; break;
    case kRight:
        x = isRightToLeft ? line.width + line.marginLeft : line.width + line.marginLeft - line.maxAdvance;
        break;
    case kCenterOfExtents:
        x = line.marginLeft + line.width * 0.5f - (line.lineExtents.min.x + line.lineExtents.max.x) * 0.5f;
        break;
    case kJustified:
    case kJustifiedAll:
    {
        const char16_t c = element.character;
        // Returns before the state is touched, so a joiner shares the offset of the element before
        // it and takes no part of the gap.
        if (IsLayoutJoiner(c))
            return;
        const QLR_CharacterInfo& last = TorvicArrayAt(records, line.lastCharacterIndex);
        // An overfull line is spread even when it is the last, with a negative gap: width 170 and
        // advance 200 give -30, which pulls the characters together.
        const bool spread = horizontal == kJustifiedAll || line.maxAdvance > line.width ||
                            !(System::Char::IsControl(last.character) || element.lineNumber >= state.lastLineNumber);
        const float start = isRightToLeft ? line.width + line.marginLeft : line.marginLeft;
        if (!spread)
        {
            x = start;
            break;
        }
        // The first element of a line gets no step. It restarts the sum, and a leading separator
        // is remembered so that the gap counts below allow for it.
        if (index == 0 || element.lineNumber != state.previousLine || index == firstShownCharacter)
        {
            x = start;
            state.firstIsSeparator = System::Char::IsSeparator(c);
            break;
        }
        const float gap = isRightToLeft ? line.width + line.maxAdvance : line.width - line.maxAdvance;
        // "ab cd" has one space and a visible last element: 1 + 1 - 1 - 0 = 1 word gap.
        const int32_t wordGaps = line.spaceCount + (last.isVisible ? 1 : 0) - 1 - (state.firstIsSeparator ? 1 : 0);
        // Without a word gap the characters take the whole gap, otherwise the share for the words
        // would be lost.
        const float ratio = wordGaps < 1 ? 1.0f : justificationRatio;
        float step = 0.0f;
        // With gap 120, ratio 0.4 and "ab cd", the space adds 72 and each later letter 48 / 3 =
        // 16, so the offsets run 0, 16, 88, 104, 120.
        if (c == u'\t' || (System::Char::IsSeparator(c) && c != 0x00A0))
            step = gap * (1.0f - ratio) / static_cast<float>(wordGaps > 1 ? wordGaps : 1);
        else
        {
            // A spread line may hold no further visible element to share the gap with.
            const int32_t characterGaps = line.visibleCharacterCount - (state.firstIsSeparator ? 0 : 1);
            if (characterGaps != 0)
                step = gap * ratio / static_cast<float>(characterGaps);
        }
        x += isRightToLeft ? -step : step;
        break;
    }
    // An invalid code keeps x as it was, so the line stays at the offset of the element before it.
    default: break;
    }
    state.lineOffsetVector = Vector3{x, 0.0f, 0.0f};
}
} // namespace Managed::Quillo
