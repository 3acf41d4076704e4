/*
 * Supplies two kinds of layout entry that size themselves from content instead of from child
 * entries. The grid settles everything in its constructor: it finds limits for one button from the
 * style, the options or the measured contents, and multiplies them up to the whole grid. The
 * word-wrapped entry measures later, its width during the width calculation and its height only
 * once a width has been placed. Both treat a zero limit as not set.
 */
#include "Managed/EngineApi/imgui/IMGUIGUILayoutSizers.h"

#include "Managed/EngineApi/imgui/IMGUIAssembly.h"
#include "Managed/EngineApi/imgui/IMGUIEvent.h"
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutGroup.h"
#include "Managed/EngineApi/imgui/IMGUIGUILayoutUtility.h"
#include "Managed/EngineApi/imgui/IMGUIGUIStyle.h"
#include "Managed/EngineApi/imgui/IMGUINewObject.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <algorithm>

namespace Managed::VorunEngine
{
void GUIGridSizer::Construct(TorvicArrayOf<GUIContent*>* contents, int32_t columns, GUIStyle* buttonStyle,
                             TorvicArrayOf<GUILayoutOption*>* options)
{
    // Minus one marks a button limit that is still undecided; the steps below fill these in by
    // priority.
    minButtonWidth = maxButtonWidth = minButtonHeight = maxButtonHeight = -1.0f;
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, GUIStyle::get_none());
    if (contents == nullptr || buttonStyle == nullptr)
        TorvicRaiseNullReference();
    count = TorvicArrayLength(contents);
    xCount = columns;
    VirtualApplyStyleSettings(buttonStyle);
    VirtualApplyOptions(options);
    // Avoids dividing by zero columns, and a grid without contents needs no room for buttons.
    if (xCount == 0 || count == 0)
        return;

    RectOffset* margin = buttonStyle->get_margin();
    // Neighbouring buttons share one gap, the larger of the two facing margins: four columns with
    // margins of 4 and 3 need 3 * 4 = 12.
    const float spacingX = static_cast<float>(std::max(margin->get_left(), margin->get_right()) * (xCount - 1));
    const float spacingY = static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (get_rows() - 1));
    // A fixed size in the style comes first; limits of the whole entry are not consulted for that
    // direction.
    if (buttonStyle->get_fixedWidth() != 0.0f)
        minButtonWidth = maxButtonWidth = buttonStyle->get_fixedWidth();
    if (buttonStyle->get_fixedHeight() != 0.0f)
        minButtonHeight = maxButtonHeight = buttonStyle->get_fixedHeight();
    if (minButtonWidth == -1.0f)
    {
        // The entry's limit covers the whole grid, so the gaps come off before it is divided: 212
        // less 12 over four columns gives 50 a button.
        if (minWidth != 0.0f)
            minButtonWidth = (minWidth - spacingX) / static_cast<float>(xCount);
        if (maxWidth != 0.0f)
            maxButtonWidth = (maxWidth - spacingX) / static_cast<float>(xCount);
    }
    if (minButtonHeight == -1.0f)
    {
        if (minHeight != 0.0f)
            minButtonHeight = (minHeight - spacingY) / static_cast<float>(get_rows());
        if (maxHeight != 0.0f)
            maxButtonHeight = (maxHeight - spacingY) / static_cast<float>(get_rows());
    }
    // Contents are measured only if some limit is still open. The largest width and height count,
    // as all buttons are equal.
    if (minButtonWidth == -1.0f || maxButtonWidth == -1.0f || minButtonHeight == -1.0f || maxButtonHeight == -1.0f)
    {
        float w = 0.0f;
        float h = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            const Vector2 size = buttonStyle->CalcSize(TorvicArrayAt(contents, i));
            w = std::max(w, size.x);
            h = std::max(h, size.y);
        }
        // The measured size yields to a limit already known: contents 80 wide with a maximum of 60
        // give a minimum of 60.
        if (minButtonWidth == -1.0f)
            minButtonWidth = maxButtonWidth != -1.0f ? std::min(w, maxButtonWidth) : w;
        // Likewise the maximum never falls below the minimum: contents 40 wide with a minimum of
        // 50 give 50.
        if (maxButtonWidth == -1.0f)
            maxButtonWidth = minButtonWidth != -1.0f ? std::max(w, minButtonWidth) : w;
        if (minButtonHeight == -1.0f)
            minButtonHeight = maxButtonHeight != -1.0f ? std::min(h, maxButtonHeight) : h;
        // Without a given maximum height maxHeight is still zero, so the buttons' maximum height
        // becomes their minimum and the rows do not grow.
        if (maxButtonHeight == -1.0f)
        {
            if (minButtonHeight != -1.0f)
                maxHeight = std::max(maxHeight, minButtonHeight);
            maxButtonHeight = maxHeight;
        }
    }
    const float rows = static_cast<float>(get_rows());
    // Back from one button to the whole grid: four buttons of 50 with gaps of 12 ask for 212.
    minWidth = minButtonWidth * static_cast<float>(xCount) + spacingX;
    maxWidth = maxButtonWidth * static_cast<float>(xCount) + spacingX;
    minHeight = minButtonHeight * rows + spacingY;
    maxHeight = maxButtonHeight * rows + spacingY;
}

