// The reachability verifier: its rules, URLs, validation, monitor coroutine and event, frame by
// frame on the fake engine with its test requests answered by the scripted transport.
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Managed/PluginScripts/ReachabilityVerifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace ReachabilityVerifierTests
{

namespace ReachabilityTests
{
using namespace Managed;
using PluginScriptsWebTests::FakeObject;
using PluginScriptsWebTests::g_Engine;
using Status = ReachabilityVerifier::Status;
using Method = ReachabilityVerifier::CheckMethod;

std::vector<Status>& Raised()
{
    static std::vector<Status> raised;
    return raised;
}
bool& CustomAnswer()
{
    static bool answer = false;
    return answer;
}

// Bound to the verifier's delegates.
struct Listener : System::Object
{
    static void Note(Status value) { Raised().push_back(value); }
    static bool Decide(VorunEngine::WWW*, TorvicString*) { return CustomAnswer(); }
};

TORVIC_CLASS("PluginScriptsReachabilityTests.dll", Listener, System::Object, "ReachabilityTests", "Listener",
             kTorvicTypePublic)
{
    Method<&Listener::Note>("Note", kTorvicMethodPublic | kTorvicMethodStatic);
    Method<&Listener::Decide>("Decide", kTorvicMethodPublic | kTorvicMethodStatic);
}

class ReachabilityVerifierTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        torvic_class_init(TorvicClassOf<ReachabilityVerifier>());
        ReachabilityVerifier::instance = nullptr;
        Raised().clear();
    }
    void DisposeRequests() override
    {
        for (TweenTests::FakeRoutine* routine : m_Engine.routines)
            if (routine->enumerator->klass == TorvicClassOf<ReachabilityVerifier::MonitorRoutine>())
                if (VorunEngine::WWW* request =
                        reinterpret_cast<ReachabilityVerifier::MonitorRoutine*>(routine->enumerator)->request)
                    request->Dispose();
    }

    // A verifier on a game object of its own, set up by `configure` before the engine wakes and
    // enables it.
    template <class Configure> ReachabilityVerifier* AddVerifier(Configure configure)
    {
        FakeObject& object = TweenTests::MakeObject();
        auto* verifier = TweenTests::Kept(
            reinterpret_cast<ReachabilityVerifier*>(torvic_object_new(TorvicClassOf<ReachabilityVerifier>())));
        verifier->m_CachedPtr = &m_Engine.native;
        verifier->Construct();
        configure(verifier);
        object.components.push_back(verifier);
        m_Engine.owners[verifier] = &object;
        TweenTests::SendMessage(verifier, "Awake");
        if (verifier->m_CachedPtr != nullptr)
            TweenTests::SendMessage(verifier, "OnEnable");
        return verifier;
    }
    ReachabilityVerifier* AddVerifier()
    {
        return AddVerifier([](ReachabilityVerifier*) {});
    }
    void Listen(ReachabilityVerifier* verifier)
    {
        auto* type = static_cast<System::Type*>(
            torvic_class_get_system_type(TorvicClassOf<ReachabilityVerifier::StatusChangedHandler>()));
        verifier->add_statusChanged(
            static_cast<ReachabilityVerifier::StatusChangedHandler*>(System::Delegate::CreateDelegate(
                type, System::Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Note>()))));
    }
};

std::string At(size_t index, const std::string& marker) { return std::string(index, 'x') + marker + " tail"; }

