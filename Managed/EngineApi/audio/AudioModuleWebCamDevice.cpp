/*
 * Registers WebCamDevice as a value type with an empty table, so managed code finds the name but
 * no members.
 */
#include "Managed/EngineApi/audio/AudioModuleWebCamDevice.h"

#include "Managed/EngineApi/audio/AudioModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kAudioModuleAssembly, WebCamDevice, System::ValueType, "VorunEngine", "WebCamDevice", kCoreModuleStruct) {}
} // namespace Managed::VorunEngine
