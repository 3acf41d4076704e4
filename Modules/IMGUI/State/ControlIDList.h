#pragma once
// One behaviour's control ids in the order its OnGUI asked for them, replayed by hint on later
// passes, with the per-pass bookkeeping of tab navigation. Owned by the behaviour. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Rect.h"

#include <cstddef>
#include <cstdint>

struct ControlIDEntry
{
    int32_t hint = 0;
    int32_t id = 0;
    int32_t focusable = 0;
    Rectf rect{-1.0f, -1.0f, -1.0f, -1.0f};
};

struct ControlIDList
{
    enum TabState : int32_t
    {
        kTabIdle = 0,
        kTabSearching = 1,
        kTabFoundKeyboardControl = 2,
        kTabFoundNext = 3,
    };

    int32_t tabState = kTabIdle;
    // This pass's focusable controls; -1 for none.
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    // The first and last focusable ids the list ever allocated; -1 for none.
    int32_t firstFocusableEver = -1;
    int32_t lastFocusableEver = -1;
    bool hasKeyboardControl = false;
    dynamic_array<ControlIDEntry> entries;
    // The next entry to replay.
    size_t cursor = 0;
};