int32_t GUIGridSizer::get_rows()
{
    // No columns: no rows (the constructor stops before asking).
    if (xCount == 0)
        return 0;
    // A partly filled last row counts in full: 10 buttons in 4 columns make 3 rows.
    return count / xCount + (count % xCount != 0 ? 1 : 0);
}

Rect GUIGridSizer::GetRect(TorvicArrayOf<GUIContent*>* contents, int32_t columns, GUIStyle* style,
                           TorvicArrayOf<GUILayoutOption*>* options)
{
    const EventType type = Event::get_current()->get_type();
    if (type == EventType::Layout)
    {
        auto* sizer = NewIMGUIObject<GUIGridSizer>();
        sizer->Construct(contents, columns, style, options);
        GUILayoutUtility::currentLayout->root->Add(sizer);
        return Rect{};
    }
    if (type == EventType::Used)
        return dummyRect;
    // The rectangle covers the whole grid, not one button. It relies on the controls being
    // requested in the same order as in the Layout event.
    return GUILayoutUtility::currentLayout->root->GetNext()->rect;
}

GUIWordWrapSizer* GUIWordWrapSizer::New(GUIStyle* style, GUIContent* content, TorvicArrayOf<GUILayoutOption*>* options)
{
    auto* sizer = NewIMGUIObject<GUIWordWrapSizer>();
    sizer->Construct(style, content, options);
    return sizer;
}

void GUIWordWrapSizer::Construct(GUIStyle* newStyle, GUIContent* source, TorvicArrayOf<GUILayoutOption*>* options)
{
    GUILayoutEntry::Construct(0.0f, 0.0f, 0.0f, 0.0f, newStyle);
    content = NewIMGUIObject<GUIContent>();
    // The entry measures its own copy, since the widths and heights are worked out only after this
    // call has returned.
    content->ConstructCopy(source);
    VirtualApplyOptions(options);
    // CalcHeight overwrites minHeight and maxHeight, so the limits from options are kept apart;
    // otherwise a first measurement would later pass for a given limit.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWordWrapSizer::CalcWidth()
{
    // Limits already set are kept and only a missing one is measured: a minimum of 100 with
    // measured widths of 60 and 240 gives 100 to 240.
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    if (style == nullptr)
        TorvicRaiseNullReference();
    style->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void GUIWordWrapSizer::CalcHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    if (style == nullptr)
        TorvicRaiseNullReference();
    // Starts from the forced limits each time, so it can run again after the width changes, as a
    // scroll group needs. A forced minimum of 20 and a measured 48 give 20 to 48.
    const float h = style->CalcHeight(content, rect.width);
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : h;
}

// The grid overrides no calculation, because its limits are final after construction.
TORVIC_CLASS(kIMGUIAssembly, GUIGridSizer, GUILayoutEntry, "VorunEngine", "GUIGridSizer",
             kTorvicTypeNotPublic | kTorvicTypeSealed)
{
    using T = GUIGridSizer;
    Field("count", &T::count, kTorvicFieldPrivate);
    Field("xCount", &T::xCount, kTorvicFieldPrivate);
    Field("minButtonWidth", &T::minButtonWidth, kTorvicFieldPrivate);
    Field("maxButtonWidth", &T::maxButtonWidth, kTorvicFieldPrivate);
    Field("minButtonHeight", &T::minButtonHeight, kTorvicFieldPrivate);
    Field("maxButtonHeight", &T::maxButtonHeight, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    Method<&T::get_rows>("get_rows", kTorvicMethodPrivate | kTorvicMethodSpecialName);
    Method<&T::GetRect>("GetRect");
}

TORVIC_CLASS(kIMGUIAssembly, GUIWordWrapSizer, GUILayoutEntry, "VorunEngine", "GUIWordWrapSizer",
             kTorvicTypeNotPublic | kTorvicTypeSealed)
{
    using T = GUIWordWrapSizer;
    Field("content", &T::content, kTorvicFieldPrivate);
    Field("forcedMinHeight", &T::forcedMinHeight, kTorvicFieldPrivate);
    Field("forcedMaxHeight", &T::forcedMaxHeight, kTorvicFieldPrivate);
    Constructor<&T::Construct>();
    // These overrides delay the measuring until the parent group calculates each axis.
    Virtual<&T::CalcWidth>("CalcWidth");
    Virtual<&T::CalcHeight>("CalcHeight");
}
} // namespace Managed::VorunEngine
