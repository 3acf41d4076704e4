#include "Managed/EngineApi/core/CoreModulePlayerLoopRecords.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Experimental::LowLevel
{
TORVIC_CLASS(kCoreModuleAssembly, PlayerLoopSystem, System::ValueType, "VorunEngine.Experimental.LowLevel",
             "PlayerLoopSystem", kCoreModuleStruct)
{
    Field("type", &PlayerLoopSystem::type);
    Field("updateDelegate", &PlayerLoopSystem::updateDelegate);
}

TORVIC_CLASS(kCoreModuleAssembly, UpdateCallback, System::MulticastDelegate, "", "UpdateCallback",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<PlayerLoopSystem>();
}

TORVIC_CLASS(kCoreModuleAssembly, PlayerLoopSystemInternal, System::ValueType, "VorunEngine.Experimental.LowLevel",
             "PlayerLoopSystemInternal", kCoreModuleStruct & ~kTorvicTypePublic)
{
    Field("type", &PlayerLoopSystemInternal::type);
    Field("updateDelegate", &PlayerLoopSystemInternal::updateDelegate);
}
} // namespace Managed::VorunEngine::Experimental::LowLevel
