// The input field's caret moves: by character and word, by line and page over the label's line
// records with the nearest-character search, and to line and text ends.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Application;

// Throws a NullReferenceException when the label or its text info is missing, so the callers below
// use the result without a test of their own.
QLR_TextInfo* QLR_InputField::LaidOutText()
{
    if (m_TextLabel == nullptr || m_TextLabel->textInfo == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    return m_TextLabel->textInfo;
}

// k counts laid-out characters, not string units. Callers clamp a caret position before they pass
// it, since the label may have fewer records than the position supposes.
QLR_CharacterInfo& QLR_InputField::CharRecord(int32_t k) { return TorvicArrayAt(LaidOutText()->characterInfo, k); }

QLR_LineInfo& QLR_InputField::LineRecord(int32_t line) { return TorvicArrayAt(LaidOutText()->lineInfo, line); }

// Puts both ends on one string position, then derives the character positions from the clamped
// result. Callers may thus pass a target just outside the text: left from 0 gives -1, which ends
// at 0.
void QLR_InputField::CollapseToString(int32_t position)
{
    m_StringFocus = position;
    ClampStringIndex(m_StringFocus);
    m_StringAnchor = position;
    ClampStringIndex(m_StringAnchor);
    PlaceCharPositions(CharIndexFromString(EffectiveStringFocus()));
}

void QLR_InputField::MoveHorizontally(bool shift, bool mod, int32_t step)
{
    const int32_t anchor = EffectiveStringAnchor();
    const int32_t focus = EffectiveStringFocus();
    // Without shift a selection only collapses to the end on the side of the move, and no step is
    // taken, even by word: right with 1 to 4 selected gives 4, not 5.
    if (anchor != focus && !shift)
    {
        CollapseToString(step < 0 ? std::min(anchor, focus) : std::max(anchor, focus));
        return;
    }
    // A raw move steps the string index by one. Otherwise the step is one laid-out character,
    // mapped back to its place in the string, which may be further than one unit away.
    int32_t target;
    if (mod)
        target = step < 0 ? PreviousWordStart() : NextWordStart();
    else if (m_RawIndexEditing)
        target = focus + step;
    else
        target = StringIndexFromChar(EffectiveCharFocus() + step);
    if (!shift)
    {
        CollapseToString(target);
        return;
    }
    // With shift the anchor is left alone and the focus extends the selection. The character focus
    // is derived last, from the clamped string focus.
    m_StringFocus = target;
    ClampStringIndex(m_StringFocus);
    m_CharFocus = CharIndexFromString(EffectiveStringFocus());
    ClampCharIndex(m_CharFocus);
}

void QLR_InputField::MoveCaretLeft(bool shift, bool mod) { MoveHorizontally(shift, mod, -1); }

void QLR_InputField::MoveCaretRight(bool shift, bool mod) { MoveHorizontally(shift, mod, 1); }

// Works the other way round from CollapseToString: the character position is set and clamped
// first, and the string position follows from it. With shift neither anchor moves.
void QLR_InputField::MoveToCharacter(bool shift, int32_t target)
{
    if (shift)
    {
        m_CharFocus = target;
        ClampCharIndex(m_CharFocus);
        m_StringFocus = StringIndexFromChar(EffectiveCharFocus());
        ClampStringIndex(m_StringFocus);
        return;
    }
    PlaceCharPositions(target);
    PlaceStringPositions(StringIndexFromChar(EffectiveCharFocus()));
}

// The collapse comes first, so that the search starts from the right end of a selection. On a
// single line search and toEdge are not used: the move goes to 0 or to the last character.
void QLR_InputField::MoveVertically(bool shift, bool up, LineSearch search, bool toEdge)
{
    CollapseVertically(shift, up);
    int32_t target;
    if (m_Lines == LineMode::Single)
        target = up ? 0 : CharacterCount() - 1;
    else
        target = (this->*search)(EffectiveCharFocus(), toEdge);
    MoveToCharacter(shift, target);
}

void QLR_InputField::MoveCaretUp(bool shift, bool toEdge)
{
    MoveVertically(shift, true, &QLR_InputField::CharOnLineAbove, toEdge);
}

void QLR_InputField::MoveCaretDown(bool shift, bool toEdge)
{
    MoveVertically(shift, false, &QLR_InputField::CharOnLineBelow, toEdge);
}

// The label is scrolled after the caret has its new position, and also when the caret had nowhere
// to go.
void QLR_InputField::MoveCaretPageUp(bool shift, bool toEdge)
{
    MoveVertically(shift, true, &QLR_InputField::CharOnPageAbove, toEdge);
    if (m_Lines != LineMode::Single)
        ScrollLabelByPage(true);
}

void QLR_InputField::MoveCaretPageDown(bool shift, bool toEdge)
{
    MoveVertically(shift, false, &QLR_InputField::CharOnPageBelow, toEdge);
    if (m_Lines != LineMode::Single)
        ScrollLabelByPage(false);
}

// Sets character positions only; the string positions catch up when MoveToCharacter runs.
void QLR_InputField::CollapseVertically(bool shift, bool up)
{
    const int32_t anchor = EffectiveCharAnchor();
    const int32_t focus = EffectiveCharFocus();
    if (get_hasSelection() && !shift)
        PlaceCharPositions(up ? std::min(anchor, focus) : std::max(anchor, focus));
}

// The line is the one the anchor is on, and its record is read even when mod sends the caret to
// the whole text's edge. Only string positions change here, and RefreshLabel follows.
void QLR_InputField::MoveToLineEdge(bool shift, bool mod, bool end)
{
    int32_t at = EffectiveCharAnchor();
    ClampCharIndex(at);
    const QLR_LineInfo& line = LineRecord(CharRecord(at).lineNumber);
    const int32_t target =
        mod ? (end ? CharacterCount() - 1 : 0) : (end ? line.lastCharacterIndex : line.firstCharacterIndex);
    const int32_t s = StringIndexFromChar(target);
    if (shift)
    {
        m_StringFocus = s;
        ClampStringIndex(m_StringFocus);
    }
    else
    {
        m_StringAnchor = s;
        ClampStringIndex(m_StringAnchor);
        // Read back from the anchor after its clamp, so both ends hold the same value.
        m_StringFocus = EffectiveStringAnchor();
        ClampStringIndex(m_StringFocus);
    }
    RefreshLabel();
}

void QLR_InputField::MoveCaretToLineStart(bool shift, bool mod) { MoveToLineEdge(shift, mod, false); }

void QLR_InputField::MoveCaretToLineEnd(bool shift, bool mod) { MoveToLineEdge(shift, mod, true); }

// Raw editing sets string positions alone, from the text's length. Otherwise the edge is a
// character, with the last at the count less one, and both kinds of position are set.
void QLR_InputField::MoveToTextEdge(bool shift, bool end)
{
    int32_t p;
    if (m_RawIndexEditing)
    {
        p = end ? TextLength() : 0;
        if (!shift)
        {
            m_StringAnchor = p;
            ClampStringIndex(m_StringAnchor);
            p = EffectiveStringAnchor();
        }
    }
    else
    {
        const int32_t edge = end ? CharacterCount() - 1 : 0;
        m_CharFocus = edge;
        ClampCharIndex(m_CharFocus);
        p = StringIndexFromChar(edge);
        if (!shift)
        {
            m_CharAnchor = edge;
            ClampCharIndex(m_CharAnchor);
            m_StringAnchor = p;
            ClampStringIndex(m_StringAnchor);
        }
    }
    m_StringFocus = p;
    ClampStringIndex(m_StringFocus);
    RefreshLabel();
}

void QLR_InputField::MoveCaretToTextStart(bool shift) { MoveToTextEdge(shift, false); }

void QLR_InputField::MoveCaretToTextEnd(bool shift) { MoveToTextEdge(shift, true); }

// Returns a caret position for x among characters start to end - 1. The first box that holds x
// decides, and from its middle on the answer is the position after it: a box from 0 to 10 gives i
// for x = 4 and i + 1 for x = 5.
int32_t QLR_InputField::NearestCharacter(float x, int32_t start, int32_t end)
{
    int32_t best = -1;
    float bestDistance = 32767.0f;
    float bestFraction = 0.0f;
    for (int32_t i = start; i < end; ++i)
    {
        const QLR_CharacterInfo& c = CharRecord(i);
        const float fraction = (x - c.origin) / (c.xAdvance - c.origin);
        if (fraction >= 0.0f && fraction <= 1.0f)
            return fraction >= 0.5f ? i + 1 : i;
        // With no box around x the nearest origin counts, and the first one wins a tie. A
        // character without width also ends up here, as its infinite or NaN fraction fails both
        // tests above. The kept fraction picks the side: x = 30 against a box from 0 to 10 gives
        // 3, so the caret goes after it.
        const float distance = std::fabs(x - c.origin);
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
            bestFraction = fraction;
        }
    }
    if (best == -1)
        return end;
    return bestFraction >= 0.5f ? best + 1 : best;
}

