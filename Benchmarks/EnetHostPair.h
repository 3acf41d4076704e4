#pragma once
// Two bare ENet hosts on loopback, a server and its one client, both serviced on the calling
// thread: the baseline of the networking benchmarks.
#include <enet/enet.h>

#include <cstddef>
#include <cstdint>

class EnetHostPair
{
  public:
    EnetHostPair()
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        m_Server = enet_host_create(&address, 2, 1, 0, 0);
        m_Client = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress serverAddress = m_Server->address;
        enet_address_set_host_ip(&serverAddress, "127.0.0.1");
        ENetPeer* toServer = enet_host_connect(m_Client, &serverAddress, 1, 0);
        ENetEvent event{};
        while (m_ToClient == nullptr || toServer->state != ENET_PEER_STATE_CONNECTED)
        {
            enet_host_service(m_Client, &event, 1);
            if (enet_host_service(m_Server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                m_ToClient = event.peer;
        }
    }
    ~EnetHostPair()
    {
        enet_host_destroy(m_Client);
        enet_host_destroy(m_Server);
    }
    EnetHostPair(const EnetHostPair&) = delete;
    EnetHostPair& operator=(const EnetHostPair&) = delete;

    // Reliable, to the client.
    void Send(const uint8_t* data, size_t size)
    {
        enet_peer_send(m_ToClient, 0, enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE));
    }
    // Flushes the server and services both hosts until the client received count messages.
    void Receive(int count)
    {
        enet_host_flush(m_Server);
        ENetEvent event{};
        for (int received = 0; received < count;)
        {
            // The server side answers acknowledgements and resends as the peer's thread would.
            enet_host_service(m_Server, &event, 0);
            if (enet_host_service(m_Client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                enet_packet_destroy(event.packet);
                ++received;
            }
        }
    }

  private:
    ENetHost* m_Server = nullptr;
    ENetHost* m_Client = nullptr;
    ENetPeer* m_ToClient = nullptr;
};
