// The generation pass's driver and its loop over charBuffer: the four early endings (re-run, cut
// and re-run, clear and stop, give up) are a loop around the pass body, so any number of re-runs
// uses no stack; one iteration hands a tag to the parser or lays one element out in the order
// the pass fixes. Main thread.
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_TextElement.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
namespace
{
// Lays a text out by running whole passes until one ends for good. RunGenerationPass builds a new
// GenerationPass for each attempt, whose Run calls SetUp, then LayOutCode for each buffer code,
// then GrowDecision. LayOutElement fills the record at characterCount and moves the pen, and any
// step other than Continue or NextCode travels back through Run to the driver. Pass members are
// lost between attempts, so whatever a re-run must see, such as an edited charBuffer, lives in the
// text.
bool IsGenerationWhiteSpace(int32_t code)
{
    // Buffer codes are 32 bits wide, and the cast alone would fold 0x10020 onto 0x20 and report a
    // space.
    return code >= 0 && code <= 0xFFFF && System::Char::IsWhiteSpace(char16_t(code));
}
bool IsSeparatorCode(int32_t code) { return code >= 0 && code <= 0xFFFF && System::Char::IsSeparator(char16_t(code)); }
} // namespace

void RunGenerationPass(QLR_Text* text, const GenerationVariant& variant)
{
    bool cut = false;
    for (;;)
    {
        GenerationPass pass(text, variant);
        const PassStep end = pass.Run();
        if (end == PassStep::Rerun)
            continue;
        if (end == PassStep::CutAndRerun)
        {
            // Kept outside the pass, because the attempt that finally succeeds no longer knows
            // that an earlier one cut the text.
            cut = true;
            continue;
        }
        // Clearing skips phase 2, so no text-changed event follows. Giving up matches neither
        // branch and leaves the mesh alone.
        if (end == PassStep::ClearAndStop)
            variant.clearMesh(text);
        else if (end == PassStep::Continue)
            text->RunGenerationPhase2();
        break;
    }
    if (cut)
        text->isTruncated = true;
}

QLR_CharacterInfo& GenerationPass::Record(int32_t i) { return TorvicArrayAt(m_Text.textInfo->characterInfo, i); }
QLR_LineInfo& GenerationPass::Line(int32_t i) { return TorvicArrayAt(m_Text.textInfo->lineInfo, i); }
int32_t GenerationPass::BufferLength() { return TorvicArrayLength(m_Text.charBuffer); }

int32_t GenerationPass::CodeAt(int32_t i)
{
    // An index outside the buffer reads as 0, the end mark, so looking past the end is the same as
    // meeting the end of the text.
    return i >= 0 && i < BufferLength() ? TorvicArrayAt(m_Text.charBuffer, i) : 0;
}

void GenerationPass::SetCode(int32_t i, int32_t code)
{
    if (i >= 0 && i < BufferLength())
        TorvicArrayAt(m_Text.charBuffer, i) = code;
}

PassStep GenerationPass::Run()
{
    const PassStep setUp = SetUp();
    if (setUp == PassStep::GiveUp)
        return PassStep::GiveUp;
    // From SetUp this step means an empty text. It becomes Continue so that the driver still runs
    // phase 2.
    if (setUp == PassStep::NextCode)
        return PassStep::Continue;
    for (m_BufferIndex = 0; m_BufferIndex < BufferLength() && CodeAt(m_BufferIndex) != 0; ++m_BufferIndex)
    {
        // The resolution sized the records for the elements it counted; nothing lies beyond.
        if (m_Text.characterCount >= TorvicArrayLength(Info().characterInfo))
            break;
        const PassStep step = LayOutCode();
        if (step != PassStep::Continue && step != PassStep::NextCode)
            return step;
    }
    return GrowDecision();
}

PassStep GenerationPass::LayOutCode()
{
    QLR_Text& t = m_Text;
    QLR_CharacterInfo& record = Record(t.characterCount);
    t.textElementType = record.elementType;
    t.currentMaterialIndex = record.materialReferenceIndex;
    t.currentFontAsset = TorvicArrayAt(t.materialReferences, t.currentMaterialIndex).fontAsset;

    const int32_t code = CodeAt(m_BufferIndex);
    if (code == '<' && t.richText)
    {
        t.isParsingText = true;
        // Reset so that a non-zero type after parsing shows that the tag itself supplied an
        // element, as a sprite tag does.
        t.textElementType = 0;
        int32_t endIndex = 0;
        const bool accepted = t.ParseRichTextTag(t.charBuffer, m_BufferIndex + 1, endIndex);
        t.isParsingText = false;
        if (accepted)
        {
            // The index moves to the tag's closing bracket and the loop's increment steps past it.
            // A tag without an element takes no record. A rejected tag falls through, and its '<'
            // is laid out as a glyph.
            m_BufferIndex = endIndex;
            if (t.textElementType == 0)
                return PassStep::NextCode;
        }
    }
    // Hidden elements still use up a record and an index but do not move the pen, so the first
    // shown one starts at the line's origin.
    if (t.characterCount < t.firstShownCharacter)
    {
        record.isVisible = false;
        record.character = 0x200B;
        ++t.characterCount;
        return PassStep::NextCode;
    }
    return LayOutElement(code);
}

