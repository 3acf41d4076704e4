// QLR_Text's size queries: the preferred sizes through the preferred-size pass (cached, or measured
// now within an area or for a string), and the rendered sizes of the last layout's records.
// Main thread.
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"

#include <algorithm>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Bounds;
using VorunEngine::Vector2;
using VorunEngine::Vector3;

// Stands in for a width or height without a limit when the preferred height is measured.
constexpr float kUnbounded = 32767.0f;

// The size queries' font size: the largest one when auto-sizing.
float MeasuredSize(const QLR_Text& text) { return text.autoSize ? text.maxFontSize : text.fontSize; }

// The set-up every size query gives the pass before it calls it.
Vector2 Measure(QLR_Text* text, bool ignoreAutoSize, float width, float height)
{
    // The pass keeps its auto-size search in these fields. They are reset before every call, so
    // that bounds narrowed by an earlier layout or measurement cannot influence this one.
    text->autoSizeLowerBound = text->minFontSize;
    text->autoSizeUpperBound = text->maxFontSize;
    text->widthReduction = 0.0f;
    text->autoSizeIterationCount = 0;
    return TorvicCallVirtual<&QLR_Text::MeasurePreferredSize>(text, ignoreAutoSize, MeasuredSize(*text), width, height);
}

// The resolution then records the elements but sizes nothing, and leaves parseRequired set so
// that the next update converts again.
void ConvertForMeasuring(QLR_Text* text)
{
    // Text that is already converted is measured from its existing records, unless it was
    // truncated, in which case it is converted again.
    if (!text->parseRequired && !text->isTruncated)
        return;
    // Has to be set before the conversion, because the resolution reached from there reads the
    // flag and clears it.
    text->isComputingPreferredSize = true;
    text->ConvertInput();
}

Bounds FromExtents(Vector2 min, Vector2 max)
{
    // Bounds take a centre and a size: min (0, -10) and max (40, 10) give centre (20, 0) and size
    // (40, 20).
    Bounds bounds{};
    bounds.Construct(Vector3{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0.0f},
                     Vector3{max.x - min.x, max.y - min.y, 0.0f});
    return bounds;
}

Bounds ZeroBounds()
{
    Bounds bounds{};
    bounds.Construct(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    return bounds;
}

Vector2 SizeOf(Bounds bounds)
{
    const Vector3 size = bounds.get_size();
    return Vector2{size.x, size.y};
}
} // namespace

float QLR_Text::ComputePreferredWidth()
{
    // Returns before the dirty flag is cleared, so the getter asks again once there are settings.
    if (QLR_Settings::get_instance() == nullptr)
        return 0.0f;
    ConvertForMeasuring(this);
    // With no limit on the area and auto-sizing ignored, an auto-sizing text is measured at
    // maxFontSize.
    const float width = Measure(this, true, s_LargePositiveVector2.x, s_LargePositiveVector2.y).x;
    preferredWidthDirty = false;
    return width;
}

float QLR_Text::ComputePreferredHeight()
{
    if (QLR_Settings::get_instance() == nullptr)
        return 0.0f;
    ConvertForMeasuring(this);
    // A margin width of exactly 0 counts as no limit; otherwise the text is measured within the
    // margin width.
    const float width = marginWidth == 0.0f ? kUnbounded : marginWidth;
    // Unlike the width, the height takes auto-sizing into account when the component uses it.
    const float height = Measure(this, !autoSize, width, kUnbounded).y;
    preferredHeightDirty = false;
    return height;
}

float QLR_Text::get_preferredWidth()
{
    // ComputePreferredWidth clears the flag, so further calls return the cached value until
    // something sets it again.
    if (preferredWidthDirty)
        preferredWidthCache = ComputePreferredWidth();
    return preferredWidthCache;
}

float QLR_Text::get_preferredHeight()
{
    if (preferredHeightDirty)
        preferredHeightCache = ComputePreferredHeight();
    return preferredHeightCache;
}

Vector2 QLR_Text::GetPreferredSize()
{
    ConvertForMeasuring(this);
    const float width = ComputePreferredWidth();
    return Vector2{width, ComputePreferredHeight()};
}

