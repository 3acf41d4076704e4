#pragma once
// VorunEngine.ExitGUIException: thrown inside a GUI pass to leave it early and quietly; the
// dispatch recognises it, also inside target-invocation wrappers. Main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine
{
struct ExitGUIException : System::Exception
{
};
} // namespace Managed::VorunEngine
