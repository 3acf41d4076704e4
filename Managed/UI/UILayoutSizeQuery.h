#pragma once
// VorunEngine.UI.LayoutSizeQuery: the min, preferred and flexible size of a rectangle from the
// size sources on its object. The highest priority with a non-negative value wins; among equal
// priorities the larger value. Main thread.
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/UI/UILayoutInterfaces.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
// Reads one size property of a source.
struct LayoutSizeSelector : System::MulticastDelegate
{
};

struct LayoutSizeQuery : System::Object
{
    // Set by the class constructor, one per size property.
    static inline LayoutSizeSelector* s_MinWidth = nullptr;
    static inline LayoutSizeSelector* s_PreferredWidth = nullptr;
    static inline LayoutSizeSelector* s_FlexibleWidth = nullptr;
    static inline LayoutSizeSelector* s_MinHeight = nullptr;
    static inline LayoutSizeSelector* s_PreferredHeight = nullptr;
    static inline LayoutSizeSelector* s_FlexibleHeight = nullptr;
    static void StaticConstruct();

    // Axis 0 is the width; any other axis the height.
    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // GetMinSize, GetPreferredSize and GetFlexibleSize of the axis from one look-up of the sources.
    static void GetSizes(RectTransform* rect, int32_t axis, float& min, float& preferred, float& flexible);
    // 0 for a null rect; else the fallback unless a source beats it. source: the winner or null.
    static float ResolveSizeProperty(RectTransform* rect, LayoutSizeSelector* selector, float fallback,
                                     ILayoutSizeSource*& source);
    static float ResolveSizeProperty(RectTransform* rect, LayoutSizeSelector* selector, float fallback);

    // Internal steps, registered as private members.
    static float MinWidthOf(ILayoutSizeSource* source);
    static float PreferredWidthOf(ILayoutSizeSource* source);
    static float FlexibleWidthOf(ILayoutSizeSource* source);
    static float MinHeightOf(ILayoutSizeSource* source);
    static float PreferredHeightOf(ILayoutSizeSource* source);
    static float FlexibleHeightOf(ILayoutSizeSource* source);
};
} // namespace Managed::VorunEngine::UI