TEST_F(ReachabilityVerifierTest, EachMethodJudgesTheFinishedAnswerByItsRule)
{
    ReachabilityVerifier* verifier = AddVerifier([](ReachabilityVerifier* v) { v->checkMethod = Method::BodyPrefix; });
    struct Case
    {
        const char* what;
        Method method;
        int64_t status;
        std::string body;
        bool valid;
        bool headers = true;
    };
    const Case cases[] = {
        {"status line of a 200", Method::StatusLine, 200, "any body", true},
        {"status line of a 204", Method::StatusLine, 204, "", false},
        {"no headers: the empty-body rule", Method::StatusLine, 204, "", true, false},
        {"no headers and a body", Method::StatusLine, 200, "x", false, false},
        {"empty body", Method::EmptyBody, 204, "", true},
        {"a body is no empty body", Method::EmptyBody, 200, "portal", false},
        {"prefix", Method::BodyPrefix, 200, "reachable, and more", true},
        {"prefix is case-sensitive", Method::BodyPrefix, 200, "Reachable", false},
        {"prefix later in the text", Method::BodyPrefix, 200, " reachable", false},
        {"offset text at 109", Method::MarkerAtOffset, 200, At(109, "verified"), true},
        {"offset text at 108", Method::MarkerAtOffset, 200, At(108, "verified"), false},
        {"offset text at 110", Method::MarkerAtOffset, 200, At(110, "verified"), false},
        {"offset text first at 10, again at 109", Method::MarkerAtOffset, 200,
         std::string(10, 'x') + "verified" + std::string(91, 'x') + "verified", false},
        {"marker A at 0", Method::BodyMarker, 200, "reachability-ok", true},
        {"marker A in capitals", Method::BodyMarker, 200, "REACHABILITY-OK", true},
        {"marker A at 499", Method::BodyMarker, 200, At(499, "reachability-ok"), true},
        {"marker A at 500", Method::BodyMarker, 200, At(500, "reachability-ok"), false},
        {"A at 500, B at 3", Method::BodyMarker, 200, "abcnetwork-verified" + At(481, "reachability-ok"), true},
        {"B at 499", Method::FallbackMarker, 200, At(499, "network-verified"), true},
        {"no marker", Method::RandomPathMarker, 200, "a captive portal's login page", false},
        {"marker on an error answer", Method::BodyMarker, 500, "reachability-ok", false},
        {"custom expected start", Method::Custom, 200, "ok then", true},
        {"custom expected start missing", Method::Custom, 200, "not ok", false},
        {"method 0", Method::PlatformDefault, 200, "reachability-ok", false},
        {"method 9", static_cast<Method>(9), 200, "reachability-ok", false},
        {"method -1", static_cast<Method>(-1), 200, "reachability-ok", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(verifier->IsResponseValid(c.method, Fetch(c.status, c.body, c.headers)), c.valid) << c.what;
    EXPECT_FALSE(verifier->IsResponseValid(Method::EmptyBody, nullptr));

    // Custom without expected data wants an empty body; a delegate, when set, decides alone.
    verifier->customExpectedData = Text("");
    EXPECT_TRUE(verifier->IsResponseValid(Method::Custom, Fetch(200, "")));
    EXPECT_FALSE(verifier->IsResponseValid(Method::Custom, Fetch(200, "x")));
    auto* type = static_cast<System::Type*>(
        torvic_class_get_system_type(TorvicClassOf<ReachabilityVerifier::CustomResponseCheck>()));
    verifier->customResponseCheck =
        static_cast<ReachabilityVerifier::CustomResponseCheck*>(System::Delegate::CreateDelegate(
            type, System::Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Decide>())));
    CustomAnswer() = true;
    EXPECT_TRUE(verifier->IsResponseValid(Method::Custom, Fetch(200, "x")));
    CustomAnswer() = false;
    EXPECT_FALSE(verifier->IsResponseValid(Method::Custom, Fetch(200, "")));
}

TEST_F(ReachabilityVerifierTest, TestUrlsShareTheOriginAndTheRandomPathIsMadeOnce)
{
    ReachabilityVerifier* verifier = AddVerifier([](ReachabilityVerifier* v) { v->checkMethod = Method::BodyPrefix; });
    std::set<std::string> fixed;
    for (Method method : {Method::StatusLine, Method::EmptyBody, Method::BodyPrefix, Method::BodyMarker,
                          Method::MarkerAtOffset, Method::FallbackMarker})
    {
        const std::string url = Utf8(verifier->GetTestUrl(method));
        EXPECT_EQ(url.rfind("http://127.0.0.1:9/", 0), 0u) << url;
        fixed.insert(url);
    }
    EXPECT_EQ(fixed.size(), 6u);
    EXPECT_EQ(Utf8(verifier->GetTestUrl(Method::PlatformDefault)), "");
    EXPECT_EQ(Utf8(verifier->GetTestUrl(static_cast<Method>(9))), "");

    // Draws 0..16 make "abcdefgh/jklmnopq"; the second call draws nothing.
    m_Platform.nextDraw = 0;
    const std::string random = Utf8(verifier->GetTestUrl(Method::RandomPathMarker));
    ASSERT_GE(random.size(), 17u);
    EXPECT_EQ(random.substr(random.size() - 17), "abcdefgh/jklmnopq");
    EXPECT_EQ(random.rfind("http://127.0.0.1:9/", 0), 0u);
    EXPECT_EQ(Utf8(verifier->GetTestUrl(Method::RandomPathMarker)), random);
    EXPECT_EQ(m_Platform.nextDraw, 17);

    // The cache buster: the draw XOR 0x13377AA7 in decimal, a new draw each time.
    verifier->customUrl = Text("http://127.0.0.1:9/mine");
    m_Platform.nextDraw = 0;
    const std::string first = Utf8(verifier->GetTestUrl(Method::Custom));
    const std::string second = Utf8(verifier->GetTestUrl(Method::Custom));
    EXPECT_EQ(first, "http://127.0.0.1:9/mine?nocache=" + std::to_string(0 ^ 0x13377AA7));
    EXPECT_EQ(second, "http://127.0.0.1:9/mine?nocache=" + std::to_string(1 ^ 0x13377AA7));
    verifier->customUrlCacheBuster = false;
    EXPECT_EQ(Utf8(verifier->GetTestUrl(Method::Custom)), "http://127.0.0.1:9/mine");
}

TEST_F(ReachabilityVerifierTest, ValidationRewritesTheMethodOrDisablesAVerifierWithoutACustomUrl)
{
    ReachabilityVerifier* verifier = AddVerifier([](ReachabilityVerifier* v) { v->checkMethod = Method::BodyPrefix; });
    struct Case
    {
        Method method;
        int32_t platform;
        Method after;
    };
    const Case cases[] = {
        {Method::StatusLine, 8, Method::StatusLine},  {Method::StatusLine, 13, Method::StatusLine},
        {Method::StatusLine, 11, Method::EmptyBody},  {Method::PlatformDefault, 8, Method::FallbackMarker},
        {Method::BodyMarker, 11, Method::BodyMarker}, {Method::RandomPathMarker, 8, Method::RandomPathMarker},
    };
    for (const Case& c : cases)
    {
        verifier->checkMethod = c.method;
        m_Platform.platform = c.platform;
        verifier->ValidateCheckMethod();
        EXPECT_EQ(verifier->checkMethod, c.after) << static_cast<int>(c.method) << " on " << c.platform;
    }
    EXPECT_TRUE(m_Engine.logged.empty());

    // Custom without a URL: one error, the component disabled, no coroutine and no request.
    ReachabilityVerifier::instance = nullptr;
    ReachabilityVerifier* custom = AddVerifier([](ReachabilityVerifier* v) { v->checkMethod = Method::Custom; });
    ASSERT_EQ(m_Engine.logged.size(), 1u);
    EXPECT_EQ(m_Engine.logged[0].rfind("0 ", 0), 0u) << m_Engine.logged[0];
    EXPECT_EQ(m_Engine.disabled.count(custom), 1u);
    EXPECT_FALSE(custom->monitoring);
    Run(2.0f);
    EXPECT_EQ(Sent(), 0u);
}

TEST_F(ReachabilityVerifierTest, AStatusLineVerifierOffTheListBehavesAsEmptyBody)
{
    m_Platform.platform = 11;
    m_Platform.reachability = 1;
    Answer(204, "");
    ReachabilityVerifier* verifier = AddVerifier([](ReachabilityVerifier* v) { v->checkMethod = Method::StatusLine; });
    EXPECT_EQ(verifier->checkMethod, Method::EmptyBody);
    Run(0.5f);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(RemoteLog().sent[0].url, Utf8(verifier->GetTestUrl(Method::EmptyBody)));
    EXPECT_EQ(verifier->status, Status::Verified);
}

std::vector<Status> Statuses(std::initializer_list<Status> list) { return list; }

TEST_F(ReachabilityVerifierTest, NoNetworkThenANetworkGivesOneRequestAndStaysVerified)
{
    ReachabilityVerifier* verifier = AddVerifier([this](ReachabilityVerifier* v) { Listen(v); });
    EXPECT_EQ(ReachabilityVerifier::get_Instance(), verifier);
    EXPECT_EQ(m_Platform.keptAcrossScenes.size(), 1u);
    EXPECT_EQ(verifier->status, Status::NoConnection);
    EXPECT_EQ(verifier->checkMethod, Method::FallbackMarker);
    EXPECT_TRUE(verifier->monitoring);
    Run(10.0f);
    EXPECT_EQ(Sent(), 0u);
    EXPECT_NEAR(verifier->GetSecondsUnverified(), 10.0f, 1e-3f) << "from the start of monitoring";

    m_Platform.reachability = 2;
    Answer(200, "<html>network-verified</html>");
    Run(4.0f);
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(RemoteLog().sent[0].url, "http://127.0.0.1:9/reach/fallback");
    EXPECT_EQ(verifier->status, Status::Verified);
    EXPECT_EQ(verifier->GetSecondsUnverified(), 0.0f);
    EXPECT_EQ(Raised(), Statuses({Status::NoConnection, Status::Checking, Status::Verified}));

    // Verified with the same reachability: polls only; a forced re-verification downloads again.
    Run(20.0f);
    EXPECT_EQ(Sent(), 1u);
    Answer(200, "reachability-ok");
    verifier->ForceReverification();
    Run(1.0f);
    EXPECT_EQ(Sent(), 2u);
    EXPECT_EQ(verifier->status, Status::Verified);

    // A change from one network to another verifies again, a loss reports no connection.
    m_Platform.reachability = 1;
    Answer(200, "a portal");
    Run(4.5f);
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(verifier->status, Status::UnexpectedResponse);
    m_Platform.reachability = 0;
    Run(8.0f);
    EXPECT_EQ(verifier->status, Status::NoConnection);
}

// With the default periods the next request after a failure comes 15 s later, after a mismatch
// 7 s later: the request frame is found by running frames of 0.5 s.
TEST_F(ReachabilityVerifierTest, AFailureWaitsTheErrorDelayAndAMismatchTheMismatchDelay)
{
    struct Case
    {
        int64_t status;
        const char* body;
        Status after;
        float delay;
        const char* error;
    };
    const Case cases[] = {
        {500, "", Status::RequestFailed, 15.0f, "500 Internal Server Error"},
        {200, "a portal", Status::UnexpectedResponse, 7.0f, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        ReachabilityVerifier::instance = nullptr;
        RemoteLog().sent.clear();
        m_Platform.reachability = 1;
        Answer(c.status, c.body);
        Answer(c.status, c.body);
        ReachabilityVerifier* verifier = AddVerifier();
        Run(0.5f);
        ASSERT_EQ(Sent(), 1u);
        EXPECT_EQ(verifier->status, c.after);
        EXPECT_EQ(Utf8(verifier->lastError), c.error);
        const float failedAt = m_Engine.realTime;
        while (Sent() == 1 && m_Engine.realTime < failedAt + 40.0f)
            TweenTests::RunFakeFrame(0.5f);
        EXPECT_GE(m_Engine.realTime - failedAt, c.delay);
        EXPECT_LE(m_Engine.realTime - failedAt, c.delay + 1.0f);
        TweenTests::RunFakeFrame(0.5f);
        EXPECT_EQ(verifier->status, c.after);
        verifier->StopMonitoring();
        Run(20.0f);
        EXPECT_EQ(Sent(), 2u);
        EXPECT_EQ(verifier->status, c.after) << "stopping keeps the last status";
    }
}

TEST_F(ReachabilityVerifierTest, ACutShortWaitLeavesItsStartSoTheNextWaitMayEndAtOnce)
{
    m_Platform.reachability = 1;
    Answer(500, "");
    ReachabilityVerifier* verifier = AddVerifier();
    Run(0.5f);
    ASSERT_EQ(verifier->status, Status::RequestFailed);
    Run(10.0f);
    // Cut short 10 s into the 15 s error wait: the request is made at once. When it verifies, the
    // period wait counts from the error wait's start and runs out in the same step, so that step
    // already polls and sees the changed reachability.
    Answer(200, "reachability-ok");
    verifier->ForceReverification();
    Run(0.5f);
    EXPECT_EQ(Sent(), 2u);
    m_Platform.reachability = 2;
    Answer(200, "reachability-ok");
    Run(0.5f);
    EXPECT_EQ(Sent(), 3u);
    EXPECT_EQ(verifier->status, Status::Checking);
}

TEST_F(ReachabilityVerifierTest, EveryStatusAssignmentRaisesTheEventAndMarksLeavingVerified)
{
    ReachabilityVerifier* verifier = AddVerifier([this](ReachabilityVerifier* v) { Listen(v); });
    Raised().clear();
    verifier->SetStatus(Status::Verified);
    verifier->SetStatus(Status::Verified);
    m_Engine.realTime = 50.0f;
    verifier->SetStatus(Status::Checking);
    verifier->SetStatus(Status::Checking);
    EXPECT_EQ(Raised(), Statuses({Status::Verified, Status::Verified, Status::Checking, Status::Checking}));
    EXPECT_EQ(verifier->unverifiedSince, 50.0f);
    m_Engine.realTime = 53.0f;
    EXPECT_FLOAT_EQ(verifier->GetSecondsUnverified(), 3.0f);

    // Removing the handler stops the events; the periods are stored in order.
    auto* type = static_cast<System::Type*>(
        torvic_class_get_system_type(TorvicClassOf<ReachabilityVerifier::StatusChangedHandler>()));
    verifier->remove_statusChanged(
        static_cast<ReachabilityVerifier::StatusChangedHandler*>(System::Delegate::CreateDelegate(
            type, System::Reflection::MethodInfo::New(TorvicMethodOf<&Listener::Note>()))));
    verifier->SetStatus(Status::NoConnection);
    EXPECT_EQ(Raised().size(), 4u);
    verifier->SetCheckPeriods(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(verifier->checkPeriod, 1.0f);
    EXPECT_EQ(verifier->errorRetryDelay, 2.0f);
    EXPECT_EQ(verifier->mismatchRetryDelay, 3.0f);
}

TEST_F(ReachabilityVerifierTest, AForcedCheckDuringARequestStartsNoSecondOne)
{
    RemoteSynchronous() = false;
    m_Platform.reachability = 1;
    Answer(200, "reachability-ok");
    ReachabilityVerifier* verifier = AddVerifier();
    ASSERT_EQ(Sent(), 1u);
    verifier->ForceReverification();
    EXPECT_EQ(verifier->status, Status::Checking);
    Run(2.0f);
    EXPECT_EQ(Sent(), 1u);
    RemoteSynchronous() = true;
}

TEST_F(ReachabilityVerifierTest, ASecondVerifierDestroysItsOwnObjectAndWaitingEndsOnVerified)
{
    ReachabilityVerifier* first = AddVerifier([](ReachabilityVerifier* v) { v->keepAcrossScenes = false; });
    EXPECT_TRUE(m_Platform.keptAcrossScenes.empty());
    ReachabilityVerifier* second = AddVerifier();
    EXPECT_EQ(ReachabilityVerifier::get_Instance(), first);
    EXPECT_EQ(second->m_CachedPtr, nullptr);
    EXPECT_FALSE(second->monitoring) << "never enabled";

    // The instance's object gone, the next verifier to wake replaces it.
    first->m_CachedPtr = nullptr;
    ReachabilityVerifier* third = AddVerifier();
    EXPECT_EQ(ReachabilityVerifier::get_Instance(), third);

    // WaitUntilVerified asks for a check and ends once verified; a disabled verifier's forced
    // check only sets the status.
    m_Platform.reachability = 1;
    System::Collections::IEnumerator* wait = third->WaitUntilVerified();
    third->status = Status::NoConnection;
    EXPECT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(wait));
    EXPECT_EQ(third->status, Status::Checking);
    third->status = Status::Verified;
    EXPECT_FALSE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(wait));
}
} // namespace ReachabilityTests

} // namespace ReachabilityVerifierTests
