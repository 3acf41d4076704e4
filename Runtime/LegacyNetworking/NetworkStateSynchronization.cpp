// The manager's side of state synchronisation: its view lists, the send pass, sending one view's
// state to its recipients and receiving a state message.
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/NetworkView.h"

#include <algorithm>

namespace
{
using RakNet::BitStream;
using RakNet::SystemAddress;

// std::remove shifts the remaining pointers down in order and erase trims the tail, so a view that
// isn't in the list leaves it unchanged. Callers rely on this and erase from lists that may not
// hold the view.
void Erase(std::vector<NetworkView*>& views, NetworkView& view)
{
    views.erase(std::remove(views.begin(), views.end(), &view), views.end());
}

// The group picks one bit of the mask, modulo 32, so group 33 tests bit 1. Both casts to unsigned
// keep the shift count within 0 to 31 and the shift free of sign extension, even for a negative
// mask or group.
bool HasGroup(int32_t mask, int32_t group)
{
    return (static_cast<uint32_t>(mask) >> (static_cast<uint32_t>(group) % 32)) & 1u;
}

// A pass sends its messages in batches of this many, so that the kit's thread sends one batch
// while the next is packed.
constexpr size_t kStateSendBatch = 128;

EngineString SyncAddressText(SystemAddress address)
{
    return EngineString(RakNet::SystemAddressToString(address, true));
}

} // namespace

void NetworkManager::AddView(NetworkView& view)
{
    // Adding a view twice is a no-op. A duplicate entry in the sending list would have its state
    // sent twice in each pass.
    if (std::find(m_AllViews.begin(), m_AllViews.end(), &view) != m_AllViews.end())
        return;
    m_AllViews.push_back(&view);
    (view.GetObserved() != kInstanceIDNone ? m_SendingViews : m_NonSendingViews).push_back(&view);
}

void NetworkManager::RemoveView(NetworkView& view)
{
    Erase(m_AllViews, view);
    Erase(m_SendingViews, view);
    Erase(m_NonSendingViews, view);
}

// Moves a view to the list that fits what it observes now. Erasing from both lists first means the
// caller needn't know where it was, and the view can't end up in both. Its place in m_AllViews
// doesn't change.
void NetworkManager::UpdateViewList(NetworkView& view)
{
    Erase(m_SendingViews, view);
    Erase(m_NonSendingViews, view);
    (view.GetObserved() != kInstanceIDNone ? m_SendingViews : m_NonSendingViews).push_back(&view);
}

