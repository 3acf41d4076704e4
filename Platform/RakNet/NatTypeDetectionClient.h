#pragma once
// The kit's NAT-type detection client: asks a detection server, over the peer it is attached to,
// what kind of address translation this host sits behind (107: a 1 bit, then the peer's local
// port as uint16, big-endian); the server answers with 108 and the type in the byte after the id.
#include "Platform/RakNet/BitStream.h"

namespace RakNet
{
class RakPeerInterface;

class NatTypeDetectionClient
{
  public:
    void Attach(RakPeerInterface* peer) { m_Peer = peer; }
    void Detach() { m_Peer = nullptr; }
    RakPeerInterface* GetPeer() const { return m_Peer; }

    // False when no peer is attached or the peer refuses the send.
    bool DetectNATType(SystemAddress server);

  private:
    RakPeerInterface* m_Peer = nullptr;
};
} // namespace RakNet
