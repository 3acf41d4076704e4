#pragma once
// VorunEngine.GUIUtility: the platform copy buffer the GUI and the UI input fields copy to and
// paste from. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct GUIUtility : System::Object
{
    static TorvicString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(TorvicString* value);
};
} // namespace Managed::VorunEngine