// Searches the sending and non-sending lists in turn. A miss is logged here and returned as null,
// which the caller must check.
NetworkView* NetworkManager::FindView(const NetworkViewID& id)
{
    for (const std::vector<NetworkView*>* list : {&m_SendingViews, &m_NonSendingViews})
        for (NetworkView* view : *list)
            if (view->GetViewID() == id)
                return view;
    NetworkErrorLog("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str());
    return nullptr;
}

bool NetworkManager::SendStateUpdates(float now)
{
    // At a send rate of 20 the interval is 0.05 s, so after a pass at 10.0 a call at 10.04 returns
    // false and one at 10.06 sends. With no players m_LastSendTime stays as it was, so the first
    // call after somebody joins needn't wait out a new interval.
    if (!(now > m_LastSendTime + 1.0f / m_Sendrate) || m_Players.empty())
        return false;
    const SystemAddress own = m_Peer->GetInternalID();
    // A script's OnSerializeNetworkView may add or remove views.
    const std::vector<NetworkView*> views = m_SendingViews;
    // The pass's messages go out in batches, so that the kit's thread bundles them instead of
    // flushing each on its own.
    m_DeferStateSends = true;
    for (NetworkView* view : views)
    {
        if (!HasGroup(m_SendGroupMask, view->m_Group))
            continue;
        if (m_PeerType == kClient)
        {
            // A client sends only the views it owns, and sends them to the server. The server
            // instead sends each view to everyone but its owner, who would otherwise get its own
            // state back.
            if (view->m_OwnerAddress == own)
                SendStateUpdate(*view, m_ServerAddress, false);
        }
        else if (m_PeerType == kServer)
            SendStateUpdate(*view, view->m_OwnerAddress, true);
    }
    // The flush below sends the last, partly filled batch. With the flag cleared, a
    // SendStateUpdate outside a pass sends its messages at once.
    m_DeferStateSends = false;
    FlushStateSends();
    m_LastSendTime = now;
    return true;
}

// Sorts the recipients into those that can take an update against m_LastState and those that first
// need a full state, then packs at most one message for each group. Unreliable views have no
// initial state, so all their recipients get plain updates.
void NetworkManager::SendStateUpdate(NetworkView& view, SystemAddress target, bool broadcast)
{
    const bool reliable = view.m_StateSynchronization == NetworkView::kReliableDeltaCompressed;
    // Nothing below changes the player table, so it is walked in place.
    std::vector<StateRecipient>& updates = m_UpdateRecipients;
    std::vector<StateRecipient>& initials = m_InitialRecipients;
    updates.clear();
    initials.clear();
    for (const PlayerRecord& record : m_Players)
    {
        // The target's meaning flips with broadcast: it is the one address to leave out when
        // broadcasting, otherwise the only one to send to. On a client the next test passes
        // whatever the outcome, leaving scope as the only filter.
        const bool matches = broadcast ? !(record.address == target) : record.address == target;
        if (!((matches && MaySendToPlayer(record.address, view.m_Group)) || m_PeerType == kClient) ||
            !view.IsInScope(record.initIndex))
            continue;
        if (!reliable || view.IsInitialStateSent(record.initIndex))
            updates.push_back({record.address, record.relayed});
        else
        {
            initials.push_back({record.address, record.relayed});
            // From the next pass on, this player counts as holding the state in m_LastState and
            // gets deltas against it.
            view.SetInitialStateSent(record.initIndex, true);
        }
    }
    const char* const broadcastText = broadcast ? "on" : "off";
    const auto sendAll = [&](const std::vector<StateRecipient>& recipients, RakNet::PacketReliability reliability,
                             const char* relayFailure, const char* failure, const char* relayLine)
    {
        for (const StateRecipient& recipient : recipients)
        {
            const BitStream* message = &m_StateStream;
            if (recipient.relayed)
            {
                // A relayed message is the relay ID, the final address and then the unchanged
                // state message, and it goes to the proxy. One stream serves all recipients
                // because QueueStateSend copies its bytes before the next Reset.
                m_RelayStream.Reset();
                m_RelayStream.Write(uint8_t{RakNet::ID_RELAY_TO_ADDRESS});
                m_RelayStream.Write(recipient.address);
                m_RelayStream.Write(m_StateStream);
                message = &m_RelayStream;
                FullLog(relayLine, SyncAddressText(recipient.address).c_str());
            }
            QueueStateSend(*message, recipient.relayed ? m_ProxyAddress : recipient.address, reliability,
                           recipient.relayed ? relayFailure : failure);
        }
        // The size is checked after the whole recipient list, so a batch can exceed the limit: 120
        // queued messages plus 20 recipients go out as 140.
        if (!m_DeferStateSends || m_PendingStateSends.size() >= kStateSendBatch)
            FlushStateSends();
    };
    if (!updates.empty())
    {
        m_NewState.clear();
        const bool written = view.PackState(m_StateStream, reliable ? &m_NewState : nullptr, view.m_LastState.data(),
                                            view.m_LastState.size(), 127);
        // When PackState reports nothing written, no message goes out and m_LastState stays the
        // baseline for the next delta.
        if (written)
        {
            sendAll(updates, reliable ? RakNet::RELIABLE_ORDERED : RakNet::UNRELIABLE_SEQUENCED,
                    "Failed to send relayed state update", "Failed to send state update",
                    "Sending state update relay message through proxy, destination is %s");
            if (m_DebugLevel >= 2)
                FullLog("Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                        view.GetViewID().ToString().c_str());
            // The swap has to follow packing, which reads m_LastState as its baseline. It also
            // lets both buffers keep their allocations.
            if (reliable)
                view.m_LastState.swap(m_NewState);
        }
    }
    if (!initials.empty())
    {
        m_NewState.clear();
        // A null baseline makes this a full state. The stream can be reused here because the
        // updates packed above have already been copied into the queue.
        view.PackState(m_StateStream, &m_NewState, nullptr, 0, 128);
        sendAll(initials, RakNet::RELIABLE_ORDERED, "Failed to send relayed initial update",
                "Failed to send initial update",
                "Sending initial state relay message through proxy, destination is %s");
        FullLog("Sending generic initial state update, broadcast %s, view ID '%s'\n", broadcastText,
                view.GetViewID().ToString().c_str());
        view.m_LastState.swap(m_NewState);
    }
}

void NetworkManager::QueueStateSend(const BitStream& message, SystemAddress target,
                                    RakNet::PacketReliability reliability, const char* failure)
{
    // An offset is stored, not a pointer, because the byte buffer may reallocate as it grows.
    // Messages of 40 and 25 bytes get offsets 0 and 40.
    const size_t offset = m_PendingStateBytes.size();
    m_PendingStateBytes.insert(m_PendingStateBytes.end(), message.GetData(),
                               message.GetData() + message.GetNumberOfBytesUsed());
    m_PendingStateSends.push_back({offset, message.GetNumberOfBytesUsed(), target, reliability, failure});
}

void NetworkManager::FlushStateSends()
{
    // Messages go out in the order they were queued. A failed send is logged and the rest still go
    // out; the failed one is not kept for a retry.
    for (const PendingStateSend& send : m_PendingStateSends)
        if (!m_Peer->Send(reinterpret_cast<const char*>(m_PendingStateBytes.data() + send.offset),
                          static_cast<int>(send.length), RakNet::HIGH_PRIORITY, send.reliability, 0, send.target,
                          false))
            NetworkErrorLog("%s", send.failure);
    // Both are cleared together, since the offsets are only valid for the bytes they were queued
    // with.
    m_PendingStateSends.clear();
    m_PendingStateBytes.clear();
}

void NetworkManager::ReceiveStateUpdate(SystemAddress sender)
{
    BitStream incoming(m_Packet->data, m_Packet->length);
    Managed::VorunEngine::NetworkMessageInfo info{};
    // Stays at -1 when the message carries no timestamp.
    info.m_TimeStamp = -1.0;
    uint8_t id = 0;
    uint64_t time = 0;
    NetworkViewID viewID;
    bool ok = incoming.Read(id);
    // A timestamp is an optional prefix: its own ID, the time, then the real message ID, which
    // replaces the first one in id. Milliseconds become seconds, so 12500 gives 12.5.
    if (ok && id == RakNet::ID_TIMESTAMP)
    {
        ok = incoming.Read(time) && incoming.Read(id);
        info.m_TimeStamp = static_cast<double>(time) / 1000.0;
    }
    if (!ok || !viewID.Read(incoming))
    {
        NetworkErrorLog("Malformed state update from %s", SyncAddressText(sender).c_str());
        return;
    }
    info.m_Sender.index = FindPlayerID(sender);
    info.m_ViewID = {viewID.m_LevelPrefix, viewID.m_ID, viewID.m_IsSceneID};
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NetworkErrorLog("Received state update for view id' %s' but the NetworkView doesn't exist",
                        viewID.ToString().c_str());
        return;
    }
    const PlayerRecord* record = FindPlayerRecord(sender);
    // The sender needs a player record whose receive mask includes the view's group; an unknown
    // sender is dropped in the same way.
    if (record == nullptr || !HasGroup(record->receiveGroupMask, view->m_Group))
    {
        InfoLog("Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                viewID.ToString().c_str(), view->m_Group);
        return;
    }
    if (m_PeerType == kClient)
    {
        // On a client, a nonzero owner address marks a view as the player's own, and its state
        // must not be overwritten from outside.
        if (view->m_OwnerAddress.binaryAddress != 0)
        {
            NetworkErrorLog("State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        // A client accepts state only from the server, or from the proxy while one is in use.
        if (!((m_UseProxy && sender == m_ProxyAddress) || sender == m_ServerAddress))
        {
            NetworkErrorLog("State update was received from someone else than the server. Packet was ignored. Sender "
                            "was %s",
                            SyncAddressText(sender).c_str());
            return;
        }
    }
    // The stream now stands just past the view ID, so UnpackState reads the state itself, with id
    // telling it which kind of message this is.
    view->UnpackState(incoming, info, id);
}
