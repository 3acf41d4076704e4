#include "Modules/IMGUI/Module/GUIStyleStateSelection.h"

#include "Modules/IMGUI/Public/GUIStyle.h"

namespace
{
enum : int32_t
{
    kNormal = 0,
    kHover = 1,
    kActive = 2,
    kFocused = 3,
    // The on states follow the plain ones in the same order.
    kOnOffset = 4,
};
constexpr int32_t kNone = -1;
} // namespace

int32_t SelectGUIStyleState(const GUIStyle& style, const GUIStyleStateFlags& flags)
{
    const int32_t base = flags.on ? kOnOffset : 0;
    auto hasBackground = [&](int32_t index) { return style.m_States[base + index].background != 0; };
    const bool isHover = flags.isHover && flags.hoverAllowed;

    int32_t chosen = kNone;
    if (isHover && hasBackground(kHover))
        chosen = kHover;
    if (flags.hasKeyboardFocus)
    {
        if (hasBackground(kFocused))
            chosen = kFocused;
        else if (hasBackground(kHover))
            chosen = kHover;
    }
    if (isHover && flags.isActive && hasBackground(kActive))
        chosen = kActive;

    if (!flags.enabled || chosen == kNone)
        chosen = kNormal;
    if (!flags.on || hasBackground(chosen))
        return base + chosen;
    // An on style without an on-normal background falls back to the plain normal state.
    return hasBackground(kNormal) ? base + kNormal : kNormal;
}
