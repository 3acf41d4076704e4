#include "Managed/EngineApi/core/CoreModuleSpriteAtlasManager.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::VorunEngine::U2D
{
bool SpriteAtlasManager::RequestAtlas(TorvicString* tag)
{
    System::MulticastDelegate* listeners = s_AtlasRequested;
    if (listeners == nullptr)
        return false;
    System::TorvicInvokeDelegate(listeners, tag);
    return true;
}

TORVIC_CLASS(kCoreModuleAssembly, SpriteAtlasManager, System::Object, "VorunEngine.U2D", "SpriteAtlasManager",
             kCoreModuleClass)
{
    StaticField("atlasRequested", &SpriteAtlasManager::s_AtlasRequested, kTorvicFieldPrivate);
    Method<&SpriteAtlasManager::RequestAtlas>("RequestAtlas", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::U2D
