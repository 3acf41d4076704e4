#pragma once
// The frame's touches as the engine reads them (the mouse emulation and the script API), from the
// source the shell installs at start-up (its touch table). Without a source there are no touches
// and no mouse. Main thread.
#include <cstdint>

struct TouchSource
{
    int32_t (*touchCount)();
    // The frame's touches that are not finished and not indirect.
    int32_t (*activeTouchCount)();
    // Copies entry INDEX (a Touch, kManagedTouchSize bytes) into OUT; false, copying nothing,
    // when there is no such entry.
    bool (*touch)(int32_t index, void* out);
    bool (*mousePresent)();
};

// Borrowed; null removes the source.
void SetTouchSource(const TouchSource* source);
int32_t GetInputTouchCount();
int32_t CountInputActiveTouches();
bool GetInputTouch(int32_t index, void* out);
bool IsInputMousePresent();
