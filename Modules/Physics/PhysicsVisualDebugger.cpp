/*
 * Holds the one debugger connection of the process and the host it is opened with. Connecting
 * reads the host at that moment, so SetVisualDebuggerHost has to come first; a later change waits
 * for the next disconnect and connect. A non-null g_Connection means there is a connection object
 * to release, even when the link itself has dropped.
 */
#include "Modules/Physics/PhysicsVisualDebugger.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Platform/PhysX/PxExtensions.h"
#include "Platform/PhysX/PxPhysics.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>
#include <string>

namespace
{
std::string& DebuggerHost()
{
    // A function-local static is built on first use, so a call made during static initialisation
    // still finds a constructed string.
    static std::string s_Host = "127.0.0.1";
    return s_Host;
}

physx::PxVisualDebuggerConnection* g_Connection = nullptr;

constexpr int kDebuggerPort = 5425;
constexpr unsigned kDebuggerTimeoutMilliseconds = 10;
constexpr uint32_t kConnectionFlags = physx::PxVisualDebuggerConnectionFlag::eDEBUG |
                                      physx::PxVisualDebuggerConnectionFlag::ePROFILE |
                                      physx::PxVisualDebuggerConnectionFlag::eMEMORY;
constexpr uint32_t kTransmissionFlags = physx::PxVisualDebuggerFlag::eTRANSMIT_CONTACTS |
                                        physx::PxVisualDebuggerFlag::eTRANSMIT_SCENEQUERIES |
                                        physx::PxVisualDebuggerFlag::eTRANSMIT_CONSTRAINTS;
} // namespace

void SetVisualDebuggerHost(const char* host) { DebuggerHost() = host != nullptr ? host : ""; }

// The pointer goes into the stored string and may dangle after the next SetVisualDebuggerHost.
const char* GetVisualDebuggerHost() { return DebuggerHost().c_str(); }

void ConnectVisualDebugger()
{
    physx::PxPhysics* physics = GetPhysicsSDK();
    if (g_Connection != nullptr || physics == nullptr)
        return;
    physx::PxVisualDebuggerConnectionManager* manager = physics->getPvdConnectionManager();
    if (manager == nullptr || !IsInteractiveSession())
        return;
    const std::string& host = DebuggerHost();
    // "file:run.pxd2" passes "run.pxd2" and needs no port or timeout. A host shorter than five
    // characters compares unequal and is taken as an address.
    if (host.compare(0, 5, "file:") == 0)
        g_Connection = physx::PxVisualDebuggerExt::createConnection(manager, host.c_str() + 5, kConnectionFlags);
    else
        g_Connection = physx::PxVisualDebuggerExt::createConnection(manager, host.c_str(), kDebuggerPort,
                                                                    kDebuggerTimeoutMilliseconds, kConnectionFlags);
    if (physx::PxVisualDebugger* debugger = physics->getVisualDebugger())
        debugger->setVisualDebuggerFlags(kTransmissionFlags);
}

bool IsVisualDebuggerConnected() { return g_Connection != nullptr && g_Connection->isConnected(); }

void DisconnectVisualDebugger()
{
    if (g_Connection == nullptr)
        return;
    if (g_Connection->isConnected())
        g_Connection->disconnect();
    // Released even when the link has already closed; otherwise the non-null pointer would make
    // each later ConnectVisualDebugger return early.
    g_Connection->release();
    g_Connection = nullptr;
}
