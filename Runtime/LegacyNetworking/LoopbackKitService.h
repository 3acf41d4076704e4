#pragma once
// Test-only: the skeleton of our loopback stand-ins for the outside services (master server,
// facilitator, connection tester): a kit peer on an ephemeral port of 127.0.0.1 that hands every
// waiting packet to the stand-in; and the rounds the tests run them in.
#include "Platform/RakNet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

class LoopbackKitService
{
  public:
    LoopbackKitService()
    {
        EXPECT_TRUE(m_Peer.Startup(8, 0));
        m_Peer.SetMaximumIncomingConnections(8);
    }
    virtual ~LoopbackKitService() { m_Peer.Shutdown(0); }
    LoopbackKitService(const LoopbackKitService&) = delete;
    LoopbackKitService& operator=(const LoopbackKitService&) = delete;

    RakNet::SystemAddress Address() const { return m_Peer.GetInternalID(); }
    RakNet::RakPeerInterface& Peer() { return m_Peer; }

    // Answers every waiting packet.
    void Serve()
    {
        while (RakNet::Packet* packet = m_Peer.Receive())
        {
            Handle(*packet);
            m_Peer.DeallocatePacket(packet);
        }
    }

  protected:
    virtual void Handle(const RakNet::Packet& packet) = 0;

    RakNet::RakPeerInterface m_Peer;
};

// Until done holds: each round waits a little on every started peer, then pumps; at most 2000
// rounds (a guard: the exchanges end long before).
inline void RunRoundsUntil(std::initializer_list<RakNet::RakPeerInterface*> peers, const std::function<void()>& pump,
                           const std::function<bool()>& done)
{
    for (int round = 0; !done(); ++round)
    {
        ASSERT_LT(round, 2000) << "no progress";
        for (RakNet::RakPeerInterface* peer : peers)
            if (peer != nullptr && peer->IsActive())
                peer->WaitForPacket(5);
        pump();
    }
}
