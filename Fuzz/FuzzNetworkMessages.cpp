// Feeds arbitrary bytes to the network manager as one packet from a connected system, through the
// per-frame dispatch (ids after a timestamp marker included), and to the master-server interface as
// a packet from the master server. Checks: nothing is read past the
// packet (the copy is sized exactly), one packet adds at most one player, a client init feeds no
// more batches than its bytes carry, the host list holds no more hosts than the bytes carry rows, and
// the manager's tables and view-id batches are reset between inputs.
// The same bytes are then the argument bits of a remote call into a method with a parameter of
// every kind InvokeRPCMethod decodes: it either calls it or reports the mismatch, never reading
// past the bits.
#include "Fuzz/FuzzCheck.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/RPCInvocation.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdint>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;

NetworkManager* g_Manager = nullptr;
MasterServerInterface* g_MasterServer = nullptr;
ScriptingObjectPtr g_Target = nullptr;
ScriptingMethodPtr g_EveryKind = nullptr;
int g_Calls = 0;

struct RPCFuzzTarget : Managed::System::Object
{
    void EveryKind(bool, int32_t, float, TorvicString*, Vector3, Quaternion, Managed::VorunEngine::NetworkViewID,
                   NetworkPlayer, TorvicArrayOf<bool>*, TorvicArrayOf<uint8_t>*, TorvicArrayOf<int32_t>*,
                   TorvicArrayOf<float>*, TorvicArrayOf<NetworkPlayer>*,
                   TorvicArrayOf<Managed::VorunEngine::NetworkViewID>*, TorvicArrayOf<Vector3>*,
                   TorvicArrayOf<Quaternion>*, Managed::VorunEngine::NetworkMessageInfo)
    {
        ++g_Calls;
    }
};

void MakeRPCTarget()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    ScriptingThreadAttach(ScriptingDomainGet());
    DeclareMissingCoreModuleClasses();
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
    ScriptingClassPtr klass = torvic_class_define(torvic_image_create("NetworkFuzz.dll"), "Fuzz", "RPCFuzzTarget",
                                                  TorvicClassOf<Managed::System::Object>(), kTorvicTypePublic);
    TorvicClassBuilder<RPCFuzzTarget> builder(klass);
    builder.Method<&RPCFuzzTarget::EveryKind>("EveryKind");
    klass->instanceSize = static_cast<int32_t>(sizeof(RPCFuzzTarget));
    g_Target = ScriptingObjectNew(klass);
    torvic_gchandle_new(g_Target, false);
    g_EveryKind = ScriptingClassFindMethodByName(klass, "EveryKind");
}

bool SwallowConsole(int32_t, const char*, va_list) { return false; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterNetworkManagerClass(registry);
            RegisterMasterServerInterfaceClass(registry);
        });
    g_Manager = static_cast<NetworkManager*>(Object::Produce(nullptr, NetworkManager::GetClassType(), kInstanceIDNone,
                                                             kMemBaseObject, kCreateObjectDefault));
    g_Manager->m_DebugLevel = 2;
    g_Manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
    g_MasterServer = static_cast<MasterServerInterface*>(Object::Produce(
        nullptr, MasterServerInterface::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    g_MasterServer->SetScriptMessageSender([](const MessageIdentifier&, int32_t) {});
    g_MasterServer->m_MasterServerAddress = RakNet::SystemAddress{0x0100007Fu, 4001};
    MakeRPCTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    RakNet::Packet packet;
    packet.systemAddress = RakNet::SystemAddress{0x0100007Fu, 4000};
    packet.guid = RakNet::RakNetGUID{7, 0};
    packet.length = static_cast<uint32_t>(bytes.size());
    packet.bitSize = packet.length * 8;
    packet.data = bytes.data();
    g_Manager->DispatchPacket(packet);

    FUZZ_CHECK(g_Manager->GetPlayers().size() <= 1);
    FUZZ_CHECK(g_Manager->GetViewIDAllocator().GetOwnBatches().size() * 4 <= size);
    g_Manager->Disconnect(0, false);
    g_Manager->GetViewIDAllocator().Reset(50, 100, 0, -1);
    FUZZ_CHECK(g_Manager->GetPlayers().empty() && g_Manager->GetPeerType() == NetworkManager::kDisconnected);

    packet.systemAddress = g_MasterServer->m_MasterServerAddress;
    g_MasterServer->ProcessPacket(packet);
    // A row takes its id and 13 cells of a type byte at least.
    FUZZ_CHECK(g_MasterServer->GetHostList().size() * (4 + 13) <= size);
    // A redirect moves the address; no game type is ever set, so nothing connects anywhere.
    g_MasterServer->ShutdownNetworking();
    g_MasterServer->m_MasterServerAddress = RakNet::SystemAddress{0x0100007Fu, 4001};

    RakNet::BitStream arguments(data, size);
    const int callsBefore = g_Calls;
    const bool invoked =
        InvokeRPCMethod(g_Target, 0, g_EveryKind, arguments, g_Manager->MakeMessageInfo({}, ::NetworkViewID(), 0), 0);
    FUZZ_CHECK(invoked == (g_Calls == callsBefore + 1));
    FUZZ_CHECK(arguments.GetReadOffset() <= size * 8);
    return 0;
}
