#pragma once
// The state behind a RakPeerInterface: its connections, the commands the caller's side posts and
// the service thread that runs them on the ENet host. RakPeerInterface.cpp is the caller's side;
// RakPeerInterfaceImpl.cpp holds the bodies below.
#include "Platform/RakNet/HandshakeFrame.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <enet/enet.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RakNet
{
// ENet channels: the ordered streams of the reliable kinds, those of unreliable sequenced
// messages, one stream for reliable unordered and unreliable messages, and our handshake.
constexpr uint8_t kReliableStreamBase = 0;
constexpr uint8_t kSequencedStreamBase = NUMBER_OF_ORDERED_STREAMS;
constexpr uint8_t kUnorderedChannel = 2 * NUMBER_OF_ORDERED_STREAMS;
constexpr uint8_t kControlChannel = kUnorderedChannel + 1;
constexpr size_t kChannelCount = kControlChannel + 1;

// The data of ENet's disconnect command: a notified close, or a refusal after its frame.
constexpr uint32_t kNotifiedClose = 0x564E0001u;
constexpr uint32_t kRefusedClose = 0x564E0002u;

constexpr uint32_t kDefaultTimeout = 10000;
constexpr uint32_t kHelloTimeout = 10000;
constexpr uint32_t kOccasionalPingInterval = 5000;
// ENet resends and notices losses only while serviced.
constexpr int kServiceInterval = 10;
// Slots beyond the connection limit, so that a full server can still answer with its refusal.
constexpr size_t kRefusalSlots = 8;
constexpr uint32_t kMaxRPCNameLength = 256;

// Unconnected pings travel outside ENet's protocol, told apart by this mark after the id byte.
constexpr uint8_t kUnconnectedPing = 1;
constexpr std::array<uint8_t, 16> kOfflineMark = {0x00, 0xFF, 0x56, 0x4F, 0x52, 0x55, 0x4E, 0xFE,
                                                  0x00, 0xFD, 0x6F, 0x66, 0x66, 0x6C, 0x6E, 0xFC};
constexpr size_t kPingDatagramSize = 1 + kOfflineMark.size() + 8 + 1;
constexpr size_t kPongDatagramSize = 1 + kOfflineMark.size() + 8;

inline SystemAddress FromEnet(const ENetAddress& address) { return SystemAddress{address.host, address.port}; }

inline ENetAddress ToEnet(const SystemAddress& address)
{
    ENetAddress result{};
    result.host = address.binaryAddress;
    result.port = address.port;
    return result;
}

inline void WriteBigEndian64(uint8_t* out, uint64_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 8)
        out[i] = static_cast<uint8_t>(value);
}

struct RakPeerInterface::Impl
{
    struct Connection
    {
        enum class State
        {
            // Outgoing: the transport is connecting, then our hello waits for its answer.
            kConnecting,
            kAwaitingAnswer,
            // Incoming: connected transport, no hello yet.
            kAwaitingHello,
            kConnected,
            // Refused either way; the transport closes without a further notice.
            kRefused,
        };

        ENetPeer* peer = nullptr;
        SystemAddress address;
        RakNetGUID guid;
        SystemAddress externalAddress;
        State state = State::kConnecting;
        bool incoming = false;
        Time deadline = 0;
        std::string password;
        std::vector<uint8_t> serverKey;
        uint32_t timeout = 0;
        int lastPing = -1;
        int64_t pingSum = 0;
        int64_t pingCount = 0;
    };
    using ConnectionPtr = std::shared_ptr<Connection>;

    struct Command
    {
        enum class Kind
        {
            kConnect,
            kSend,
            kClose,
            kPing,
            kUnconnectedPing,
            kTimeout,
            kShutdown,
        };
        Kind kind = Kind::kSend;
        ConnectionPtr connection;
        ENetPacket* packet = nullptr;
        SystemAddress target;
        bool broadcast = false;
        uint8_t channel = 0;
        uint32_t value = 0;
    };

    Impl();

    // Caller side, under m_Lock.
    void Post(Command command);
    ConnectionPtr FindConnection(SystemAddress address) const;
    ConnectionPtr FindConnected(SystemAddress address) const;
    size_t CountConnected(bool incomingOnly) const;
    bool HasRoomForIncoming() const;
    void RemoveConnection(const ConnectionPtr& connection);
    void Deliver(const uint8_t* data, size_t size, SystemAddress from, RakNetGUID guid);
    void DeliverId(uint8_t id, const Connection& connection) { Deliver(&id, 1, connection.address, connection.guid); }

    // Network thread, under m_Lock from here on.
    void SendFrame(ENetPeer* peer, const HandshakeFrame& frame);
    void ApplyTimeout(Connection& connection);
    void RunCommand(Command& command);
    void SendDatagram(const ENetAddress& address, const uint8_t* data, size_t size);
    void SendPing(Connection& connection, Time now);

    // Unconnected pings and their pongs; everything else is ENet's.
    int Intercept(ENetHost* host);
    static thread_local Impl* t_Servicing;
    static int ENET_CALLBACK InterceptCallback(ENetHost* host, ENetEvent*);

    // The handshake, the host's events, the timers and the loop.
    void Refuse(Connection& connection, uint8_t reason);
    uint8_t CheckHello(const Connection& connection, const HandshakeFrame& hello) const;
    void HandleControl(const ConnectionPtr& connection, const ENetPacket& packet);
    void HandleEvent(const ENetEvent& event);
    void RunTimers(Time now);
    bool HasOpenTransport() const;
    void ServiceLoop();

    mutable std::mutex m_Lock;
    std::condition_variable m_PacketArrived;
    ENetHost* m_Host = nullptr;
    std::thread m_Thread;
    int m_WakeFd = -1;
    bool m_Active = false;
    bool m_ShuttingDown = false;
    Time m_ShutdownDeadline = 0;
    uint16_t m_MaxConnections = 0;
    uint16_t m_MaxIncoming = 0;
    std::string m_Password;
    bool m_Secure = false;
    std::vector<uint8_t> m_SecurityKey;
    std::vector<uint32_t> m_Bans;
    uint32_t m_DefaultTimeout = kDefaultTimeout;
    bool m_OccasionalPing = false;
    Time m_NextOccasionalPing = 0;
    RakNetGUID m_Guid;
    SystemAddress m_Bound;
    std::vector<ConnectionPtr> m_Connections;
    std::deque<Packet*> m_Incoming;
    std::vector<Command> m_Commands;
    std::map<std::string, RPCFunction, std::less<>> m_RPCs;
};
} // namespace RakNet
