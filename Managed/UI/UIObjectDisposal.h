#pragma once
// VorunEngine.UI.ObjectDisposal: destruction of engine objects the UI made itself. Main thread.
#include "Managed/EngineApi/core/CoreModuleObject.h"

namespace Managed::VorunEngine::UI
{
struct ObjectDisposal : System::Object
{
    // Nothing for a missing object; the player destroys it at the end of the frame.
    static void DestroyNow(VorunEngine::Object* o);
};
} // namespace Managed::VorunEngine::UI
