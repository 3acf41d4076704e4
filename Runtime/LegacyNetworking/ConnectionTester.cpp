/*
 * Runs one connection test over a peer separate from the manager's. The constructor connects to
 * the service, and the test itself begins in Update, when the packet that confirms the connection
 * leads to StartTest. Answers and failures arrive as packets too: they set m_Status and shut the
 * peer down. The one result that does not come through Update is ReportReached, called from
 * outside when the service has got through to the manager's peer.
 */
#include "Runtime/LegacyNetworking/ConnectionTester.h"

#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <ctime>
#include <string>

namespace
{
int64_t HostWallSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Shared by all testers and read both at construction and in Update, so a clock swapped in the
// middle of a test shifts its time-out.
ConnectionTester::Clock g_TesterClock = &HostWallSeconds;

// The statuses of NAT types 0 to 4.
constexpr int32_t kNatTypeStatus[] = {2, 7, 8, 5, 6};
constexpr uint8_t kTestRequest = 253;
constexpr uint8_t kTestResult = 254;
} // namespace

void ConnectionTester::SetClockForTests(Clock clock) { g_TesterClock = clock ? clock : &HostWallSeconds; }

// The start time is taken here, so connecting counts towards the time limit as well.
ConnectionTester::ConnectionTester(NetworkManager& manager, RakNet::SystemAddress testerAddress, State state)
    : m_Manager(manager), m_State(state), m_Peer(RakNet::RakPeerInterface::GetInstance()),
      m_TesterAddress(testerAddress), m_StartTime(g_TesterClock())
{
    m_NatTypeDetection.Attach(m_Peer);
    const std::string host = RakNet::SystemAddressToString(testerAddress, false);
    if (!m_Peer->Startup(1, 0) || !m_Peer->Connect(host.c_str(), testerAddress.port, nullptr, 0))
    {
        m_Manager.NetworkErrorLog("Failed to connect to connection tester at %s",
                                  RakNet::SystemAddressToString(testerAddress, true).c_str());
        // With the state idle, Update skips its time-out check and hands out this -2.
        m_Status = -2;
        m_State = kIdle;
    }
}

ConnectionTester::~ConnectionTester()
{
    // The detection client is a member and outlives this body, so it is detached while the peer
    // still exists.
    m_NatTypeDetection.Detach();
    RakNet::RakPeerInterface::DestroyInstance(m_Peer);
}

void ConnectionTester::ShutdownPeer() { m_Peer->Shutdown(200, 0, RakNet::LOW_PRIORITY); }

void ConnectionTester::ReportReached()
{
    m_Status = 2;
    ShutdownPeer();
}

void ConnectionTester::StartTest()
{
    if (m_State == kNatTypeTest)
    {
        m_Manager.InfoLog("Starting NAT connection test.");
        m_NatTypeDetection.DetectNATType(m_TesterAddress);
        return;
    }
    // The port sent is that of the manager's peer, the one to be reached from outside, not the
    // tester's own; it is 0 while that peer is inactive.
    RakNet::RakPeerInterface& managerPeer = m_Manager.GetPeer();
    const uint32_t port = managerPeer.IsActive() ? managerPeer.GetInternalID().port : 0;
    RakNet::BitStream request;
    request.Write(kTestRequest);
    request.Write(port);
    m_Peer->Send(&request, RakNet::HIGH_PRIORITY, RakNet::RELIABLE, 0, m_TesterAddress, false);
    m_Manager.InfoLog("Connection Tester requesting test on external IP and port %d", static_cast<int>(port));
}

int32_t ConnectionTester::Update()
{
    // The comparison is strict: a test started at 1000 still runs at 1060 and times out at 1061.
    // The -2 is returned without being stored in m_Status, and the idle state keeps this branch
    // from being taken again.
    if (m_State > kIdle && g_TesterClock() - m_StartTime > kTimeoutSeconds)
    {
        LogString("Timeout during connection test");
        m_State = kIdle;
        return -2;
    }
    if (!m_Peer->IsActive() || m_State <= kIdle)
        return m_Status;
    using namespace RakNet;
    while (Packet* packet = m_Peer->Receive())
    {
        // An empty packet counts as id 0, so its data is not touched.
        const uint8_t id = packet->length > 0 ? packet->data[0] : 0;
        const std::string sender = SystemAddressToString(packet->systemAddress, true);
        // Ending the test is the default; the cases that start it or ignore a message clear the
        // flag.
        bool shutDown = true;
        switch (id)
        {
        case ID_CONNECTION_REQUEST_ACCEPTED:
            StartTest();
            shutDown = false;
            break;
        case ID_CONNECTION_ATTEMPT_FAILED:
            m_Manager.InfoLog("Failed to connect to connection tester at %s", sender.c_str());
            m_Status = -2;
            break;
        // An existing connection serves as well as a new one, so the test starts at once.
        case ID_ALREADY_CONNECTED:
            m_Manager.InfoLog("Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            shutDown = false;
            break;
        case ID_NO_FREE_INCOMING_CONNECTIONS:
            m_Manager.NetworkErrorLog("The connection tester is not accepting new connections, test finished.");
            m_Status = -2;
            break;
        case ID_DISCONNECTION_NOTIFICATION:
            m_Manager.InfoLog("Disconnected from connection tester.");
            m_Status = -2;
            break;
        case ID_CONNECTION_LOST:
            m_Manager.NetworkErrorLog("Lost connection to connection tester.");
            m_Status = -2;
            break;
        case ID_CONNECTION_BANNED:
            m_Manager.InfoLog("The connection tester has banned this connection.");
            m_Status = -2;
            break;
        case ID_NAT_TYPE_DETECTION_RESULT:
        {
            // The type follows the id byte. Type 3 gives status 5; type 5 lies past the five-entry
            // table and gives -2, as does a packet without a type byte.
            const uint8_t type = packet->length > 1 ? packet->data[1] : 0xFF;
            if (packet->length > 1 && type < sizeof(kNatTypeStatus) / sizeof(kNatTypeStatus[0]))
                m_Status = kNatTypeStatus[type];
            else
            {
                m_Status = -2;
                m_Manager.NetworkErrorLog("Connection Tester returned invalid NAT type.");
            }
            // Idle switches off the time-out check above, so the NAT status is kept.
            m_State = kIdle;
            break;
        }
        case kTestResult: m_Status = 3; break;
        default:
            m_Manager.InfoLog("Received invalid message type %d from connection tester at %s", id, sender.c_str());
            shutDown = false;
            break;
        }
        // The packet goes back to the peer before a shutdown. The break below then leaves the
        // receive loop, so packets queued behind the deciding one are not handled.
        m_Peer->DeallocatePacket(packet);
        if (shutDown)
        {
            ShutdownPeer();
            break;
        }
    }
    return m_Status;
}
