#pragma once
// VorunEngine.GUIObjectStack: the object stack of the immediate-mode GUI. Main thread.
#include "Platform/Torvic/ClassLibrary/CorlibObjectStack.h"

namespace Managed::VorunEngine
{
struct GUIObjectStack : System::Collections::Stack
{
    void Construct() { Stack::Construct(16); }
};
} // namespace Managed::VorunEngine