// The line's last character is not measured but can still be the answer, as the position after the
// one before it. A line of one character gives that character at once.
int32_t QLR_InputField::SearchLine(float x, int32_t line)
{
    const QLR_LineInfo& record = LineRecord(line);
    const int32_t start = record.firstCharacterIndex;
    const int32_t end = record.lastCharacterIndex;
    return start >= end ? end : NearestCharacter(x, start, end);
}

int32_t QLR_InputField::SearchFrom(int32_t p)
{
    if (p >= CharacterCount())
        p = p - 1;
    // A position the label's text changed under may lie past its records.
    ClampCharIndex(p);
    return p;
}

// The line above ends just before this line's first character. From 5 on a line starting at 3, the
// range is 0 to 2. On the first line the answer is 0, or the clamped p when toFirst is false.
int32_t QLR_InputField::CharOnLineAbove(int32_t p, bool toFirst)
{
    p = SearchFrom(p);
    const QLR_CharacterInfo& c = CharRecord(p);
    const int32_t line = c.lineNumber;
    if (line - 1 < 0)
        return toFirst ? 0 : p;
    const int32_t end = LineRecord(line).firstCharacterIndex - 1;
    const int32_t start = LineRecord(line - 1).firstCharacterIndex;
    return start >= end ? end : NearestCharacter(c.origin, start, end);
}

