#include "Modules/Physics/PhysicsVisualDebugger.h"

#include "Platform/PhysX/PxExtensions.h"
#include "Runtime/Utilities/CommandLine.h"

#include <cstring>
#include <string>

namespace
{
std::string& DebuggerHost()
{
    static std::string s_Host = "127.0.0.1";
    return s_Host;
}

physx::PxVisualDebuggerConnection* g_Connection = nullptr;

constexpr int kDebuggerPort = 5425;
constexpr unsigned kDebuggerTimeoutMilliseconds = 10;
} // namespace

void SetVisualDebuggerHost(const char* host) { DebuggerHost() = host != nullptr ? host : ""; }

const char* GetVisualDebuggerHost() { return DebuggerHost().c_str(); }

void ConnectVisualDebugger()
{
    if (g_Connection != nullptr || !IsInteractiveSession())
        return;
    const std::string& host = DebuggerHost();
    if (host.compare(0, 5, "file:") == 0)
        g_Connection = physx::PxVisualDebuggerExt::createConnection(host.c_str() + 5);
    else
        g_Connection =
            physx::PxVisualDebuggerExt::createConnection(host.c_str(), kDebuggerPort, kDebuggerTimeoutMilliseconds);
}

bool IsVisualDebuggerConnected() { return g_Connection != nullptr; }

void DisconnectVisualDebugger() { g_Connection = nullptr; }
