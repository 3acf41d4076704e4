#pragma once
// The networking kit's peer over real UDP through ENet. A started peer runs one network thread that
// owns the ENet host: it connects, answers our handshake (HandshakeFrame) with the kit's connection
// ids (14-23, 26), keeps the kit's reliabilities, 32 ordering channels and priorities, answers
// unconnected pings with a pong (28) and, when occasional pings are on, pings every connected system
// every 5 seconds. Every public operation may be called from any thread; packets are handed out
// in arrival order and belong to the caller until DeallocatePacket. Remote procedure calls arrive as
// packets (id 11, after the timestamp marker 27 when timed) and run their handlers only through
// HandleRPCPacket, on the caller's thread. Secure connections here only compare the key a client
// was given with the server's; traffic is not encrypted.
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/PacketPriority.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RakNet
{
// A connection's identity, unique per peer instance; 64 bits and a system index.
struct RakNetGUID
{
    uint64_t g = 0xFFFFFFFFFFFFFFFFull;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const RakNetGUID& other) const { return g == other.g; }
    // The 64-bit value as decimal text.
    std::string ToString() const;
};

inline constexpr RakNetGUID UNASSIGNED_RAKNET_GUID{};

struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

struct PublicKey
{
    std::vector<uint8_t> bytes;
};

// What a remote procedure call's handler gets.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    // The sender's time when the call carried one, else 0.
    Time remoteTimestamp = 0;
    const char* functionName = nullptr;
    class RakPeerInterface* recipient = nullptr;
};

using RPCFunction = std::function<void(RPCParameters*)>;

class RakPeerInterface
{
  public:
    // The kit's peer factory.
    static RakPeerInterface* GetInstance();
    static void DestroyInstance(RakPeerInterface* peer);

    RakPeerInterface();
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Binds hostAddress:port (port 0 = an ephemeral one) for at most maxConnections connections.
    // Fails when already started or when the address cannot be bound.
    bool Startup(uint16_t maxConnections, uint16_t port, const char* hostAddress = "127.0.0.1");
    bool IsActive() const;
    // With a block duration, tells every connected system (19) and waits up to that long for the
    // notices to leave; then closes every connection and stops the network thread.
    void Shutdown(uint32_t blockDuration, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);

    void SetMaximumIncomingConnections(uint16_t count);
    uint16_t GetMaximumIncomingConnections() const;
    uint16_t NumberOfConnections() const;
    // Length at most 255 bytes; a longer password is refused and the old one kept.
    bool SetIncomingPassword(const char* data, int length);
    void GetIncomingPassword(char* data, int* length) const;
    // This peer as a server uses the key; clients that were given another one get 21.
    void InitializeSecurity(const PublicKey& key);
    void DisableSecurity();
    void AddToBanList(const char* ip);
    void RemoveFromBanList(const char* ip);
    void ClearBanList();
    bool IsBanned(const char* ip) const;

    // Starts an attempt; the outcome arrives as a packet (14, or 15, 16, 18, 21, 22, 23, 26). Fails
    // at once when not started, the host does not resolve, the password is longer than 255 bytes,
    // or a connection or attempt to that address exists.
    bool Connect(const char* host, uint16_t port, const char* passwordData, int passwordDataLength,
                 const PublicKey* serverKey = nullptr, unsigned connectionSocketIndex = 0,
                 unsigned sendConnectionAttemptCount = 12, unsigned timeBetweenSendConnectionAttemptsMS = 500,
                 uint32_t timeoutTime = 0);
    // The remote system gets 19 with notification, or loses the connection (20) without.
    void CloseConnection(SystemAddress target, bool sendDisconnectionNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    // Time without an acknowledgement after which a connection is lost; UNASSIGNED = every
    // connection and those to come.
    void SetTimeoutTime(uint32_t milliseconds, SystemAddress target);

    // To one connected system, or with broadcast to every connected one but target. Fails on an
    // empty message, a parameter out of range or a target that is not connected.
    bool Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
              char orderingChannel, SystemAddress target, bool broadcast);
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              SystemAddress target, bool broadcast);
    Packet* Receive();
    // True once a packet waits for Receive, waiting up to the given time for one to arrive.
    bool WaitForPacket(uint32_t milliseconds) const;
    void DeallocatePacket(Packet* packet);

    void RegisterAsRemoteProcedureCall(const char* uniqueID, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* uniqueID);
    // Sends the call by name with the bit count of parameters. A timestamp puts 27 and the time in
    // front of 11; a relay destination puts 134 and that address in front of everything, for the
    // proxy at target to deliver.
    bool RPC(const char* uniqueID, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             char orderingChannel, SystemAddress target, bool broadcast, const Time* includedTimestamp,
             const SystemAddress* relayDestination = nullptr);
    // Runs the registered handler of a call (data from 27 or 11 on) from sender. Returns the error
    // text of a malformed call or an unknown name; empty when the handler ran.
    std::string HandleRPCPacket(const uint8_t* data, size_t length, SystemAddress sender);

    void SetOccasionalPing(bool doPing);
    void Ping(SystemAddress target);
    // An unconnected ping; a started peer answers with 28 and our time, unless asked to answer
    // only while it accepts connections and it has no room for them.
    bool Ping(const char* host, uint16_t remotePort, bool onlyReplyOnAcceptingConnections);
    // Round-trip milliseconds of the last ping answered, -1 without one.
    int GetLastPing(SystemAddress target) const;
    int GetAveragePing(SystemAddress target) const;

    RakNetGUID GetMyGUID() const;
    // The connected system's GUID; this peer's own for UNASSIGNED_SYSTEM_ADDRESS.
    RakNetGUID GetGuidFromSystemAddress(SystemAddress address) const;
    // The bound address.
    SystemAddress GetInternalID() const;
    // This peer's address as the connected target sees it; unassigned when not connected.
    SystemAddress GetExternalID(SystemAddress target) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// Dotted text of the IPv4 address; with the port as "a.b.c.d:port".
std::string SystemAddressToString(SystemAddress address, bool writePort);
// Parses dotted IPv4 text; false for anything else.
bool SystemAddressFromString(const char* text, uint16_t port, SystemAddress& address);
} // namespace RakNet
