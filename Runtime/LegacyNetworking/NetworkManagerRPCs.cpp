// The network manager's remote calls to the players and its buffer of calls for players that join
// later: sending to the connected players, relaying a client's call, buffering, removing buffered
// calls and sending them to a new player.
#include "Runtime/LegacyNetworking/NetworkManager.h"

#include "Runtime/Utilities/LogAssert.h"

#include <memory>
#include <utility>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;
} // namespace

// Calls on one ordered channel (0) with reliable delivery, so a player gets them in the order they
// were sent. A failed send is logged and the loop goes on, so one unreachable player does not keep
// the call from the rest.
void NetworkManager::SendRPCToPlayers(const char* name, const BitStream* arguments, RakNet::PacketPriority priority,
                                      SystemAddress excluded, const RakNet::Time* timestamp, uint32_t group)
{
    for (const PlayerRecord& record : m_Players)
    {
        // The exclusion compares the player's own address, also for a relayed player, whose
        // packets go to the proxy's address instead. A departing player can still be in the table,
        // hence the disconnected test.
        if (record.address == excluded || record.disconnected ||
            !MaySendToPlayer(record.address, static_cast<int32_t>(group)))
            continue;
        const SystemAddress target = record.relayed ? m_ProxyAddress : record.address;
        if (m_Peer->RPC(name, arguments, priority, RakNet::RELIABLE_ORDERED, 0, target, false, timestamp,
                        record.relayed ? &record.address : nullptr))
            continue;
        if (record.relayed)
            NetworkErrorLog("Couldn't send RPC function '%s' through proxy\n", name);
        else
            NetworkErrorLog("Couldn't send RPC function '%s'\n", name);
    }
}

// Relaying and buffering are decided separately: mode 5 (4 + 1) does both, mode 4 only buffers,
// and modes 0 and 3 do neither. A peer that is not the server only logs the call.
void NetworkManager::PerformRPCRelay(const char* name, int32_t mode, const NetworkViewID& viewID, uint32_t group,
                                     const RakNet::Time* timestamp, SystemAddress sender, const BitStream& arguments)
{
    FullLog("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3,
            RakNet::SystemAddressToString(sender, true).c_str());
    if (m_PeerType != kServer)
        return;
    if ((mode & 3) == 1 || (mode & 3) == 2)
        SendRPCToPlayers(name, &arguments, RakNet::HIGH_PRIORITY, sender, timestamp, group);
    // Stored under the sender's player id, which is what RemoveRPCs later compares to drop one
    // player's calls.
    if (mode & 4)
        AddRPCToBuffer(name, FindPlayerID(sender), viewID, group, arguments);
}

// New entries go to the end, so SendBufferedRPCs replays the calls in the order they were
// buffered.
bool NetworkManager::AddRPCToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, uint32_t group,
                                    const BitStream& arguments)
{
    if (m_RPCBuffer.size() >= kMaxBufferedRPCs)
    {
        NetworkErrorLog("The RPC buffer holds %d calls; '%s' is not buffered.", static_cast<int>(kMaxBufferedRPCs),
                        name);
        return false;
    }
    RPCBufferEntry entry;
    entry.name = EngineString(name);
    entry.viewID = viewID;
    entry.playerID = playerID;
    entry.group = group;
    // The length is in whole bytes: arguments of 13 bits are kept as 2 bytes and replayed as 16
    // bits.
    entry.arguments = std::make_unique<BitStream>(arguments.GetData(), arguments.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(entry));
    InfoLog("Added RPC '%s' to buffer.", name);
    return true;
}

// An entry goes only when group, view and player all match; player id -1 and a default-constructed
// view id each match everything. A client leaves its own buffer alone and sends the request to the
// server.
void NetworkManager::RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kClient)
    {
        m_Scratch.Reset();
        // HandleRemoveRPCs skips this id byte and reads the fields in this same order, so both
        // must change together. A player id of -1 travels as 0xFFFFFFFF and is cast back there.
        m_Scratch.Write(uint8_t{130});
        m_Scratch.Write(static_cast<uint32_t>(playerID));
        viewID.Write(m_Scratch);
        m_Scratch.Write(groupMask);
        if (m_Peer->Send(&m_Scratch, RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0, m_ServerAddress, false))
            InfoLog("Sent remove RPCs player command to server");
        else
            NetworkErrorLog("Failed to send remove RPCs command to network");
        return;
    }
    const NetworkViewID any;
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        // The remainder keeps the shift within 0 to 31, since shifting a 32-bit value further is
        // undefined. Groups 32 apart therefore share a bit: mask 2 selects group 1 and also group
        // 33.
        const bool matches = ((groupMask >> (it->group % 32)) & 1u) && (viewID == any || viewID == it->viewID) &&
                             (playerID == -1 || playerID == it->playerID);
        if (!matches)
        {
            ++it;
            continue;
        }
        InfoLog("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                it->viewID.ToString().c_str(), it->playerID, static_cast<int>(it->group));
        // Erasing invalidates the iterator, so the entry is logged first and the loop continues
        // from the returned position.
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    InfoLog("%d RPC function were removed with RemoveRPC", removed);
}

// Needs m_Packet to be the packet being dispatched. A message too short for its three fields
// removes nothing.
void NetworkManager::HandleRemoveRPCs()
{
    BitStream incoming(m_Packet->data, m_Packet->length);
    incoming.IgnoreBytes(1);
    uint32_t playerID = 0, groupMask = 0;
    NetworkViewID viewID;
    if (!incoming.Read(playerID) || !viewID.Read(incoming) || !incoming.Read(groupMask))
    {
        NetworkErrorLog("Malformed remove RPCs command from %s", SenderText().c_str());
        return;
    }
    RemoveRPCs(static_cast<int32_t>(playerID), viewID, groupMask);
}

void NetworkManager::SendBufferedRPCs(const PlayerRecord& record)
{
    // Entries keep no time of their own, so every replayed call carries the time of this replay,
    // not that of the original call.
    const RakNet::Time now = RakNet::GetTime();
    for (const RPCBufferEntry& entry : m_RPCBuffer)
    {
        const SystemAddress target = record.relayed ? m_ProxyAddress : record.address;
        if (m_Peer->RPC(entry.name.c_str(), entry.arguments.get(), RakNet::HIGH_PRIORITY, RakNet::RELIABLE_ORDERED, 0,
                        target, false, &now, record.relayed ? &record.address : nullptr))
            continue;
        if (record.relayed)
            ErrorString("Couldn't send buffered RPCs to proxied client");
        else
            ErrorString("Couldn't send buffered RPCs to client");
    }
}
