#include "Modules/NetworkTransport/NetworkTransportHooks.h"

#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
ScriptingGCHandle g_NetworkTransportHandles[2];
bool g_NetworkTransportRegistered = false;
} // namespace

NetworkTransportManager* GetNetworkTransportManager() { return nullptr; }

const ScriptingGCHandle& GetNetworkTransportHandle(int index) { return g_NetworkTransportHandles[index]; }

void NetworkTransportStartup()
{
    if (g_NetworkTransportRegistered)
        return;
    g_NetworkTransportRegistered = true;
    RegisterRuntimeInitializeAndCleanup::Register(nullptr, NetworkTransportCleanup, 0, nullptr);
    for (ScriptingGCHandle& handle : g_NetworkTransportHandles)
        handle.AcquireWeak(nullptr);
}

void NetworkTransportCleanup(void*)
{
    // There is never a manager: no player-loop slot, pause notice, transport interface or worker
    // to take down, and the handles hold nothing to release.
}
