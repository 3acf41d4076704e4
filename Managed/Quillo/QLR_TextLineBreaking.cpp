// The generation pass's lines: the width test, the word wrap back to the last break point with
// the long-word rule, soft hyphens, line feeds, a line pushed down when its ascender grows, the
// line records written at a close, and the break points, CJK ones by the line-breaking rules.
// Main thread.
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SettingsLineBreakingTable.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Managed/Quillo/QuilloLayoutRules.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <cmath>

namespace Managed::Quillo
{
namespace
{
// Decides where lines end and keeps their records and vertical positions right. TestBreakPoint
// saves a snapshot at places where a line may break; when ExceedsLineWidth finds the line too
// wide, WrapWord restores that snapshot, closes the line and starts the next. A line feed starts
// its line through StartLineAfterFeed instead. The methods share the snapshot, the line's highest
// ascender and lowest descender, and flags telling whether the line has a break point yet. Height
// grows through lineOffset, which is subtracted from y.
constexpr int32_t kJustified = 8;
constexpr int32_t kJustifiedAll = 16;

// A missing set contains nothing, so without rules no character holds back a break.
bool Contains(QLR_SettingsLineBreakingTable::CharacterSet* set, int32_t code)
{
    return set != nullptr && set->ContainsKey(code);
}
} // namespace

// Moves finished characters down by a positive offset, both ends of the range included. The
// vertices follow only for visible characters, and an empty range does nothing.
void QLR_Text::ShiftLineVertically(int32_t first, int32_t last, float offset)
{
    for (int32_t i = first; i <= last; ++i)
    {
        QLR_CharacterInfo& r = TorvicArrayAt(textInfo->characterInfo, i);
        for (VorunEngine::Vector3* corner : {&r.topLeft, &r.bottomLeft, &r.topRight, &r.bottomRight})
            corner->y -= offset;
        r.ascender -= offset;
        r.baseLine -= offset;
        r.descender -= offset;
        if (r.isVisible)
            for (QLR_Vertex* v : {&r.vertexBottomLeft, &r.vertexTopLeft, &r.vertexTopRight, &r.vertexBottomRight})
                v->position.y -= offset;
    }
}

// Also leaves its result in m_LineWidth, which CloseLine writes into the record, and sets the
// line's left margin. With a limit of 200 and margins of 10 and 10 the line has 180; a width tag
// of 150 lowers that to 150, and justified text may run to 157.5.
bool GenerationPass::ExceedsLineWidth()
{
    QLR_Text& t = m_Text;
    m_LineWidth = m_WidthLimit - t.marginLeftTag - t.marginRightTag;
    if (t.widthTag != -1.0f)
        m_LineWidth = std::min(m_LineWidth, t.widthTag);
    Line(t.lineNumber).marginLeft = t.marginLeftTag;
    const float f = (t.currentAlignment & (kJustified | kJustifiedAll)) != 0 ? 1.05f : 1.0f;
    const float a = t.isRightToLeft ? 0.0f : m_Element->xAdvance;
    // The absolute value measures a pen that has moved left as well. Right-to-left text leaves out
    // the element's own advance.
    return std::abs(t.xAdvance) + a * (1.0f - t.widthReduction) * m_MeasuredScale > m_LineWidth * f;
}

// Ends the line at the last break point and prepares the next one. The two flags are worked on as
// local copies, so the early returns for a smaller size or a rerun leave the members as they were.
PassStep GenerationPass::WrapWord()
{
    QLR_Text& t = m_Text;
    bool longWordSeen = m_LongWordSeen;
    bool characterWrapUsed = m_CharacterWrapUsed;
    // Either the last wrap already went back to this snapshot or the line has no break point, so
    // one word is wider than the line. Going back unchanged would repeat for ever. A smaller font
    // is tried first; after that the first pass through here marks a long word, a second turns on
    // wrapping by character, and a third records that it is used.
    if (t.savedWordWrapState.bufferIndex == m_LastWrapIndex || m_FirstWordOfLine)
    {
        if (t.autoSize && t.fontSize > t.minFontSize)
            return Shrink(true);
        if (t.characterWrapping)
            characterWrapUsed = true;
        else if (!m_LongWordSeen)
            longWordSeen = true;
        else
            t.characterWrapping = true;
    }
    m_BufferIndex = t.RestoreLayoutState(t.savedWordWrapState);
    // The break falls on a soft hyphen, which becomes a real hyphen in the buffer; the pass is
    // then run again to lay it out.
    if (CodeAt(m_BufferIndex) == 0xAD)
    {
        t.isTruncated = true;
        SetCode(m_BufferIndex, 0x2D);
        return PassStep::Rerun;
    }
    // The line grew taller than when it was placed: an ascender of 14 over a starting 10 moves it
    // down by 4. The first line, a fixed line height and a new page are left alone.
    if (t.lineNumber > 0 && std::abs(t.maxLineAscender - t.startOfLineAscender) >= 0.0001f &&
        t.lineHeightTag == -32767.0f && !t.isNewPage)
    {
        const float d = t.maxLineAscender - t.startOfLineAscender;
        t.ShiftLineVertically(t.firstCharacterOfLine, t.characterCount, d);
        t.lineOffset += d;
        // The snapshot has to follow the shift, or a later restore would bring back the old
        // offset.
        t.savedWordWrapState.lineOffset = t.lineOffset;
        t.savedWordWrapState.startOfLineAscender = t.maxLineAscender;
    }
    t.isNewPage = false;
    CloseLine(true);
    t.firstCharacterOfLine = t.characterCount;
    t.lineVisibleCharacterCount = 0;
    // One less than the count, since restoring adds one: the snapshot resumes at the new line's
    // first character.
    t.SaveLayoutState(t.savedLineState, m_BufferIndex, t.characterCount - 1);
    ++t.lineNumber;
    if (t.lineNumber >= TorvicArrayLength(Info().lineInfo))
        t.GrowLineInfo(t.lineNumber);
    if (t.lineHeightTag != -32767.0f)
        t.lineOffset += t.lineHeightTag + m_BaseScale * t.lineSpacing;
    else
    {
        // This character was laid out before the wrap went back, so its record already gives the
        // ascender. With an ascender of 8, a descender of -3, scale 1, a gap of 2 and no other
        // spacing, the next line lies 13 lower.
        const QLR_CharacterInfo& first = Record(t.characterCount);
        const float a = first.ascender - first.baseLine;
        t.lineOffset += a - t.maxLineDescender + m_BaseScale * (m_LineGap + t.lineSpacing + t.lineSpacingDelta);
        t.startOfLineAscender = a;
    }
    t.maxLineAscender = -32767.0f;
    t.maxLineDescender = 32767.0f;
    // Only the standing indent applies here; the line indent is added after a line feed alone.
    t.xAdvance = t.indentTag;
    m_FirstWordOfLine = true;
    m_FirstVisiblePending = true;
    m_LastWrapIndex = m_BufferIndex;
    m_LongWordSeen = longWordSeen;
    m_CharacterWrapUsed = characterWrapUsed;
    return PassStep::NextCode;
}

// Does the same shift as WrapWord while a line is still open. Raising startOfLineAscender by the
// difference makes the next call do nothing until the line grows again.
void GenerationPass::RepositionLine()
{
    QLR_Text& t = m_Text;
    if (t.lineNumber == 0 || std::abs(t.maxLineAscender - t.startOfLineAscender) < 0.0001f ||
        t.lineHeightTag != -32767.0f || t.isNewPage)
        return;
    const float d = t.maxLineAscender - t.startOfLineAscender;
    t.ShiftLineVertically(t.firstCharacterOfLine, t.characterCount, d);
    t.lineOffset += d;
    t.startOfLineAscender += d;
    t.savedWordWrapState.lineOffset = t.lineOffset;
    t.savedWordWrapState.startOfLineAscender = t.startOfLineAscender;
    m_RelativeDescender -= d;
}

// Must run before the line number moves on, as it fills the current line's record.
void GenerationPass::CloseLine(bool wordWrap)
{
    QLR_Text& t = m_Text;
    const float lineDescender = t.maxLineDescender - t.lineOffset;
    t.maxDescender = std::min(t.maxDescender, lineDescender);
    if (!m_VisibleDescenderFrozen)
        t.maxVisibleDescender = t.maxDescender;
    // Set after the visible descender was updated, so the line that reaches the limit still counts
    // and later ones do not.
    if (t.visibleDescenderOnly && (t.characterCount >= t.visibleCharacterLimit || t.lineNumber >= t.visibleLineLimit))
        m_VisibleDescenderFrozen = true;

    QLR_LineInfo& line = Line(t.lineNumber);
    line.firstCharacterIndex = t.firstCharacterOfLine;
    // A line without visible characters would otherwise point back into an earlier line.
    t.firstVisibleCharacterOfLine = std::max(t.firstVisibleCharacterOfLine, t.firstCharacterOfLine);
    line.firstVisibleCharacterIndex = t.firstVisibleCharacterOfLine;
    // After a wrap the count already stands on the next line's first character; otherwise the
    // current element is the line's last. First 4 and last 9 make 6 characters.
    const int32_t last = wordWrap ? std::max(t.characterCount - 1, 0) : t.characterCount;
    line.lastCharacterIndex = last;
    t.lastCharacterOfLine = last;
    t.lastVisibleCharacterOfLine = std::max(t.lastVisibleCharacterOfLine, t.firstVisibleCharacterOfLine);
    line.lastVisibleCharacterIndex = t.lastVisibleCharacterOfLine;
    line.characterCount = line.lastCharacterIndex - line.firstCharacterIndex + 1;
    line.visibleCharacterCount = t.lineVisibleCharacterCount;
    const float lineAscender = t.maxLineAscender - t.lineOffset;
    line.lineExtents.min = VorunEngine::Vector2{Record(t.firstVisibleCharacterOfLine).bottomLeft.x, lineDescender};
    line.lineExtents.max = VorunEngine::Vector2{Record(t.lastVisibleCharacterOfLine).topRight.x, lineAscender};
    line.length = wordWrap ? line.lineExtents.max.x : line.lineExtents.max.x - m_ElementScale * m_Padding;
    line.width = m_LineWidth;
    if (!wordWrap && line.characterCount == 1)
        line.alignment = t.currentAlignment;
    int32_t k = t.lastVisibleCharacterOfLine;
    if (!wordWrap && !Record(k).isVisible)
        k = t.lastCharacterOfLine;
    // Takes off the spacing that follows the last character.
    line.maxAdvance = Record(k).xAdvance -
                      m_ElementScale * (t.characterSpacing + t.currentFontAsset->m_RegularSpacing) -
                      t.characterSpacingTag;
    line.baseline = -t.lineOffset;
    line.ascender = lineAscender;
    line.descender = lineDescender;
    line.lineHeight = lineAscender - lineDescender + m_BaseScale * m_LineGap;
}

void GenerationPass::StartLineAfterFeed()
{
    QLR_Text& t = m_Text;
    // Both snapshots are taken while the line number and count still stand at the line feed, so a
    // restore continues with the element after it.
    t.SaveLayoutState(t.savedLineState, m_BufferIndex, t.characterCount);
    t.SaveLayoutState(t.savedWordWrapState, m_BufferIndex, t.characterCount);
    ++t.lineNumber;
    if (t.lineNumber >= TorvicArrayLength(Info().lineInfo))
        t.GrowLineInfo(t.lineNumber);
    // The next character is not laid out yet, so the feed's own ascender stands in for the one
    // WrapWord reads from a record.
    if (t.lineHeightTag != -32767.0f)
        t.lineOffset += t.lineHeightTag + m_BaseScale * (t.lineSpacing + t.paragraphSpacing);
    else
        t.lineOffset += m_ElementAscender - t.maxLineDescender +
                        m_BaseScale * (m_LineGap + t.lineSpacing + t.paragraphSpacing + t.lineSpacingDelta);
    m_LongWordSeen = false;
    t.maxLineAscender = -32767.0f;
    t.maxLineDescender = 32767.0f;
    t.startOfLineAscender = m_ElementAscender;
    t.xAdvance = t.lineIndentTag + t.indentTag;
    // Read before the count moves on: with the feed at 12 this is 11, and the next element is 13.
    m_LastFittingElement = t.characterCount - 1;
    ++t.characterCount;
    m_FirstWordOfLine = true;
    m_FirstVisiblePending = true;
}

void GenerationPass::WriteLineAlignment(int32_t code)
{
    QLR_LineInfo& line = Line(m_Text.lineNumber);
    // Line feeds, carriage returns and the ellipsis do not change a line's alignment unless they
    // are alone on it.
    if ((code != 0x0A && code != 0x0D && code != 0x2026) || line.characterCount == 1)
        line.alignment = m_Text.currentAlignment;
}

// Once a break point exists the line no longer depends on its first word, and wrapping by
// character ends.
void GenerationPass::SaveBreakPoint()
{
    m_Text.SaveLayoutState(m_Text.savedWordWrapState, m_BufferIndex, m_Text.characterCount);
    m_FirstWordOfLine = false;
    m_Text.characterWrapping = false;
}

void GenerationPass::TestBreakPoint(int32_t code)
{
    QLR_Text& t = m_Text;
    // Without the range test the cast would cut 0x10020 to 0x0020 and take it for a space.
    const bool whiteSpace = code >= 0 && code <= 0xFFFF && System::Char::IsWhiteSpace(char16_t(code));
    const bool breakClass = whiteSpace || code == 0x2D || code == 0xAD || code == 0x200B;
    // Some of these, such as 0xA0, count as white space and have to be excluded explicitly.
    const bool neverBreaks = code == 0xA0 || code == 0x2007 || code == 0x2011 || code == 0x202F || code == 0x2060;
    if (breakClass && (!t.noBreakTag || m_LongWordSeen) && !neverBreaks)
    {
        SaveBreakPoint();
        return;
    }
    if (!QuilloInCjkRanges(code) || t.noBreakTag)
    {
        // While the line has no break point, each character is saved as a fallback without
        // clearing the flag. In "ab cd" a and b are saved, the space becomes the break point, and
        // an overflow at d returns to the space.
        if (m_FirstWordOfLine || t.characterWrapping || m_CharacterWrapUsed)
            t.SaveLayoutState(t.savedWordWrapState, m_BufferIndex, t.characterCount);
        return;
    }
    if (m_CharacterWrapUsed || m_FirstWordOfLine)
    {
        SaveBreakPoint();
        return;
    }
    QLR_SettingsLineBreakingTable* rules = QLR_Settings::get_lineBreakingRules();
    // No break after a character that may not end a line, nor before one that may not begin it.
    // The last index is tested first because it has no next record to read.
    if (Contains(rules == nullptr ? nullptr : rules->leadingCharacters, code) || t.characterCount == m_LastIndex ||
        Contains(rules == nullptr ? nullptr : rules->followingCharacters, Record(t.characterCount + 1).character))
    {
        // The earlier snapshot stays the place to break.
        m_FirstWordOfLine = false;
        return;
    }
    SaveBreakPoint();
}
} // namespace Managed::Quillo
