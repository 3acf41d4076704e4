#pragma once
// VorunEngine.GUILayoutGroup and GUIScrollGroup: layout entries holding other entries in a column
// or a row. The calculations combine the children's sizes with their margins, the group's padding
// and spacing; the placements share the given space among the children. A scroll group lets its
// content be larger than itself and reports the size the content was laid out at. Main thread.
#include "Managed/EngineApi/imgui/IMGUIGUILayoutEntry.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// lo below lo, else hi above hi: with hi < lo a value at or above lo gives hi.
float LayoutClamp(float v, float lo, float hi);

struct GUILayoutGroup : GUILayoutEntry
{
    System::Collections::Generic::List<GUILayoutEntry*>* entries;
    bool isVertical;
    bool resetCoords;
    float spacing;
    bool isWindow;
    int32_t windowID;
    int32_t cursor;
    int32_t stretchableCountX;
    int32_t stretchableCountY;
    bool heightOptionGiven;
    bool widthOptionGiven;
    float childMinWidth;
    float childMaxWidth;
    float childMinHeight;
    float childMaxHeight;
    RectOffset* ownMargin;

    static GUILayoutGroup* New();
    void Construct();
    // The field defaults, before the entry constructor runs.
    void InitializeFields();

    void Add(GUILayoutEntry* e);
    // System.ArgumentException past the last entry: the Layout event recorded fewer controls.
    GUILayoutEntry* GetNext();
    void ResetCursor() { cursor = 0; }

    RectOffset* get_margin() { return ownMargin; }
    void ApplyOptions(TorvicArrayOf<GUILayoutOption*>* options);
    void ApplyStyleSettings(GUIStyle* style);
    void CalcWidth();
    void CalcHeight();
    void SetHorizontal(float x, float width);
    void SetVertical(float y, float height);
    // The entry's text and the children's height range, then each child's text on its own line,
    // indented 4 more, and a closing brace.
    TorvicString* ToString();
};

struct GUIScrollGroup : GUILayoutGroup
{
    float calcMinWidth;
    float calcMaxWidth;
    float calcMinHeight;
    float calcMaxHeight;
    float clientWidth;
    float clientHeight;
    bool allowHorizontalScroll;
    bool allowVerticalScroll;
    bool needsHorizontalScrollbar;
    bool needsVerticalScrollbar;
    GUIStyle* horizontalScrollbar;
    GUIStyle* verticalScrollbar;

    static GUIScrollGroup* New();
    void Construct();

    // Without width options a scroll group asks for at most 32 across (and 32 down).
    void CalcWidth();
    void CalcHeight();
    void SetHorizontal(float x, float width);
    void SetVertical(float y, float height);
};
} // namespace Managed::VorunEngine
