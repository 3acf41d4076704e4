/*
 * Brings the realtime GI runtime up and down with the engine. RegisterGIModule enters the
 * initialize and cleanup functions in the module registry; initializing builds two adapters and
 * the manager that refers to them, then publishes the manager and hooks its update into the player
 * loop. The hooks fetch the manager on each call and do nothing when there is none. Cleanup
 * unhooks first, then destroys in reverse order.
 */
#include "Modules/GI/GIModule.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GI/Engine/GIAtlasTextureAdapter.h"
#include "Runtime/GI/Engine/GIRuntimeSceneAdapter.h"
#include "Runtime/GI/Enlighten/GIKitSetup.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

namespace
{
// The engine side outlives the runtime that refers to it.
GIAtlasTextureAdapter* g_Textures = nullptr;
GIRuntimeSceneAdapter* g_Scene = nullptr;

void UpdateRealtimeGI()
{
    if (EnlightenRuntimeManager* manager = GetRealtimeGIManager())
        manager->Update();
}

// The irradiance format depends on the graphics caps, so it is chosen again whenever they are
// reported complete.
void OnGraphicsCapsComplete()
{
    if (EnlightenRuntimeManager* manager = GetRealtimeGIManager())
        manager->SetIrradianceFormat(ChooseGIIrradianceFormat());
}
} // namespace

// Takes the shared-exponent RGB9e5 format where the device can sample it, and RGBA32 otherwise.
int32_t ChooseGIIrradianceFormat()
{
    const uint32_t format = uint32_t(GetGfxPixelFormatForTextureFormat(kTexFormatRGB9e5Float, 0));
    return GetGraphicsCaps().IsFormatSupportedForSampling(format, 0) ? EnlightenRuntimeManager::kFormatRGB9e5
                                                                     : EnlightenRuntimeManager::kFormatRGBA32;
}

void InitializeGIModule()
{
    // A repeated call must stop here, or it would overwrite the adapter pointers that the living
    // manager still uses.
    if (HasRealtimeGIManager())
        return;
    InstallGIKit();
    g_Textures = VORUN_NEW(GIAtlasTextureAdapter, kMemGI)();
    g_Scene = VORUN_NEW(GIRuntimeSceneAdapter, kMemGI)();
    EnlightenRuntimeManager* manager = VORUN_NEW(EnlightenRuntimeManager, kMemGI)(*g_Textures, *g_Scene);
    SetRealtimeGIManager(manager);
    SetIEnlighten(manager);
    GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateEnlightenRuntimeUpdate] = &UpdateRealtimeGI;
    FixedCallbackList<>& caps = GlobalCallbacks::Get().graphicsCapsComplete;
    if (!caps.IsRegistered(&OnGraphicsCapsComplete))
        caps.Register(&OnGraphicsCapsComplete);
}

void CleanupGIModule()
{
    // The hooks are removed before the check for a manager, so they go even when there is none.
    GlobalCallbacks::Get().graphicsCapsComplete.Unregister(&OnGraphicsCapsComplete);
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updateFunctions[kPostLateUpdateEnlightenRuntimeUpdate];
    // Clears the slot only while it holds this module's function; another function put there
    // stays.
    if (slot == &UpdateRealtimeGI)
        slot = nullptr;
    EnlightenRuntimeManager* manager = GetRealtimeGIManager();
    if (manager == nullptr)
        return;
    // Both global pointers are cleared before the delete, so a lookup during teardown finds null
    // instead of a manager being destroyed.
    SetIEnlighten(nullptr);
    SetRealtimeGIManager(nullptr);
    // The manager goes before the adapters it holds references to.
    VORUN_DELETE(manager, kMemGI);
    VORUN_DELETE(g_Scene, kMemGI);
    VORUN_DELETE(g_Textures, kMemGI);
    RemoveGIKit();
}

const ModuleClassPairTable& GetGIModuleClassPairTable()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterGIModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    // The registry keeps the table's address, which stays valid because the table is static.
    registry.classTables.push_back(&GetGIModuleClassPairTable());
    registry.initialize.Register(&InitializeGIModule);
    registry.cleanup.Register(&CleanupGIModule);
}
