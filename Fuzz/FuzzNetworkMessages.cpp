// Feeds arbitrary bytes to the network manager as one packet from a connected system, through the
// per-frame dispatch (ids after a timestamp marker included). Checks: nothing is read past the
// packet (the copy is sized exactly), one packet adds at most one player, a client init feeds no
// more batches than its bytes carry, and the manager's tables and view-id batches are reset between inputs.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Misc/RuntimeStartup.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdint>
#include <vector>

namespace
{
NetworkManager* g_Manager = nullptr;

bool SwallowConsole(int32_t, const char*, va_list) { return false; }
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    RuntimeInitialize();
    InitializeObjectModel([](TypeRegistry& registry) { RegisterNetworkManagerClass(registry); });
    g_Manager = static_cast<NetworkManager*>(Object::Produce(nullptr, NetworkManager::GetClassType(), kInstanceIDNone,
                                                             kMemBaseObject, kCreateObjectDefault));
    g_Manager->m_DebugLevel = 2;
    g_Manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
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
    return 0;
}