Vector2 QLR_Text::GetPreferredSize(float width, float height)
{
    ConvertForMeasuring(this);
    // One pass for each component of the result. Measure resets the search state, so the second
    // pass starts from the same state as the first.
    const float x = Measure(this, true, width, height).x;
    return Vector2{x, Measure(this, true, width, height).y};
}

Vector2 QLR_Text::GetPreferredSize(TorvicString* source)
{
    return GetPreferredSize(source, s_LargePositiveVector2.x, s_LargePositiveVector2.y);
}

Vector2 QLR_Text::GetPreferredSize(TorvicString* source, float width, float height)
{
    // Set before the resolution for the same reason as in ConvertForMeasuring. Afterwards the
    // records describe source instead of the component's own text, and parseRequired stays set so
    // that the next update converts that text again.
    isComputingPreferredSize = true;
    CopyStringToBuffer(source);
    TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(this, charBuffer);
    const float x = Measure(this, true, width, height).x;
    return Vector2{x, Measure(this, true, width, height).y};
}

// Converts nothing first: this measures the records as they stand.
float QLR_Text::GetPreferredWidth(Vector2 area) { return Measure(this, true, area.x, area.y).x; }

float QLR_Text::GetPreferredHeight(Vector2 area) { return Measure(this, true, area.x, area.y).y; }

Bounds QLR_Text::get_visibleBounds()
{
    // Fewer records than characterCount gives empty bounds here, whereas ComputeTextBounds goes
    // through the records there are.
    if (textInfo == nullptr || textInfo->characterInfo == nullptr ||
        TorvicArrayLength(textInfo->characterInfo) < textInfo->characterCount)
        return ZeroBounds();
    // Starts inside out, so that the first visible record replaces all four extents.
    Vector2 min = s_LargePositiveVector2;
    Vector2 max = s_LargeNegativeVector2;
    for (int32_t i = 0; i < textInfo->characterCount; ++i)
    {
        const QLR_CharacterInfo& r = TorvicArrayAt(textInfo->characterInfo, i);
        if (!r.isVisible)
            continue;
        // The left edge is that of the glyph itself; ComputeTextBounds takes the record's origin
        // instead.
        min.x = std::min(min.x, r.bottomLeft.x);
        min.y = std::min(min.y, r.descender);
        max.x = std::max(max.x, r.xAdvance);
        max.y = std::max(max.y, r.ascender);
    }
    return FromExtents(min, max);
}

float QLR_Text::get_renderedWidth() { return SizeOf(get_visibleBounds()).x; }

float QLR_Text::get_renderedHeight() { return SizeOf(get_visibleBounds()).y; }

Vector2 QLR_Text::GetRenderedSize() { return SizeOf(get_visibleBounds()); }

// With false, records that are not visible widen the result too.
Vector2 QLR_Text::GetRenderedSize(bool onlyVisible) { return SizeOf(ComputeTextBounds(onlyVisible)); }

float QLR_Text::GetRenderedWidth(bool onlyVisible) { return GetRenderedSize(onlyVisible).x; }

float QLR_Text::GetRenderedHeight(bool onlyVisible) { return GetRenderedSize(onlyVisible).y; }

Bounds QLR_Text::ComputeTextBounds(bool onlyVisible)
{
    if (textInfo == nullptr)
        return ZeroBounds();
    Vector2 min = s_LargePositiveVector2;
    Vector2 max = s_LargeNegativeVector2;
    const int32_t records = textInfo->characterInfo == nullptr ? 0 : TorvicArrayLength(textInfo->characterInfo);
    // Never reads past the array, and a missing array counts as no records.
    const int32_t count = std::min(textInfo->characterCount, records);
    for (int32_t i = 0; i < count; ++i)
    {
        const QLR_CharacterInfo& r = TorvicArrayAt(textInfo->characterInfo, i);
        if (onlyVisible)
        {
            // A record beyond a limit ends the scan, while an invisible one within the limits is
            // merely skipped.
            if (i > visibleCharacterLimit || r.lineNumber > visibleLineLimit)
                break;
            if (!r.isVisible)
                continue;
        }
        min.x = std::min(min.x, r.origin);
        min.y = std::min(min.y, r.descender);
        max.x = std::max(max.x, r.xAdvance);
        max.y = std::max(max.y, r.ascender);
    }
    return FromExtents(min, max);
}
} // namespace Managed::Quillo
