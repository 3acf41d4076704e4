// The state a style is drawn with for each combination of control flags and backgrounds.
#include "Modules/IMGUI/Module/GUIStyleStateSelection.h"

#include "Modules/IMGUI/Public/GUIStyle.h"

#include <gtest/gtest.h>

namespace
{
enum : int32_t
{
    // The values must match the order of GUIStyle::m_States, because they serve both as indexes
    // and as expected results. The on states are the plain ones plus 4, so kOnHover is 5.
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused,
};

GUIStyle StyleWithBackgrounds(std::initializer_list<int32_t> states)
{
    GUIStyle style;
    // Adding 100 keeps the background of kNormal non-zero. The bare index would be 0, which the
    // selection reads as no background.
    for (int32_t state : states)
        style.m_States[state].background = 100 + state;
    return style;
}

struct SelectionCase
{
    const char* name;
    std::initializer_list<int32_t> backgrounds;
    GUIStyleStateFlags flags;
    int32_t expected;
};

TEST(GUIStyleStateSelection, ChoosesByFlagsAndBackgrounds)
{
    // With all eight backgrounds present no fallback can apply, so rows using this list test the
    // flags alone.
    const std::initializer_list<int32_t> all = {kNormal,   kHover,   kActive,   kFocused,
                                                kOnNormal, kOnHover, kOnActive, kOnFocused};
    // Shorter lists exercise the fallbacks. For "on hover without on backgrounds", state 5 is
    // empty, so nothing is chosen and normal is taken; state 4 is empty too, so the result is 0,
    // the plain normal state and not plain hover.
    const SelectionCase cases[] = {
        {"idle", all, {}, kNormal},
        {"hover", all, {.isHover = true}, kHover},
        {"hover without background shows normal", {kNormal, kActive}, {.isHover = true}, kNormal},
        {"hover not allowed", all, {.isHover = true, .hoverAllowed = false}, kNormal},
        {"active needs hover", all, {.isActive = true}, kNormal},
        {"hover and active", all, {.isHover = true, .isActive = true}, kActive},
        {"active beats focus", all, {.isHover = true, .isActive = true, .hasKeyboardFocus = true}, kActive},
        {"focus", all, {.hasKeyboardFocus = true}, kFocused},
        {"focus falls back to hover unhovered", {kNormal, kHover}, {.hasKeyboardFocus = true}, kHover},
        {"focus with neither keeps normal", {kNormal}, {.hasKeyboardFocus = true}, kNormal},
        {"disabled", all, {.isHover = true, .isActive = true, .enabled = false}, kNormal},
        {"on idle", all, {.on = true}, kOnNormal},
        {"on hover", all, {.isHover = true, .on = true}, kOnHover},
        {"on focus", all, {.on = true, .hasKeyboardFocus = true}, kOnFocused},
        {"on disabled", all, {.isHover = true, .on = true, .enabled = false}, kOnNormal},
        {"on without on-normal background", {kNormal, kHover}, {.on = true}, kNormal},
        {"on hover without on backgrounds", {kNormal, kHover}, {.isHover = true, .on = true}, kNormal},
        {"no backgrounds at all", {}, {.isHover = true, .isActive = true}, kNormal},
        {"on with no backgrounds at all", {}, {.on = true}, kNormal},
    };
    // The row's name is streamed into the failure message, since the loop would otherwise hide
    // which case failed.
    for (const SelectionCase& c : cases)
        EXPECT_EQ(SelectGUIStyleState(StyleWithBackgrounds(c.backgrounds), c.flags), c.expected) << c.name;
}
} // namespace
