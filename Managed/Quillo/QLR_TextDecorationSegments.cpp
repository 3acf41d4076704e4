// QLR_Text's decoration segments after layout: underline, strikethrough and highlight runs over
// consecutive elements of one line with the same colour (strikethrough: also the same size,
// baseline and font), each finished run handed to the decoration writers, which append it to
// mesh entry 0 after the element quads. Main thread.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_GenerationPhase2State.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_ValueHelpers.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
namespace
{
using System::Char;
using VorunEngine::Color32;
using VorunEngine::Vector3;

// Bits of a record's style, tested as masks, so one element can carry all three decorations at
// once.
constexpr int32_t kUnderline = 4;
constexpr int32_t kStrikethrough = 64;
constexpr int32_t kHighlight = 512;

// The zero-width space is named because IsWhiteSpace does not count U+200B as white space.
bool IsBlank(char16_t c) { return Char::IsWhiteSpace(c) || c == 0x200B; }

bool IsLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

QLR_FaceInfo& FaceOf(QLR_FontAsset* font)
{
    if (font == nullptr || font->get_faceInfo() == nullptr)
        TorvicRaiseNullReference();
    return *font->get_faceInfo();
}

// The element after index, or none past the records.
const QLR_CharacterInfo* Next(TorvicArrayOf<QLR_CharacterInfo>* records, int32_t index)
{
    return index + 1 < TorvicArrayLength(records) ? &TorvicArrayAt(records, index + 1) : nullptr;
}

// The view of one element, built anew for each call. Whatever must outlast the element, such as
// open runs, their start, colour and extremes, lives in the shared state. Elements have to arrive
// in rising order with the same state, because a run opened at one element is closed at a later
// one.
struct Segments
{
    QLR_Text& text;
    GenerationPhase2State& state;
    int32_t index;
    const QLR_CharacterInfo& e;
    const QLR_LineInfo& line;
    int32_t count;
    bool decorationVisible;

    const QLR_CharacterInfo& At(int32_t k) const { return TorvicArrayAt(text.textInfo->characterInfo, k); }

    // An element that cannot open a segment: past its line's last visible element, a line break,
    // or a separator at the line's last visible element.
    bool CannotOpen() const
    {
        // Visibility counts as well: an element beyond the character or line limit, or on a page
        // that is not shown, opens nothing.
        const int32_t lastVisible = line.lastVisibleCharacterIndex;
        return index > lastVisible || !decorationVisible || IsLineBreak(e.character) ||
               (index == lastVisible && Char::IsSeparator(e.character));
    }

    // Ends the run at the right edge of element k, which may lie before the current one. The end
    // takes the lowest position found in the run. Position and largest scale are then reset, so
    // the next run does not inherit them.
    void DrawUnderlineTo(int32_t k)
    {
        GenerationPhase2State& s = state;
        const QLR_CharacterInfo& end = At(k);
        s.underlineEnd = Vector3{end.topRight.x, s.underlineY, 0.0f};
        TorvicCallVirtual<&QLR_Text::DrawUnderline>(&text, s.underlineStart, s.underlineEnd, s.decorationVertexIndex,
                                                    s.underlineStartScale, end.scale, s.underlineMaxScale, s.xScale,
                                                    s.underlineColor);
        s.beginUnderline = false;
        s.underlineY = QLR_Text::s_LargePositiveFloat;
        s.underlineMaxScale = 0.0f;
    }

