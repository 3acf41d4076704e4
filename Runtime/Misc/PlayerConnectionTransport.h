#pragma once
// The player connection's transport on this host: a listener on 127.0.0.1:PORT for tool peers,
// each a TCP stream of messages framed as the message id (16 bytes, in the order of its 32-digit
// hex text), the length (uint32, little-endian) and the bytes. Peers are numbered from 1 as they
// connect. Polled on the main thread: nothing happens between polls.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using PlayerConnectionMessageId = std::array<uint8_t, 16>;

struct PlayerConnectionEvents
{
    std::function<void(int32_t playerId)> connected;
    std::function<void(int32_t playerId)> disconnected;
    std::function<void(const PlayerConnectionMessageId& id, const std::vector<uint8_t>& data, int32_t playerId)>
        message;
};

class PlayerConnectionTransport
{
  public:
    // A message longer than this closes its peer's connection.
    static constexpr uint32_t kMaxMessageSize = 64u << 20;

    PlayerConnectionTransport() = default;
    PlayerConnectionTransport(const PlayerConnectionTransport&) = delete;
    PlayerConnectionTransport& operator=(const PlayerConnectionTransport&) = delete;
    ~PlayerConnectionTransport() { Close(); }

    // The player's one transport.
    static PlayerConnectionTransport& Shared();

    // Port 0 picks a free port. False with the reason when the socket cannot listen.
    bool Listen(uint16_t port, std::string& error);
    bool IsListening() const { return m_Listener >= 0; }
    uint16_t GetPort() const { return m_Port; }
    // Whether a peer is connected and not being closed.
    bool IsConnected() const;
    // Only messages of registered ids are delivered; the others are dropped.
    void Register(const PlayerConnectionMessageId& id) { m_Registered.insert(id); }
    void Unregister(const PlayerConnectionMessageId& id) { m_Registered.erase(id); }
    // To the peer with the id, or to every peer for 0. A peer that cannot take it is closed
    // (reported at the next poll).
    void Send(const PlayerConnectionMessageId& id, const uint8_t* data, size_t size, int32_t playerId);
    // Accepts the waiting peers, delivers the whole messages that have arrived and reports the
    // peers that have gone, in that order. A poll from inside a handler does nothing.
    void Poll(const PlayerConnectionEvents& events);
    // Closes every peer's connection (each reported at the next poll); the listener stays.
    void DisconnectAll();
    // Closes everything without reporting.
    void Close();

    // The id of a 32-digit hex text (the "N" form, either case); false for anything else.
    static bool ParseMessageId(const std::string& text, PlayerConnectionMessageId& id);

  private:
    struct Peer
    {
        int socket;
        int32_t playerId;
        std::vector<uint8_t> received;
        bool closed;
    };
    // Delivers the peer's whole messages; false when its stream is malformed.
    bool Deliver(Peer& peer, const PlayerConnectionEvents& events);

    bool m_Polling = false;
    int m_Listener = -1;
    uint16_t m_Port = 0;
    int32_t m_NextPlayerId = 1;
    std::vector<Peer> m_Peers;
    std::set<PlayerConnectionMessageId> m_Registered;
};
