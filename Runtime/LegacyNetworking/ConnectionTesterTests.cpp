#include "Runtime/LegacyNetworking/ConnectionTester.h"

#include "Platform/RakNet/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/LegacyNetworking/LoopbackKitService.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using RakNet::BitStream;

// Moves only when a test changes it; the fixture sets it back to 1000 so that one test's jump does
// not reach the next.
int64_t g_Now = 1000;
int64_t ScriptedClock() { return g_Now; }

class ConnectionTesterTest : public testing::Test
{
  protected:
    ConnectionTesterTest()
    {
        m_Manager =
            static_cast<NetworkManager*>(Object::Produce(NetworkManager::GetClassType(), NetworkManager::GetClassType(),
                                                         kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Manager->m_DebugLevel = 1;
        // Script messages are swallowed; the tests look only at the status, the log and the peers.
        m_Manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
        g_Now = 1000;
        ConnectionTester::SetClockForTests(&ScriptedClock);
    }
    ~ConnectionTesterTest() override
    {
        // The clock is global and outlives the fixture, so the real one is put back.
        ConnectionTester::SetClockForTests(nullptr);
        m_Manager->CleanupOnMainThread();
        DestroySingleObject(m_Manager);
    }

    // The stand-in and the manager take their packets until the tester's status is no longer -1.
    void RunUntilReported(LoopbackConnectionTester& service)
    {
        // StartConnectionTest must have run, since the tester's peer is taken from the manager
        // here.
        RunRoundsUntil(
            {&service.Peer(), &m_Manager->GetPeer(), &m_Manager->GetConnectionTester()->GetPeer()},
            [&]
            {
                service.Serve();
                m_Manager->PumpNetwork();
            },
            [&] { return m_Manager->m_ConnTesterStatus != -1; });
    }

    NetworkManager* m_Manager = nullptr;
};

TEST_F(ConnectionTesterTest, TheServiceAnswerBecomesTheStatus)
{
    using Answer = LoopbackConnectionTester::Answer;
    struct Case
    {
        const char* name;
        int32_t state;
        Answer answer;
        uint8_t value;
        int32_t status;
        const char* line;
    };
    // Being reached from outside and NAT type 0 both end in status 2; their expected log lines
    // tell the two tests apart.
    const Case cases[] = {
        {"reached from outside", ConnectionTester::kReachabilityTest, Answer::kConnectBack, 0, 2,
         "Connection Tester requesting test on external IP and port"},
        {"the service's result", ConnectionTester::kReachabilityTest, Answer::kResult, 0, 3, nullptr},
        {"NAT type 0", ConnectionTester::kNatTypeTest, Answer::kNatType, 0, 2, "Starting NAT connection test."},
        {"NAT type 1", ConnectionTester::kNatTypeTest, Answer::kNatType, 1, 7, nullptr},
        {"NAT type 2", ConnectionTester::kNatTypeTest, Answer::kNatType, 2, 8, nullptr},
        {"NAT type 3", ConnectionTester::kNatTypeTest, Answer::kNatType, 3, 5, nullptr},
        {"NAT type 4", ConnectionTester::kNatTypeTest, Answer::kNatType, 4, 6, nullptr},
        {"NAT type 5", ConnectionTester::kNatTypeTest, Answer::kNatType, 5, -2,
         "Connection Tester returned invalid NAT type."},
        {"a lost connection", ConnectionTester::kReachabilityTest, Answer::kOtherMessage, RakNet::ID_CONNECTION_LOST,
         -2, "Lost connection to connection tester."},
    };
    // The manager's peer has to be active: StartTest sends its port, and in the first case the
    // service connects back to it.
    ASSERT_TRUE(m_Manager->StartServer(4, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackConnectionTester service(c.answer, c.value);
        m_Manager->m_ConnectionTesterAddress = service.Address();
        // The case before leaves its result here; unless it is reset to -1, the wait would count
        // as finished before this test had reported.
        m_Manager->m_ConnTesterStatus = -1;
        // Capturing begins before the test starts, so that its first lines are included.
        LogCapture log;
        m_Manager->StartConnectionTest(c.state);
        RunUntilReported(service);
        EXPECT_EQ(m_Manager->m_ConnTesterStatus, c.status);
        EXPECT_EQ(service.m_Requests, 1);
        if (c.line)
        {
            bool found = false;
            // rfind from position 0 matches only at the start of the message, so text that varies,
            // such as the port number, may follow.
            for (const CapturedLogEntry& entry : log.GetEntries())
                found = found || entry.message.rfind(c.line, 0) == 0;
            EXPECT_TRUE(found) << c.line;
        }
        // The tester's peer has shut down; the status stays.
        EXPECT_FALSE(m_Manager->GetConnectionTester()->GetPeer().IsActive());
        // The clock has not moved and the peer is inactive, so Update returns the status it
        // stored.
        m_Manager->PumpNetwork();
        EXPECT_EQ(m_Manager->m_ConnTesterStatus, c.status);
    }
}

TEST_F(ConnectionTesterTest, AnUnknownMessageKeepsThePeerAndATestPastSixtySecondsReportsMinusTwoOnce)
{
    // Message 199 has no case in Update and lands in its default branch, which logs it and leaves
    // the peer running.
    LoopbackConnectionTester service(LoopbackConnectionTester::Answer::kOtherMessage, 199);
    m_Manager->m_ConnectionTesterAddress = service.Address();
    LogCapture log;
    m_Manager->StartConnectionTest(ConnectionTester::kReachabilityTest);
    ConnectionTester& tester = *m_Manager->GetConnectionTester();
    const std::string line = "Received invalid message type 199 from connection tester at " +
                             RakNet::SystemAddressToString(service.Address(), true);
    // Waits for the log line because the status stays -1 here; RunUntilReported would not see an
    // end.
    RunRoundsUntil(
        {&service.Peer(), &tester.GetPeer()},
        [&]
        {
            service.Serve();
            m_Manager->PumpNetwork();
        },
        [&] { return log.Contains(line.c_str()); });
    EXPECT_TRUE(tester.GetPeer().IsActive());
    EXPECT_EQ(m_Manager->m_ConnTesterStatus, -1);

    // One second past the limit, as exactly 60 seconds is not yet a time-out: 1061 - 1000 = 61.
    g_Now += ConnectionTester::kTimeoutSeconds + 1;
    m_Manager->PumpNetwork();
    EXPECT_EQ(m_Manager->m_ConnTesterStatus, -2);
    EXPECT_TRUE(log.Contains("Timeout during connection test"));
    // The time-out was only returned, so the next pump brings back the tester's own status, still
    // -1 as no answer came.
    m_Manager->PumpNetwork();
    EXPECT_EQ(m_Manager->m_ConnTesterStatus, -1) << "the stored status again";
}
} // namespace