int32_t QLR_InputField::CharOnLineBelow(int32_t p, bool toLast)
{
    if (p >= CharacterCount())
        return CharacterCount() - 1;
    ClampCharIndex(p);
    const QLR_CharacterInfo& c = CharRecord(p);
    const int32_t line = c.lineNumber;
    if (line + 1 >= LaidOutText()->lineCount)
        return toLast ? CharacterCount() - 1 : p;
    return SearchLine(c.origin, line + 1);
}

int32_t QLR_InputField::CharOnPageAbove(int32_t p, bool toFirst)
{
    p = SearchFrom(p);
    const QLR_CharacterInfo& c = CharRecord(p);
    const int32_t line = c.lineNumber;
    if (line - 1 < 0)
        return toFirst ? 0 : p;
    const float h = m_Viewport->get_rect().height;
    int32_t target = 0;
    if (line - 1 >= 1)
    {
        const float limit = LineRecord(line).baseline + h;
        for (target = line - 1; target > 0; --target)
            if (LineRecord(target).baseline > limit)
                break;
    }
    return SearchLine(c.origin, target);
}

int32_t QLR_InputField::CharOnPageBelow(int32_t p, bool toLast)
{
    if (p >= CharacterCount())
        return CharacterCount() - 1;
    ClampCharIndex(p);
    const QLR_CharacterInfo& c = CharRecord(p);
    const int32_t line = c.lineNumber;
    const int32_t lines = LaidOutText()->lineCount;
    if (line + 1 >= lines)
        return toLast ? CharacterCount() - 1 : p;
    const float h = m_Viewport->get_rect().height;
    const float limit = LineRecord(line).baseline - h;
    int32_t target = line + 1;
    // Stops before the last line, so that one is the answer when none is further down than a page.
    // From a baseline of 0 with a height of 150, a line at -100 is passed and one at -200 is
    // taken.
    for (; target < lines - 1; ++target)
        if (LineRecord(target).baseline < limit)
            break;
    return SearchLine(c.origin, target);
}

// A new text lays out new characters, so the character positions are derived again from the string
// positions, which stay as they are. Changes of other labels are ignored, as are those made while
// the application is not playing.
void QLR_InputField::OnLabelTextChanged(System::Object* changed)
{
    if (!Object::op_Equality(reinterpret_cast<Object*>(changed), m_TextLabel) || !Application::get_isPlaying())
        return;
    m_CharAnchor = CharIndexFromString(EffectiveStringAnchor());
    m_CharFocus = CharIndexFromString(EffectiveStringFocus());
}
} // namespace Managed::Quillo
