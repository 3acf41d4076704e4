// The generation pass's set-up: the early endings for a missing font or an empty text, the font,
// style and colour state with the tag stacks' defaults, the pen and line counters, the two
// snapshots and the pass-local limits. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QLR_FaceInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_SpriteAnimator.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloGenerationPass.h"
#include "Managed/Quillo/QuilloText.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <string>

namespace Managed::Quillo
{
namespace
{
// Prepares the text and the pass members for one attempt at laying out, or ends the attempt before
// any element is touched. The checks run from the least to the most destructive: a missing font
// changes nothing, an empty text clears the container and the preferred sizes, and past these the
// whole layout state is reset. The snapshots come after the resets, so going back to one restores
// a clean start.
uint8_t ChannelByte(float value) { return SaturatingTruncate<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }
} // namespace

PassStep GenerationPass::SetUp()
{
    QLR_Text& t = m_Text;
    if (!VorunEngine::Object::op_Implicit(t.fontAsset) || t.fontAsset->get_characterTable() == nullptr)
    {
        const std::string message = "Can't generate the text of the component with instance id " +
                                    std::to_string(t.GetInstanceID()) + ": it has no usable font asset.";
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())));
        // Returned before the container is cleared, so the counts and records of the previous pass
        // stay readable.
        return PassStep::GiveUp;
    }
    if (t.textInfo != nullptr)
        t.textInfo->Clear();
    // Null, zero length and a leading 0 all mean an empty text, tested in the order that keeps the
    // read inside the array.
    if (t.charBuffer == nullptr || TorvicArrayLength(t.charBuffer) == 0 || TorvicArrayAt(t.charBuffer, 0) == 0)
    {
        // Phase 2 ends an empty text: it clears the mesh and raises the text-changed event.
        t.preferredWidthCache = 0.0f;
        t.preferredHeightCache = 0.0f;
        t.characterCount = 0;
        return PassStep::NextCode;
    }
    // The records are the container's: without one there is nothing to lay out into.
    if (t.textInfo == nullptr)
        TorvicRaiseNullReference();

    t.currentSpriteAsset = t.spriteAsset;
    if (!VorunEngine::Object::op_Equality(t.cachedSpriteAnimator, nullptr))
        t.cachedSpriteAnimator->StopAllAnimations();

    m_Face = t.fontAsset->get_faceInfo();
    // Size 90 on a face of point size 90 with scale 1 gives 1 times the variant's factor; size 45
    // gives half that.
    m_BaseScale = t.fontSize / m_Face->pointSize * m_Face->scale * m_Variant.scaleFactor;
    t.ResetLayoutState(t.fontSize, m_BaseScale);
    // The bold style overrides the component's own weight.
    t.currentFontWeight = (t.fontStyle & static_cast<int32_t>(QLR_StyleFlags::Bold)) != 0 ? 700 : t.fontWeight;
    t.fontWeightStack.SetDefault(t.currentFontWeight);
    t.styleCounters.Clear();

    // Each channel is clamped before scaling, so 1.5 gives 255 instead of overflowing the byte.
    t.color32 = VorunEngine::Color32{ChannelByte(t.color.r), ChannelByte(t.color.g), ChannelByte(t.color.b),
                                     ChannelByte(t.color.a)};
    t.htmlColor = t.color32;
    t.underlineColor = t.color32;
    t.strikethroughColor = t.color32;
    t.colorStack.SetDefault(t.htmlColor);
    t.underlineColorStack.SetDefault(t.htmlColor);
    t.strikethroughColorStack.SetDefault(t.htmlColor);
    t.highlightColorStack.SetDefault(t.htmlColor);
    t.colorGradientPreset = nullptr;
    t.colorGradientStack.SetDefault(nullptr);
    t.actionStack.Clear();

    t.fxMatrixSet = false;
    // The space the face adds between lines: a line height of 100 with ascender 80 and descender
    // -20 gives 0.
    m_LineGap = m_Face->lineHeight - (m_Face->ascender - m_Face->descender);

    t.firstVisibleCharacterOfLine = 0;
    t.lastCharacterOfLine = 0;
    t.lastVisibleCharacterOfLine = 0;
    t.lineVisibleCharacterCount = 0;
    t.firstOverflowCharacter = -1;
    t.pageNumber = 0;
    const int32_t pages = t.textInfo->pageInfo == nullptr ? 0 : TorvicArrayLength(t.textInfo->pageInfo);
    // shownPage counts from 1. With four pages, 2 gives index 1 and 9 gives 3; with no pages the
    // minimum is -1 and the outer max brings it to 0.
    t.pageIndex = std::max(0, std::min(t.shownPage - 1, pages - 1));
    // The extents start inverted, so the first visible element sets all four sides.
    t.meshExtents.min = VorunEngine::Vector2{2147483648.0f, 2147483648.0f};
    t.meshExtents.max = VorunEngine::Vector2{-2147483648.0f, -2147483648.0f};
    t.textInfo->ClearLines();
    t.maxCapHeight = 0.0f;
    t.maxVisibleDescender = 0.0f;
    t.isNewPage = false;
    t.noBreakTag = false;

    // LayOutElement reads the negative buffer index as no break point yet.
    t.SaveLayoutState(t.savedWordWrapState, -1, -1);
    t.SaveLayoutState(t.savedLineState, -1, -1);

    // Counted after the early endings, so a missing font or an empty text adds nothing.
    ++*m_Variant.layoutPassCount;
    // The small slack keeps a line exactly as wide as its margin from overflowing through float
    // rounding.
    m_WidthLimit = t.marginWidth + 0.0001f;
    m_HeightLimit = t.marginHeight + 0.0001f;
    m_LineWidth = m_WidthLimit;
    m_LastIndex = t.totalCharacterCount - 1;
    return PassStep::Continue;
}
} // namespace Managed::Quillo
