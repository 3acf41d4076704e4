// The generation pass when text does not fit: the horizontal overflow of an element alone on its
// line or without wrapping, the vertical overflow test with its modes (overflow, ellipsis,
// masking, truncate, scroll, page, linked), and the auto-size search that narrows the characters,
// tightens the lines or bisects the font size between its bounds. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Managed::Quillo
{
namespace
{
// ChangedFontSize compares layoutPassCount with this after each size change and gives up beyond
// it. The steps that narrow the characters or tighten the lines set that count back to 0, so they
// do not use up the limit.
constexpr int32_t kMaxFontSizePasses = 20;

// These values are also tested as bare numbers elsewhere: the placement compares overflowMode with
// 5 for pages, and the preferred-size pass compares it with 1 and 3. A renumbering has to change
// those places too.
enum OverflowMode : int32_t
{
    kOverflow = 0,
    kEllipsis = 1,
    kMasking = 2,
    kTruncate = 3,
    kScroll = 4,
    kPage = 5,
    kLinked = 6,
};
} // namespace

// Acts only on a change of state, so a rerun that ends in the same mode does not switch the
// material again.
void GenerationPass::SetMasking(bool on)
{
    if (*m_Variant.isMaskingEnabled == on)
        return;
    if (on)
        m_Variant.enableMasking(&m_Text);
    else
        m_Variant.disableMasking(&m_Text);
}

// Turns record k into the ellipsis glyph. Without an ellipsis element it warns and leaves the
// record as it was.
void GenerationPass::BecomeEllipsis(int32_t k)
{
    QLR_Text& t = m_Text;
    if (t.ellipsisElement == nullptr)
    {
        TorvicString* name = t.fontAsset->get_name();
        std::u16string message = u"The font asset \"";
        if (name != nullptr)
            message.append(name->chars, static_cast<size_t>(name->length));
        message += u"\" has no horizontal ellipsis (U+2026); the text is cut without one.";
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(torvic_string_new_utf16(
                                           message.data(), static_cast<int32_t>(message.size()))),
                                       &t);
        return;
    }
    QLR_CharacterInfo& record = Record(k);
    // The ellipsis comes from the main font, while record k may belong to another one. Font,
    // material and reference index are therefore replaced together, all from entry 0.
    const MaterialReference& main = TorvicArrayAt(t.materialReferences, 0);
    record.character = 0x2026;
    record.textElement = t.ellipsisElement;
    record.fontAsset = main.fontAsset;
    record.material = main.material;
    record.materialReferenceIndex = 0;
}

PassStep GenerationPass::HandleHorizontalOverflow()
{
    QLR_Text& t = m_Text;
    // The overflow mode counts only once the size is down at minFontSize; until then each overflow
    // narrows or shrinks the text and reruns.
    if (t.autoSize && t.fontSize > t.minFontSize)
        return Shrink(true);
    switch (t.overflowMode)
    {
    case kOverflow: SetMasking(false); break;
    case kEllipsis:
        SetMasking(false);
        t.isTruncated = true;
        // With no earlier element there is nothing to replace, and characterCount - 1 would be -1,
        // so the element itself is hidden.
        if (t.characterCount == 0)
        {
            Record(t.characterCount).isVisible = false;
            break;
        }
        // The element before the overflowing one gives up its place. With characterCount 5, record
        // 4 becomes the ellipsis, the current position ends the text, and the total stays 5.
        SetCode(m_BufferIndex - 1, 0x2026);
        SetCode(m_BufferIndex, 0);
        BecomeEllipsis(t.characterCount - 1);
        t.totalCharacterCount = t.characterCount;
        return PassStep::Rerun;
    case kMasking:
    case kScroll: SetMasking(true); break;
    case kTruncate:
        SetMasking(false);
        Record(t.characterCount).isVisible = false;
        break;
    default: break;
    }
    return PassStep::Continue;
}