PassStep GenerationPass::LayOutElement(int32_t code)
{
    QLR_Text& t = m_Text;
    // An element that cannot be resolved is skipped without counting, so the next code reuses this
    // record.
    if (t.textElementType == 1 ? !ResolveSprite(code) : !ResolveGlyph(code))
        return PassStep::NextCode;
    QLR_CharacterInfo& record = Record(t.characterCount);
    record.character = static_cast<uint16_t>(code);
    record.pointSize = t.currentFontSize;
    record.color = t.htmlColor;
    record.underlineColor = t.underlineColor;
    record.strikethroughColor = t.strikethroughColor;
    record.highlightColor = t.highlightColor;
    record.style = t.currentFontStyle;
    record.index = m_BufferIndex;

    // A soft hyphen is measured as drawn but has no size unless a break turns it into a hyphen.
    m_MeasuredScale = m_ElementScale;
    if (code == 0xAD)
        m_ElementScale = 0.0f;
    ApplyKerning(code);
    // The auto-size width reduction as a factor: 0.03 gives 0.97, which turns an advance of 10
    // into 9.7.
    const float w = 1.0f - t.widthReduction;
    const float regularSpacing = t.currentFontAsset->m_RegularSpacing;
    if (t.isRightToLeft)
    {
        // Right-to-left text moves the pen before the element is placed, so its corners lie to the
        // left of the previous pen position.
        t.xAdvance -= (t.characterSpacingTag + m_ElementScale * (m_BoldSpacingFactor * m_Element->xAdvance +
                                                                 t.characterSpacing + regularSpacing)) *
                      w;
        if (code == 0x200B || IsGenerationWhiteSpace(code))
            t.xAdvance -= m_ElementScale * t.wordSpacing;
    }
    m_MonoOffset = 0.0f;
    if (t.monoSpacingTag != 0.0f)
    {
        // Centres the glyph in its cell: a cell of 20 with width 10 and offset 1 at scale 1 gives
        // 10 - 6 = 4, and the glyph's own offset then puts its left edge at 5.
        m_MonoOffset = w * (t.monoSpacingTag * 0.5f - m_ElementScale * (m_Element->width * 0.5f + m_Element->xOffset));
        t.xAdvance += m_MonoOffset;
    }
    ApplyBoldAndStylePadding();
    PlaceCorners();
    TakeVerticalMetrics();

    record.isVisible = false;
    // Tabs, no-break spaces and figure spaces are white space but take the width test like drawn
    // glyphs.
    const bool visiblePath = code == 0x09 || code == 0xA0 || code == 0x2007 || t.textElementType == 1 ||
                             (code != 0x200B && !IsGenerationWhiteSpace(code));
    if (visiblePath)
    {
        record.isVisible = true;
        if (ExceedsLineWidth())
        {
            m_LastFittingElement = t.characterCount - 1;
            // Wrapping needs somewhere to go back to. The first element of a line, or a text whose
            // saved state still holds the -1 from SetUp, is handled as overflow instead.
            if (!t.wordWrapping || t.characterCount == t.firstCharacterOfLine || t.savedWordWrapState.bufferIndex < 0)
            {
                const PassStep step = HandleHorizontalOverflow();
                if (step != PassStep::Continue)
                    return step;
            }
            else
                return WrapWord();
        }
        StoreQuad(code);
    }
    else if (code == 0x0A || (IsSeparatorCode(code) && code != 0xAD && code != 0x200B && code != 0x2060))
    {
        ++Line(t.lineNumber).spaceCount;
        ++Info().spaceCount;
    }

    RepositionLine();
    record.lineNumber = t.lineNumber;
    record.pageNumber = t.pageNumber;
    WriteLineAlignment(code);
    const PassStep vertical = HandleVerticalOverflow(code);
    if (vertical != PassStep::Continue)
        return vertical;

    Advance(code);
    if (code == 0x0A || t.characterCount == m_LastIndex)
    {
        // The line was placed by its first ascender. If a later element is taller, the line moves
        // down by the difference: 80 growing to 160 moves it by 80, and lineOffset carries this to
        // the lines below.
        if (t.lineNumber > 0 && std::abs(t.maxLineAscender - t.startOfLineAscender) >= 0.0001f &&
            t.lineHeightTag == -32767.0f && !t.isNewPage)
        {
            const float d = t.maxLineAscender - t.startOfLineAscender;
            t.ShiftLineVertically(t.firstCharacterOfLine, t.characterCount, d);
            t.lineOffset += d;
        }
        t.isNewPage = false;
        CloseLine(false);
        t.firstCharacterOfLine = t.characterCount + 1;
        t.lineVisibleCharacterCount = 0;
        if (code == 0x0A)
        {
            // A line feed returns here and skips the extents, the page records and the count at
            // the end of this method.
            StartLineAfterFeed();
            return PassStep::NextCode;
        }
    }
    if (record.isVisible)
    {
        t.meshExtents.min.x = std::min(t.meshExtents.min.x, record.bottomLeft.x);
        t.meshExtents.min.y = std::min(t.meshExtents.min.y, record.bottomLeft.y);
        t.meshExtents.max.x = std::max(t.meshExtents.max.x, record.topRight.x);
        t.meshExtents.max.y = std::max(t.meshExtents.max.y, record.topRight.y);
    }
    if (t.overflowMode == 5 && code != 0x0D)
        UpdatePageRecords(code);
    if (t.wordWrapping || t.overflowMode == 1 || t.overflowMode == 3)
        TestBreakPoint(code);
    // Counted last, since everything above uses characterCount as the index of the current
    // element.
    ++t.characterCount;
    return PassStep::Continue;
}
} // namespace Managed::Quillo