    void Underline()
    {
        GenerationPhase2State& s = state;
        // An element without the style closes an open run at its predecessor.
        if ((e.style & kUnderline) == 0)
        {
            if (s.beginUnderline)
                DrawUnderlineTo(index - 1);
            s.beginUnderline = false;
            return;
        }
        // Blanks do not move the line, so a large space cannot push it down. The measuring comes
        // before the opening below because the start point takes underlineY at once.
        if (!IsBlank(e.character))
        {
            s.underlineMaxScale = std::max(s.underlineMaxScale, e.scale);
            // A new page starts at another height, so the lowest position of the page before must
            // not be kept.
            if (e.pageNumber != s.underlinePage)
                s.underlineY = QLR_Text::s_LargePositiveFloat;
            // Keeps the lowest position, using the component's font and the largest scale so far.
            // With baseline -30 and offset -5, scale 1 gives -35; a following element at scale 2
            // gives -30 - 10 = -40, and the line stays at -40 for smaller elements after it.
            s.underlineY =
                std::min(s.underlineY, e.baseLine + FaceOf(text.fontAsset).underlineOffset * s.underlineMaxScale);
            s.underlinePage = e.pageNumber;
        }
        if (!s.beginUnderline)
        {
            if (CannotOpen())
                return;
            s.beginUnderline = true;
            s.underlineStartScale = e.scale;
            // A blank adds nothing to the largest scale, so a run that opens on one takes the
            // blank's own scale.
            if (s.underlineMaxScale == 0.0f)
                s.underlineMaxScale = e.scale;
            s.underlineStart = Vector3{e.bottomLeft.x, s.underlineY, 0.0f};
            s.underlineColor = e.underlineColor;
        }
        const QLR_CharacterInfo* next = Next(text.textInfo->characterInfo, index);
        // The first matching case wins. The line's end comes before the colour test, so no run
        // crosses into the next line, and trailing blanks are cut off at the last visible element.
        // A hidden element ends the run at its predecessor: with a limit of 2, element 3 draws up
        // to element 2. Otherwise the run goes on while the next element has the run's colour, and
        // ends here if it does not.
        if (count == 1)
            DrawUnderlineTo(index);
        else if (index == line.lastCharacterIndex || index >= line.lastVisibleCharacterIndex)
            DrawUnderlineTo(IsBlank(e.character) ? line.lastVisibleCharacterIndex : index);
        else if (!decorationVisible)
            DrawUnderlineTo(index - 1);
        else if (index >= count - 1 ||
                 (next != nullptr && QLR_ValueHelpers::SameColor32(next->underlineColor, s.underlineColor)))
            s.beginUnderline = true;
        else
            DrawUnderlineTo(index);
    }

    // Unlike the underline, the end takes its height from element k's baseline, with the scale the
    // run opened with. The caller supplies the font's offset.
    void DrawStrikethroughTo(int32_t k, float offset)
    {
        GenerationPhase2State& s = state;
        const QLR_CharacterInfo& end = At(k);
        s.strikethroughEnd = Vector3{end.topRight.x, end.baseLine + offset * s.strikethroughScale, 0.0f};
        TorvicCallVirtual<&QLR_Text::DrawUnderline>(&text, s.strikethroughStart, s.strikethroughEnd,
                                                    s.decorationVertexIndex, s.strikethroughScale, s.strikethroughScale,
                                                    s.strikethroughScale, s.xScale, s.strikethroughColor);
        s.beginStrikethrough = false;
    }

    void Strikethrough()
    {
        GenerationPhase2State& s = state;
        if ((e.style & kStrikethrough) == 0)
        {
            if (s.beginStrikethrough)
                DrawStrikethroughTo(index - 1, FaceOf(e.fontAsset).strikethroughOffset);
            s.beginStrikethrough = false;
            return;
        }
        if (!s.beginStrikethrough)
        {
            if (CannotOpen())
                return;
            // The offset comes from the element's own font, not the component's. At baseline -30
            // and scale 1, an offset of 25 puts the line at -5 and an offset of 40 at 10, which is
            // why a change of font has to break the run.
            const float offset = FaceOf(e.fontAsset).strikethroughOffset;
            s.beginStrikethrough = true;
            // Point size and baseline are kept for the comparison with the next element; the scale
            // is kept for the end point.
            s.strikethroughPointSize = e.pointSize;
            s.strikethroughScale = e.scale;
            s.strikethroughStart = Vector3{e.bottomLeft.x, e.baseLine + offset * e.scale, 0.0f};
            s.strikethroughColor = e.strikethroughColor;
            s.strikethroughBaseline = e.baseLine;
        }
        const float offset = FaceOf(e.fontAsset).strikethroughOffset;
        const QLR_CharacterInfo* next = Next(text.textInfo->characterInfo, index);
        const int32_t lastVisible = line.lastVisibleCharacterIndex;
        // The element offset is added to the next baseline only, so the comparison takes the next
        // record as not yet moved and the current one as moved. Written as a negated less-than, it
        // also counts a baseline that is not a number as a change.
        const bool nextChanges =
            next != nullptr && (next->pointSize != s.strikethroughPointSize ||
                                !(std::fabs(next->baseLine + s.elementOffset.y - s.strikethroughBaseline) < 0.0001f));
        // The line's end is tested first, then size and baseline, then font. At the line's last
        // element a blank is replaced by the last visible element, so a line feed after "ab" ends
        // the strip at b. Colour is not compared: a run keeps the colour it opened with.
        if (count == 1)
            DrawStrikethroughTo(index, offset);
        else if (index == line.lastCharacterIndex)
            DrawStrikethroughTo(IsBlank(e.character) ? lastVisible : index, offset);
        else if (nextChanges)
            DrawStrikethroughTo(index > lastVisible ? lastVisible : index, offset);
        else if (next != nullptr && next->fontAsset != e.fontAsset)
            DrawStrikethroughTo(index, offset);
        else if (decorationVisible)
            s.beginStrikethrough = true;
        else
            DrawStrikethroughTo(index - 1, offset);
    }

