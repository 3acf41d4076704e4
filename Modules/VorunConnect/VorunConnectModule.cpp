/*
 * Hooks the connect module into the engine: registration adds its script call, an empty class
 * table and the two lifecycle functions, which later create and destroy the session service and
 * the client.
 */
#include "Modules/VorunConnect/VorunConnectModule.h"

#include "Modules/VorunConnect/Client/VorunConnectClient.h"
#include "Modules/VorunConnect/RemoteConfig/RemoteConfigSettings.h"
#include "Modules/VorunConnect/Session/VorunConnectService.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// A settings object a script made and released: detaching comes with its destruction.
void RemoteConfigSettingsInternalDestroy(void* settings)
{
    // The script side hands over an untyped pointer, so the cast has to name the exact type for
    // the right destructor to run.
    RemoteConfigSettings* object = static_cast<RemoteConfigSettings*>(settings);
    VORUN_DELETE(object, kMemCloudService);
}

const InternalCallDefinition kVorunConnectCalls[] = {
    {"VorunEngine.RemoteConfigSettings::Internal_Destroy",
     reinterpret_cast<const void*>(&RemoteConfigSettingsInternalDestroy)},
};

void InitializeVorunConnectModule()
{
    VorunConnectService::Create();
    VorunConnectClient::Create();
}

void CleanupVorunConnectModule()
{
    // Reverse order of creation, so the service is there for as long as the client exists.
    VorunConnectClient::Destroy();
    VorunConnectService::Destroy();
}
} // namespace

const ModuleClassPairTable& GetVorunConnectModuleClassPairTable()
{
    static constexpr ModuleClassPairTable s_Table{nullptr, 0};
    return s_Table;
}

void RegisterVorunConnectModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    // The count is taken from the array, so a new entry needs no other change.
    RegisterInternalCalls(kVorunConnectCalls, sizeof(kVorunConnectCalls) / sizeof(kVorunConnectCalls[0]));
    registry.classTables.push_back(&GetVorunConnectModuleClassPairTable());
    registry.initialize.Register(&InitializeVorunConnectModule);
    registry.cleanup.Register(&CleanupVorunConnectModule);
}
