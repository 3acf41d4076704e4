#include "Managed/EngineApi/core/CoreModuleRenderTargets.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Rendering
{
TORVIC_CLASS(kCoreModuleAssembly, CameraEvent, System::Enum, "VorunEngine.Rendering", "CameraEvent",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, CommandBuffer, System::Object, "VorunEngine.Rendering", "CommandBuffer",
             kCoreModuleClass | kTorvicTypeSequentialLayout)
{
    Field("m_Ptr", &CommandBuffer::m_Ptr, kTorvicFieldPrivate);
}
} // namespace Managed::VorunEngine::Rendering