    // Leaves beginHighlight as it is; the callers clear it after the draw.
    void DrawHighlightBox()
    {
        GenerationPhase2State& s = state;
        TorvicCallVirtual<&QLR_Text::DrawHighlight>(&text, s.highlightStart, s.highlightEnd, s.decorationVertexIndex,
                                                    s.highlightColor);
    }

    void Highlight()
    {
        GenerationPhase2State& s = state;
        if ((e.style & kHighlight) == 0)
        {
            if (s.beginHighlight)
                DrawHighlightBox();
            s.beginHighlight = false;
            return;
        }
        // Stays false for a hidden element that meets an open box, and that closes the box at the
        // end of the method.
        bool inProgress = false;
        if (decorationVisible)
        {
            if (s.beginHighlight)
                inProgress = true;
            else if (index <= line.lastVisibleCharacterIndex && !IsLineBreak(e.character))
            {
                if (index == line.lastVisibleCharacterIndex && Char::IsSeparator(e.character))
                    return;
                // The box starts inside out, with its start at the large positive value and its
                // end at the negative one, so the first minimum and maximum below take over the
                // element's own edges.
                const float p = QLR_Text::s_LargePositiveVector2.x;
                s.highlightStart = Vector3{p, p, 0.0f};
                s.highlightEnd = Vector3{-p, -p, 0.0f};
                s.highlightColor = e.highlightColor;
                inProgress = true;
            }
            else
                return;
        }
        else if (!s.beginHighlight)
            return;

        if (QLR_ValueHelpers::SameColor32(e.highlightColor, s.highlightColor))
        {
            s.highlightStart.x = std::min(s.highlightStart.x, e.bottomLeft.x);
            s.highlightStart.y = std::min(s.highlightStart.y, e.descender);
            s.highlightEnd.x = std::max(s.highlightEnd.x, e.topRight.x);
            s.highlightEnd.y = std::max(s.highlightEnd.y, e.ascender);
        }
        else
        {
            // At a colour change the two boxes meet halfway between the old right edge and the new
            // left edge: -80 and -76 give -78, so no gap or overlap shows between them.
            s.highlightEnd.x = (s.highlightEnd.x + e.bottomLeft.x) * 0.5f;
            s.highlightEnd.y = std::max(s.highlightEnd.y, e.ascender);
            const Vector3 start{s.highlightStart.x, std::min(s.highlightStart.y, e.descender), s.highlightStart.z};
            TorvicCallVirtual<&QLR_Text::DrawHighlight>(&text, start, s.highlightEnd, s.decorationVertexIndex,
                                                        s.highlightColor);
            // The new box begins at the old one's top right corner and ends at this element's
            // descender, so its heights are swapped for now. The next element of the same colour
            // puts them right: start 50 becomes min(50, -50) = -50 and end -50 becomes max(-50,
            // 50) = 50.
            s.highlightStart = s.highlightEnd;
            s.highlightEnd = Vector3{e.topRight.x, e.descender, 0.0f};
            s.highlightColor = e.highlightColor;
        }
        // Closing at the line's last visible element gives each line a box of its own.
        if (count == 1 || index == line.lastCharacterIndex || index >= line.lastVisibleCharacterIndex || !inProgress)
        {
            DrawHighlightBox();
            s.beginHighlight = false;
        }
        else
            s.beginHighlight = true;
    }
};
} // namespace

// Runs the three decorations for one element. It has to be called for the elements in rising order
// with one state, since closing a run may depend on the element after the last styled one.
void QLR_Text::DrawElementDecorations(int32_t index, GenerationPhase2State& state)
{
    const QLR_CharacterInfo& e = TorvicArrayAt(textInfo->characterInfo, index);
    // Page numbers count from 0 and shownPage from 1, so page 0 is visible when shownPage is 1.
    // Pages matter only in overflow mode 5.
    const bool decorationVisible = index <= visibleCharacterLimit && e.lineNumber <= visibleLineLimit &&
                                   (overflowMode != 5 || e.pageNumber + 1 == shownPage);
    Segments segments{
        *this, state, index, e, TorvicArrayAt(textInfo->lineInfo, e.lineNumber), characterCount, decorationVisible};
    // The three keep separate run flags but pass the same decorationVertexIndex to the writers, so
    // their order here sets the order of their geometry.
    segments.Underline();
    segments.Strikethrough();
    segments.Highlight();
}
} // namespace Managed::Quillo
