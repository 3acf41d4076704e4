/*
 * Ties the request manager to the module registry and the player loop. Registration only hands
 * callbacks to the registry; the manager starts when the registry runs them, and its Update is
 * then reached through one loop slot. Clean-up undoes this and leaves the registration in place.
 */
#include "Modules/VorunWebRequest/Bindings/VorunWebRequestModule.h"

#include "Modules/VorunWebRequest/Bindings/VorunWebRequestBindings.h"
#include "Modules/VorunWebRequest/VorunWebRequestManager.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

namespace
{
void UpdateVorunWebRequests() { GetVorunWebRequestManager().Update(); }
} // namespace

void VorunWebRequestModuleRegister()
{
    // Static because the registry keeps its address after this call returns.
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    ModuleRegistry& registry = GetModuleRegistry();
    registry.classTables.push_back(&s_Table);
    registry.initialize.Register(&InitializeVorunWebRequestModule);
    registry.reserved.Register(&EmptyModuleCallback);
    registry.cleanup.Register(&CleanupVorunWebRequestModule);
}

void InitializeVorunWebRequestModule()
{
    VorunWebRequestManager& manager = GetVorunWebRequestManager();
    // A repeated call stops here, leaving resolver and slot as they are.
    if (manager.IsInitialized())
        return;
    manager.Initialize();
    InstallScriptRedirectResolver();
    GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateVorunWebRequestUpdate] = &UpdateVorunWebRequests;
}

void CleanupVorunWebRequestModule()
{
    GetVorunWebRequestManager().Shutdown();
    RemoveScriptRedirectResolver();
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updateFunctions[kEarlyUpdateVorunWebRequestUpdate];
    // A function that other code has put in the slot since is left there.
    if (slot == &UpdateVorunWebRequests)
        slot = nullptr;
}
