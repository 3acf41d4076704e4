/*
 * Passes the engine's request for an atlas, named by a tag, to managed listeners and gives them a
 * way to hand the atlas back. RequestAtlas invokes the atlasRequested delegate with the tag and
 * one shared action; a listener that calls the action lands in Register, which forwards the atlas
 * to the engine by internal call. The result only says that a listener existed, not that an atlas
 * was delivered. The class blocks at the end publish the types and members under their managed
 * names.
 */
#include "Managed/EngineApi/core/CoreModuleSpriteAtlasManager.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibPredicates.h"

#include <atomic>

namespace Managed::VorunEngine::U2D
{
bool SpriteAtlasManager::RequestAtlas(TorvicString* tag)
{
    AtlasRequestHandler* listeners = atlasRequested;
    if (listeners == nullptr)
        return false;
    // Built only after the listener check, so a request that nobody hears allocates nothing.
    if (s_RegisterAction == nullptr)
    {
        auto* action = reinterpret_cast<System::Action_1*>(
            torvic_object_new(System::TorvicDelegateClassOver<System::Action_1, SpriteAtlas*>()));
        if (action == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        // Register is static, so the action gets a method but no target. It goes into the static
        // field only once complete; if the allocation fails, the field stays null and the next
        // request tries again.
        action->method = TorvicMethodOf<&SpriteAtlasManager::Register>();
        s_RegisterAction = action;
    }
    System::TorvicInvokeDelegate(listeners, tag, s_RegisterAction);
    return true;
}

void SpriteAtlasManager::Register(SpriteAtlas* spriteAtlas)
{
    static std::atomic<void (*)(SpriteAtlas*)> slot;
    TorvicInternalCall(slot, "VorunEngine.U2D.SpriteAtlasManager::Register(VorunEngine.U2D.SpriteAtlas)")(spriteAtlas);
}

TORVIC_CLASS(kCoreModuleAssembly, SpriteAtlas, Object, "VorunEngine.U2D", "SpriteAtlas",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, SpriteAtlasManager, System::Object, "VorunEngine.U2D", "SpriteAtlasManager",
             kCoreModuleStaticClass)
{
    StaticField("atlasRequested", &SpriteAtlasManager::atlasRequested, kTorvicFieldPrivate);
    StaticField("s_RegisterAction", &SpriteAtlasManager::s_RegisterAction, kTorvicFieldPrivate);
    Method<&SpriteAtlasManager::RequestAtlas>("RequestAtlas", kTorvicMethodPrivate);
    Method<&SpriteAtlasManager::Register>("Register", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, SpriteAtlasManager::AtlasRequestHandler, System::MulticastDelegate, "",
             "AtlasRequestHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<SpriteAtlasManager>();
    Method<&SpriteAtlasManager::AtlasRequestHandler::BeginInvoke>("BeginInvoke",
                                                                  kTorvicMethodPublic | kTorvicMethodVirtual);
    Method<&SpriteAtlasManager::AtlasRequestHandler::EndInvoke>("EndInvoke",
                                                                kTorvicMethodPublic | kTorvicMethodVirtual);
}
} // namespace Managed::VorunEngine::U2D
