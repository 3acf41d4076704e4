#include "Platform/RakNet/NatPunchthroughClient.h"

#include "Platform/RakNet/MessageIdentifiers.h"

namespace RakNet
{
bool NatPunchthroughClient::OpenNAT(RakNetGUID target, SystemAddress facilitator)
{
    if (m_Peer == nullptr)
        return false;
    BitStream request;
    request.Write(uint8_t{ID_NAT_PUNCHTHROUGH_REQUEST});
    request.Write(target.g);
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

bool NatPunchthroughClient::TranslatePacket(const Packet& packet, std::vector<uint8_t>& result,
                                            SystemAddress& from) const
{
    if (m_Peer == nullptr || packet.length == 0 || packet.data[0] != ID_NAT_CONNECT_AT)
        return false;
    BitStream stream(packet.data + 1, packet.length - 1);
    uint64_t guid = 0;
    SystemAddress other;
    uint8_t initiator = 0;
    if (!stream.Read(guid) || !stream.Read(other) || !stream.Read(initiator))
    {
        // Cut short: reported as a failed attempt of the receiving side.
        result = {ID_NAT_PUNCHTHROUGH_FAILED};
        from = packet.systemAddress;
        return true;
    }
    result = {ID_NAT_PUNCHTHROUGH_SUCCEEDED, static_cast<uint8_t>(initiator != 0)};
    from = other;
    return true;
}
} // namespace RakNet
