#pragma once
// VorunEngine.GUIGridSizer and GUIWordWrapSizer: the layout entries of a grid of equal buttons and
// of content whose height depends on the width it is given. Main thread.
#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct GUIContent;

struct GUIGridSizer : GUILayoutEntry
{
    int32_t count;
    int32_t xCount;
    float minButtonWidth;
    float maxButtonWidth;
    float minButtonHeight;
    float maxButtonHeight;

    void Construct(TorvicArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* buttonStyle,
                   TorvicArrayOf<GUILayoutOption*>* options);
    int32_t get_rows();
    // Layout: adds a sizer to the current group and gives (0, 0, 0, 0); Used: the dummy rectangle;
    // otherwise the rectangle of the current group's next entry.
    static Rect GetRect(TorvicArrayOf<GUIContent*>* contents, int32_t xCount, GUIStyle* style,
                        TorvicArrayOf<GUILayoutOption*>* options);
};

struct GUIWordWrapSizer : GUILayoutEntry
{
    GUIContent* content;
    float forcedMinHeight;
    float forcedMaxHeight;

    static GUIWordWrapSizer* New(GUIStyle* style, GUIContent* content, TorvicArrayOf<GUILayoutOption*>* options);
    void Construct(GUIStyle* newStyle, GUIContent* content, TorvicArrayOf<GUILayoutOption*>* options);
    void CalcWidth();
    // Measured at rect.width: the horizontal placement must have run first.
    void CalcHeight();
};
} // namespace Managed::VorunEngine
