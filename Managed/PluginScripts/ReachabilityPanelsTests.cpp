// The verifier's panels without drawing: what their starts find, subscribe and log, the lines a
// status gives, the demonstration panel's response check, and the wait demo's routine, on the fake
// engine's messages and coroutines.
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Managed/PluginScripts/ReachabilityPanels.h"
#include "Managed/PluginScripts/ReachabilityVerifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReachabilityPanelsTests
{
using namespace Managed;
using Lines = std::vector<std::string>;
using Status = ReachabilityVerifier::Status;
using Method = ReachabilityVerifier::CheckMethod;

// The typed GetComponent's call: the result goes into the slot before the one given.
void GetComponentFastPath(VorunEngine::Component* self, System::Type* type, void* slot)
{
    // The caller passes the address just behind its result field, so index -1 steps back one
    // pointer to that field. Writing to index 0 would leave the result unset and overwrite what
    // follows it.
    reinterpret_cast<VorunEngine::Component**>(slot)[-1] =
        TweenTests::Calls::GetComponent(TweenTests::Calls::ComponentGameObject(self), type);
}

// Tests build a verifier first, add panels, then call Begin by hand and compare the log lines
// gained since a mark. The fake engine's log is shared by everything in a test, hence the marks.
class ReachabilityPanelsTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        torvic_add_internal_call("VorunEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
                                 reinterpret_cast<const void*>(&GetComponentFastPath));
        // Class initialisation runs once, on first use. Forcing it before the static instance is
        // cleared keeps a later first use from running the initialiser after the reset, and the
        // reset drops a verifier left by an earlier test.
        torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
        ReachabilityVerifier::instance = nullptr;
    }
    // A verifier that does not monitor (it gets no OnEnable), on an object of its own.
    TweenTests::FakeObject& VerifierObject(Method method)
    {
        TweenTests::FakeObject& object = TweenTests::MakeObject();
        ReachabilityVerifier* verifier = object.gameObject->AddComponent<ReachabilityVerifier>();
        // Set before a panel starts, because the panels' starts log the method they find.
        verifier->checkMethod = method;
        return object;
    }
    static ReachabilityVerifier* VerifierOf(TweenTests::FakeObject& object)
    {
        // Relies on the verifier being the first component added to the object, as VerifierObject
        // does. The cast is unchecked, so adding a panel first would yield the wrong type.
        return reinterpret_cast<ReachabilityVerifier*>(object.components.front());
    }
    // The engine constructs a script's instance (its field initialisers), which the fake leaves out.
    static ReachabilityTestPanel* TestPanelOn(TweenTests::FakeObject& object)
    {
        auto* panel = object.gameObject->AddComponent<ReachabilityTestPanel>();
        // Has to come before Start, which expects the fields to hold their initial values.
        panel->Construct();
        return panel;
    }
    // Start as the engine sends it, once.
    template <class Panel> void Begin(Panel* panel)
    {
        // Marked before the call so that a later Run does not send Start again, which would repeat
        // its log lines.
        m_Engine.started.insert(panel);
        try
        {
            panel->Start();
        }
        catch (const TorvicManagedException& e)
        {
            // A managed exception is handed to the fake engine's record instead of unwinding
            // through the test body.
            TweenTests::NoteException(e);
        }
    }
    // The log lines since the mark.
    Lines LoggedSince(size_t mark) const { return Lines(m_Engine.logged.begin() + mark, m_Engine.logged.end()); }
};