PassStep GenerationPass::HandleVerticalOverflow(int32_t code)
{
    QLR_Text& t = m_Text;
    // The height runs from the highest ascender down to the relative descender: 50 and -60 give
    // 110, which overflows a limit of 100. An equal height still fits.
    if (!(m_HeightLimit < t.maxAscender - m_RelativeDescender))
        return PassStep::Continue;
    if (t.autoSize)
    {
        // Lines are tightened before the font shrinks, and only when there is a second line to
        // move. From 0 with a limit of -3 the delta goes to -1, -2 and -3, one rerun each.
        if (t.lineSpacingDelta > t.lineSpacingLimit && t.lineNumber > 0)
        {
            *m_Variant.layoutPassCount = 0;
            t.lineSpacingDelta -= 1.0f;
            return PassStep::Rerun;
        }
        if (t.fontSize > t.minFontSize)
            return Shrink(false);
    }
    if (t.firstOverflowCharacter == -1)
        t.firstOverflowCharacter = t.characterCount;
    // Nothing fits before the last fitting element on a later line whose first element is a line feed.
    const int32_t k = m_LastFittingElement;
    switch (t.overflowMode)
    {
    case kOverflow: SetMasking(false); break;
    case kEllipsis:
        SetMasking(false);
        // On the first line, or with no fitting element, no text can be kept, so everything is
        // cleared.
        if (t.lineNumber == 0 || k < 0)
            return PassStep::ClearAndStop;
        // Record(k).index is the position in the character buffer. It can differ from k, because
        // tags take up buffer positions without having a record.
        SetCode(Record(k).index, 0x2026);
        SetCode(Record(k).index + 1, 0);
        BecomeEllipsis(k);
        t.totalCharacterCount = k + 1;
        return PassStep::CutAndRerun;
    case kMasking:
    case kScroll: SetMasking(true); break;
    case kTruncate:
        SetMasking(false);
        if (t.lineNumber == 0 || k < 0)
            return PassStep::ClearAndStop;
        // Element k stays and the text ends right after it, whereas the ellipsis mode gives up
        // element k itself.
        SetCode(Record(k).index + 1, 0);
        t.totalCharacterCount = k + 1;
        return PassStep::CutAndRerun;
    case kPage:
    {
        SetMasking(false);
        if (code == 0x0A || code == 0x0D)
            break;
        if (m_BufferIndex == 0)
            return PassStep::ClearAndStop;
        if (m_BufferIndex == m_LastPageBreakIndex)
        {
            // A line taller than a page: the text ends there instead of breaking pages for ever.
            SetCode(m_BufferIndex, 0);
            t.isTruncated = true;
        }
        // Kept before the restore rewinds m_BufferIndex to the start of the line. If 40 overflows
        // and the line began at 32, 40 is remembered, so a second overflow at 40 is recognised as
        // a line that fits no page.
        const int32_t breakIndex = m_BufferIndex;
        m_BufferIndex = t.RestoreLayoutState(t.savedLineState);
        t.isNewPage = true;
        // The vertical state starts again from 0, so the height test measures the new page alone
        // and not the pages before it.
        t.xAdvance = t.indentTag;
        t.lineOffset = 0.0f;
        t.maxAscender = 0.0f;
        ++t.lineNumber;
        if (t.lineNumber >= TorvicArrayLength(Info().lineInfo))
            t.GrowLineInfo(t.lineNumber);
        ++t.pageNumber;
        m_FirstLineAscender = 0.0f;
        m_LastPageBreakIndex = breakIndex;
        return PassStep::NextCode;
    }
    case kLinked:
        if (t.linkedText != nullptr)
        {
            // The text and the first shown character must be set before UpdateMeshNow, which
            // generates from them. With characterCount 30 this component keeps elements 0 to 29
            // and the linked one is told to start at 30.
            t.linkedText->set_text(t.text);
            t.linkedText->set_firstShownCharacter(t.characterCount);
            TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(t.linkedText);
        }
        if (t.lineNumber == 0)
            return PassStep::ClearAndStop;
        SetCode(m_BufferIndex, 0);
        t.totalCharacterCount = t.characterCount;
        return PassStep::CutAndRerun;
    default: break;
    }
    return PassStep::Continue;
}

PassStep GenerationPass::Shrink(bool tryWidth)
{
    QLR_Text& t = m_Text;
    // widthReduction is a fraction and its limit a percentage: a limit of 10 lets it grow in steps
    // of 0.01 to about 0.10 before the size is touched.
    if (tryWidth && t.widthReduction < t.widthReductionLimit / 100.0f)
    {
        *m_Variant.layoutPassCount = 0;
        t.widthReduction += 0.01f;
        return PassStep::Rerun;
    }
    // The current size did not fit, so it becomes the upper bound. Size 36 with a lower bound of
    // 18 goes to 27; the step is at least 0.05, and minFontSize is the floor.
    t.autoSizeUpperBound = t.fontSize;
    t.fontSize -= std::max((t.fontSize - t.autoSizeLowerBound) * 0.5f, 0.05f);
    t.fontSize = std::max(t.fontSize, t.minFontSize);
    return ChangedFontSize();
}

PassStep GenerationPass::ChangedFontSize()
{
    QLR_Text& t = m_Text;
    // Puts the size on a grid of 0.05: 27.03 gives 540.6 + 0.5, cut to 541, which is 27.05.
    t.fontSize = static_cast<float>(SaturatingTruncate(t.fontSize * 20.0f + 0.5f)) / 20.0f;
    if (*m_Variant.layoutPassCount > kMaxFontSizePasses)
        return PassStep::GiveUp;
    return PassStep::Rerun;
}

PassStep GenerationPass::GrowDecision()
{
    QLR_Text& t = m_Text;
    // Runs the search upwards after a size that fitted: bounds 18 and 36 with size 27 give a lower
    // bound of 27 and a size of 31.5. It stops when the bounds are about one grid step apart, at
    // maxFontSize, or when a word had to be split.
    if (!t.characterWrapping && t.autoSize && t.autoSizeUpperBound - t.autoSizeLowerBound > 0.051f &&
        t.fontSize < t.maxFontSize)
    {
        t.autoSizeLowerBound = t.fontSize;
        t.fontSize += std::max((t.autoSizeUpperBound - t.fontSize) * 0.5f, 0.05f);
        t.fontSize = std::min(t.fontSize, t.maxFontSize);
        return ChangedFontSize();
    }
    return PassStep::Continue;
}
} // namespace Managed::Quillo
