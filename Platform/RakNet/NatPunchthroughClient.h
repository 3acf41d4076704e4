#pragma once
// The kit's NAT punchthrough client, attached to a peer that is connected to a facilitator. It asks
// the facilitator to open a path to a target peer by GUID (66 and the GUID as uint64); the
// facilitator answers 69 and the GUID when the target is not connected to it, else it tells both
// sides where the other is (67: the other's GUID, its address as the facilitator sees it and a
// byte, 1 for the side that asked). The client turns a 67 into the result the peer's owner
// handles: 74 from the other's address, the byte after the id 1 when this side asked.
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <cstdint>
#include <vector>

namespace RakNet
{
class NatPunchthroughClient
{
  public:
    void Attach(RakPeerInterface* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    RakPeerInterface* GetPeer() const { return m_Peer; }

    // False when no peer is attached or the peer refuses the send.
    bool OpenNAT(RakNetGUID target, SystemAddress facilitator);

    // A packet of the facilitator's answer becomes the result: its bytes, and the address it
    // stands for. False for any other packet, which the owner handles as it is.
    bool TranslatePacket(const Packet& packet, std::vector<uint8_t>& result, SystemAddress& from) const;

  private:
    RakPeerInterface* m_Peer = nullptr;
};
} // namespace RakNet
