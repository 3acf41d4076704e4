#include "Runtime/Input/TouchSource.h"

namespace
{
const TouchSource* g_TouchSource = nullptr;
}

void SetTouchSource(const TouchSource* source) { g_TouchSource = source; }

int32_t GetInputTouchCount()
{
    return g_TouchSource != nullptr && g_TouchSource->touchCount != nullptr ? g_TouchSource->touchCount() : 0;
}

int32_t CountInputActiveTouches()
{
    return g_TouchSource != nullptr && g_TouchSource->activeTouchCount != nullptr ? g_TouchSource->activeTouchCount()
                                                                                  : 0;
}

bool GetInputTouch(int32_t index, void* out)
{
    return g_TouchSource != nullptr && g_TouchSource->touch != nullptr && g_TouchSource->touch(index, out);
}

bool IsInputMousePresent()
{
    return g_TouchSource != nullptr && g_TouchSource->mousePresent != nullptr && g_TouchSource->mousePresent();
}
