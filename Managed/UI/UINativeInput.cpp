/*
 * Looks up the running platform's code: four codes return the caller's flag, and every other code
 * returns true.
 */
#include "Managed/UI/UINativeInput.h"

#include "Managed/EngineApi/core/CoreModuleApplication.h"

namespace Managed::VorunEngine::UI
{
bool NativeInputHidden(bool hideNativeInput)
{
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 23:
    case 31: return hideNativeInput;
    default: return true;
    }
}
} // namespace Managed::VorunEngine::UI