TEST_F(ReachabilityPanelsTest, BothPanelsLogEachStatusAndAFailedRequestsErrorWithAHint)
{
    TweenTests::FakeObject& object = VerifierObject(Method::BodyMarker);
    auto* demo = object.gameObject->AddComponent<ReachabilityDemoPanel>();
    ReachabilityTestPanel* test = TestPanelOn(object);
    Begin(demo);
    Begin(test);
    ReachabilityVerifier* verifier = VerifierOf(object);
    struct Case
    {
        Status status;
        const char* error;
        Lines lines; // each panel's
    };
    // The digit opening each line is the log type: 3 for a plain message, 0 for an error.
    const Case cases[] = {
        {Status::Verified, "", {"3 Status: Verified"}},
        {Status::RequestFailed, "timed out", {"3 Status: RequestFailed", "3 Error: timed out"}},
        {Status::RequestFailed,
         "connection refused",
         {"3 Status: RequestFailed", "3 Error: connection refused", "3 Hint: is the test server running?"}},
        // A status already had is raised again.
        {Status::Verified, "", {"3 Status: Verified"}},
    };
    for (const Case& c : cases)
    {
        // The error has to be in place before SetStatus, since the panels read it while the status
        // is being raised.
        verifier->set_lastError(Text(c.error));
        const size_t mark = m_Engine.logged.size();
        verifier->SetStatus(c.status);
        Lines both = c.lines;
        // Each panel writes its whole block before the other's begins, so the expected lines are
        // the case's lines twice over. The refused connection, with three lines per panel, gives
        // six.
        both.insert(both.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(LoggedSince(mark), both) << c.error;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The later cases' text may follow. The kept text carries no log type digit.
    const std::string kept = Utf8(test->logText);
    EXPECT_EQ(kept.rfind("Test panel started\nCheck method BodyMarker selected\nStatus: Verified\n", 0), 0u) << kept;
}

TEST_F(ReachabilityPanelsTest, TheDemoPanelsCheckLooksForTheExpectedDataInTheResponse)
{
    TweenTests::FakeObject& object = VerifierObject(Method::Custom);
    // Needed before Begin, because the start logs the URL along with the method.
    VerifierOf(object)->customUrl = Text("http://example.org/probe");
    auto* demo = object.gameObject->AddComponent<ReachabilityDemoPanel>();
    const size_t started = m_Engine.logged.size();
    Begin(demo);
    EXPECT_EQ(LoggedSince(started),
              (Lines{"3 Demo panel started", "3 Method: Custom", "3 Custom URL: http://example.org/probe",
                     "3 Expected data: ", "3 The panel checks custom responses", "0 The custom URL is a placeholder"}));
    // Starting the panel also installs a response check on the verifier.
    ASSERT_NE(VerifierOf(object)->customResponseCheck, nullptr);
    struct Case
    {
        const char* expected; // null: none
        bool verified;
        const char* line;
    };
    // The search is case-sensitive: 'ok' occurs in 'all ok here' at index 4, while 'OK' does not
    // occur. A null expectation returns false with its own message.
    const Case cases[] = {
        {nullptr, false, "3 No expected data to check against"},
        {"", false, "3 No expected data to check against"},
        {"ok", true, "3 Custom check True expecting 'ok' in 'all ok here'"},
        {"OK", false, "3 Custom check False expecting 'OK' in 'all ok here'"},
    };
    for (const Case& c : cases)
    {
        VorunEngine::WWW* request = Fetch(200, "all ok here");
        Run(0.5f);
        // Taken after the request has had its half second, so that only the check's own line is
        // compared.
        const size_t mark = m_Engine.logged.size();
        EXPECT_EQ(demo->CheckResponse(request, c.expected != nullptr ? Text(c.expected) : nullptr), c.verified);
        EXPECT_EQ(LoggedSince(mark), Lines{c.line});
    }
}

TEST_F(ReachabilityPanelsTest, TheTestPanelNamesTheMethodsOrWithoutAVerifierLogsAnErrorAndStops)
{
    // This panel must start before any verifier exists in the scene, so the order of the two
    // halves matters.
    TweenTests::FakeObject& lonely = TweenTests::MakeObject();
    ReachabilityTestPanel* alone = TestPanelOn(lonely);
    size_t mark = m_Engine.logged.size();
    Begin(alone);
    EXPECT_EQ(LoggedSince(mark), Lines{"0 ReachabilityTestPanel: the scene has no ReachabilityVerifier"});
    // The array itself exists with its elements still null, and the test URL is filled in even
    // though the start stops early.
    EXPECT_EQ(TorvicArrayAt(alone->methodNames, 0), nullptr) << "no names";
    EXPECT_EQ(Utf8(alone->testUrl), "http://127.0.0.1:9/download");

    TweenTests::FakeObject& object = VerifierObject(Method::PlatformDefault);
    // Placed on the object without a verifier, so finding one shows that the lookup covers the
    // scene and not just the panel's own object.
    ReachabilityTestPanel* panel = TestPanelOn(lonely);
    mark = m_Engine.logged.size();
    Begin(panel);
    EXPECT_EQ(LoggedSince(mark), (Lines{"3 Test panel started", "3 Check method PlatformDefault selected"}));
    // Still pending because no frame is drawn here to log the note and clear it.
    EXPECT_TRUE(panel->methodNotePending);
    EXPECT_EQ(panel->selectedMethod, 0);
    Lines names;
    // Names are indexed by the method's enum value, so index 0 is PlatformDefault and index 8 is
    // FallbackMarker. Their order has to follow the enum.
    for (int32_t i = 0; i < ReachabilityVerifier::kCheckMethodCount; ++i)
        names.push_back(Utf8(TorvicArrayAt(panel->methodNames, i)));
    EXPECT_EQ(names, (Lines{"PlatformDefault", "StatusLine", "EmptyBody", "BodyPrefix", "BodyMarker", "MarkerAtOffset",
                            "Custom", "RandomPathMarker", "FallbackMarker"}));
    EXPECT_NE(VerifierOf(object)->statusChanged, nullptr);
}

TEST_F(ReachabilityPanelsTest, TheWaitDemoLogsOnceTheVerifierIsVerified)
{
    TweenTests::FakeObject& object = VerifierObject(Method::BodyMarker);
    auto* demo = object.gameObject->AddComponent<ReachabilityWaitDemo>();
    Begin(demo);
    // The verifier does not monitor, so the status stays at Checking however long this runs, and
    // the routine keeps waiting.
    Run(1.5f);
    EXPECT_FALSE(demo->IsVerified());
    const Lines waiting = {"3 Wait demo status: Checking"};
    EXPECT_EQ(LoggedSince(0), waiting) << "the wait asks for a check";
    VerifierOf(object)->SetStatus(Status::Verified);
    Run(1.5f);
    EXPECT_TRUE(demo->IsVerified());
    // Skips the Checking line already compared. The status handler logs during SetStatus, and the
    // routine adds its line only when it resumes in the following Run.
    EXPECT_EQ(LoggedSince(1), (Lines{"3 Wait demo status: Verified", "3 Wait demo: verified"}));
    demo->Reverify();
    // No Run comes between, so the status must change within the Reverify call itself.
    EXPECT_EQ(VerifierOf(object)->status, Status::Checking);
}
} // namespace ReachabilityPanelsTests
