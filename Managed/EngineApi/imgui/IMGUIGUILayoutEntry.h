#pragma once
// VorunEngine.GUILayoutOption and GUILayoutEntry: one automatic-layout control's size wishes,
// recorded in the Layout event and placed by the layout pass before the following event reads
// the rectangle. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleNativeHandles.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>
#include <string>

namespace Managed::VorunEngine
{
struct GUIStyle;

// The option kinds an entry or a group reads; other kinds are kept and ignored.
enum class GUILayoutOptionType : int32_t
{
    fixedWidth = 0,
    fixedHeight = 1,
    minWidth = 2,
    maxWidth = 3,
    minHeight = 4,
    maxHeight = 5,
    stretchWidth = 6,
    stretchHeight = 7,
    spacing = 13,
};

struct GUILayoutOption : System::Object
{
    int32_t type;
    // A boxed float for kinds 0-5, a boxed int for 6, 7 and 13.
    System::Object* value;

    static GUILayoutOption* New(GUILayoutOptionType type, System::Object* value);
    void Construct(int32_t type, System::Object* value);
    // The value unboxed; System.InvalidCastException when it is not of that type.
    float FloatValue();
    int32_t IntValue();
};

struct GUILayoutEntry : System::Object
{
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    Rect rect;
    int32_t stretchWidth;
    int32_t stretchHeight;
    GUIStyle* style;

    static inline Rect dummyRect{0.0f, 0.0f, 1.0f, 1.0f};
    static inline int32_t indent = 0;

    static void InitializeStatics();
    static GUILayoutEntry* New(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* style,
                               TorvicArrayOf<GUILayoutOption*>* options);
    // A null style becomes GUIStyle.none.
    void Construct(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* newStyle);
    // A null style stays null.
    void ConstructWithOptions(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle* newStyle,
                              TorvicArrayOf<GUILayoutOption*>* options);

    GUIStyle* get_style() { return style; }
    void set_style(GUIStyle* value);

    RectOffset* get_margin();
    void CalcWidth() {}
    void CalcHeight() {}
    void SetHorizontal(float x, float width);
    void SetVertical(float y, float height);
    void ApplyStyleSettings(GUIStyle* newStyle);
    // Later options win; a maximum below its minimum is raised to it.
    void ApplyOptions(TorvicArrayOf<GUILayoutOption*>* options);
    // For debugging: the style's name, the class, the rectangle's edges and the size ranges, with
    // a "+" after a range that stretches, indented by indent spaces.
    TorvicString* ToString();
    std::string DescribeEntry();
    // A size as the debugging texts print it (shortest form).
    static std::string SizeText(float v);

    // What compiled callers run: the overridden operation of the entry's class.
    RectOffset* Margin();
    void VirtualCalcWidth();
    void VirtualCalcHeight();
    void VirtualSetHorizontal(float x, float width);
    void VirtualSetVertical(float y, float height);
    void VirtualApplyStyleSettings(GUIStyle* newStyle);
    void VirtualApplyOptions(TorvicArrayOf<GUILayoutOption*>* options);
};
} // namespace Managed::VorunEngine
