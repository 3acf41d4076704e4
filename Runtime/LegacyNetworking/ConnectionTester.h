#pragma once
// The network manager's connection test: over a peer of its own it asks the connection-tester
// service either to reach this host's port from outside (253 and the port; the service connects
// back, or answers 254) or what address translation the host sits behind (the kit's NAT-type
// detection, answered by 108). The manager polls Update every frame and keeps the status: -2 error
// or time-out, -1 undetermined, 2 reached (or NAT type 0), 3 the service's 254, 5, 6, 7, 8 NAT
// types 3, 4, 1, 2. Main thread.
#include "Platform/RakNet/NatTypeDetectionClient.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <cstdint>

class NetworkManager;

class ConnectionTester
{
  public:
    enum State : int32_t
    {
        kIdle = 0,
        kNatTypeTest = 1,
        kReachabilityTest = 2,
    };
    static constexpr int64_t kTimeoutSeconds = 60;

    // Starts the tester's peer and connects it to the service; the test starts once connected.
    ConnectionTester(NetworkManager& manager, RakNet::SystemAddress testerAddress, State state);
    ~ConnectionTester();
    ConnectionTester(const ConnectionTester&) = delete;
    ConnectionTester& operator=(const ConnectionTester&) = delete;

    // Handles the peer's packets; returns the status, or -2 once when the test ran out of time.
    int32_t Update();
    void StartTest();
    // The service reached the manager's peer: status 2, and the tester's peer shuts down.
    void ReportReached();

    int32_t GetStatus() const { return m_Status; }
    int32_t GetState() const { return m_State; }
    RakNet::RakPeerInterface& GetPeer() { return *m_Peer; }
    // Wall-clock seconds; tests replace the clock (null restores it).
    using Clock = int64_t (*)();
    static void SetClockForTests(Clock clock);

  private:
    void ShutdownPeer();

    NetworkManager& m_Manager;
    int32_t m_Status = -1;
    int32_t m_State = kIdle;
    RakNet::RakPeerInterface* m_Peer = nullptr;
    RakNet::NatTypeDetectionClient m_NatTypeDetection;
    RakNet::SystemAddress m_TesterAddress;
    int64_t m_StartTime = 0;
};
