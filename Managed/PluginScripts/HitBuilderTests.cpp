// The tracker's settings and account selection, and the hit builder: the prefix and its escaping,
// the kind pair, parameters and their warnings, the user agent, the length bound and the send step,
// whose payload is posted through WWW to the scripted transport.
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"
#include "Platform/Torvic/TorvicException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HitBuilderTests
{
using namespace Managed;

class HitBuilderTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        PluginScriptsWebTest::SetUp();
        ResetAnalyticsTrackerStatics();
    }
    void DisposeRequests() override
    {
        for (VorunEngine::WWW* request : m_Posted)
            request->Dispose();
    }
    AnalyticsTrackerSettings* Settings() { return AnalyticsTrackerSettings::get_Instance(); }
    // Payloads are posted and forgotten here; the queued delivery has tests of its own.
    HitBuilder* MakeBuilder(const char* clientId = "ABCDEFGH device")
    {
        Settings()->queueFailedHits = false;
        auto* builder = reinterpret_cast<HitBuilder*>(torvic_object_new(TorvicClassOf<HitBuilder>()));
        builder->Construct(Text(clientId));
        AnalyticsTracker::builder = builder;
        return builder;
    }
    // The body of each request sent so far.
    std::vector<std::string> Bodies() const
    {
        std::vector<std::string> bodies;
        for (const auto& sent : RemoteLog().sent)
            bodies.push_back(sent.body);
        return bodies;
    }
    static TrackerAccount* Account(const char* name, const char* propertyId)
    {
        TrackerAccount* account = TrackerAccount::New();
        account->name = Text(name);
        account->propertyId = Text(propertyId);
        return account;
    }
    static TorvicArrayOf<HitKind>* Kinds(std::initializer_list<HitKind> kinds)
    {
        auto* array = System::Collections::Generic::TorvicNewArrayOf<HitKind>(static_cast<int32_t>(kinds.size()));
        int32_t i = 0;
        for (HitKind kind : kinds)
            TorvicArrayAt(array, i++) = kind;
        return array;
    }
    std::string Built(HitBuilder* builder) { return Utf8(builder->text->ToString()); }

    std::vector<VorunEngine::WWW*> m_Posted;
};

constexpr char kDefaultPrefix[] = "v=1&property=property-placeholder&client=ABCDEFGH+device&app=Vorun+App&version=1.0";

TEST_F(HitBuilderTest, WithoutAResourceTheDefaultsApply)
{
    AnalyticsTrackerSettings* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(Settings(), settings) << "made once";
    EXPECT_TRUE(settings->escapeValues);
    EXPECT_TRUE(settings->queueFailedHits);
    EXPECT_TRUE(settings->sendQueueTime);
    EXPECT_FALSE(settings->trackingDisabled);
    EXPECT_EQ(settings->accounts->get_Count(), 0);

    HitBuilder* builder = MakeBuilder();
    EXPECT_EQ(Utf8(builder->prefix), kDefaultPrefix);
    EXPECT_EQ(Utf8(builder->get_Endpoint()), "http://127.0.0.1:9/collect");
    settings->useSecondEndpoint = true;
    EXPECT_EQ(Utf8(MakeBuilder()->get_Endpoint()), "http://127.0.0.1:9/collect/alternate");

    // A destroyed settings object is replaced by a loaded one.
    settings->m_CachedPtr = nullptr;
    auto* loaded = reinterpret_cast<AnalyticsTrackerSettings*>(PluginScriptsWebTests::Calls::CreateScriptable(
        static_cast<System::Type*>(torvic_class_get_system_type(TorvicClassOf<AnalyticsTrackerSettings>()))));
    m_Platform.resource = loaded;
    EXPECT_EQ(Settings(), loaded);
}

TEST_F(HitBuilderTest, ThePlatformsMappingChoosesTheAccount)
{
    AnalyticsTrackerSettings* settings = Settings();
    EXPECT_EQ(Utf8(settings->GetAccountForPlatform(8, false)->propertyId), "property-placeholder");
    for (const char* name : {"main", "second", "third"})
        settings->AddAccount(Account(name, (std::string(name) + "-id").c_str()));
    struct Case
    {
        int32_t platform;
        bool alternate;
        int32_t index;
    };
    settings->SetPlatformAccount(8, 2, false);
    settings->SetPlatformAccount(8, 1, true);
    settings->SetPlatformAccount(13, 3, false);
    settings->SetPlatformAccount(8, 1, false);
    const Case cases[] = {
        {8, false, 1}, {8, true, 1}, {13, false, 0}, {13, true, 0}, {11, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings->GetAccountIndex(c.platform, c.alternate), c.index) << c.platform << " " << c.alternate;
    EXPECT_EQ(settings->platformAccounts->get_Count(), 2) << "one entry per platform";
    EXPECT_EQ(Utf8(settings->GetAccountForPlatform(8, false)->propertyId), "second-id");

    auto* names = settings->GetAccountNames();
    ASSERT_EQ(reinterpret_cast<TorvicArray*>(names)->length, 3u);
    EXPECT_EQ(Utf8(TorvicArrayAt(names, 2)), "third");
    EXPECT_EQ(settings->IndexOfAccount(settings->accounts->get_Item(2)), 2);
    EXPECT_EQ(settings->IndexOfAccount(Account("absent", "x")), 0);
    settings->RemoveAccount(settings->accounts->get_Item(0));
    EXPECT_EQ(settings->accounts->get_Count(), 2);

    // The builder takes the property id of the platform's account.
    m_Platform.platform = 13;
    settings->useAlternateAccount = true;
    EXPECT_EQ(Utf8(MakeBuilder()->propertyId), "second-id");
}

TEST_F(HitBuilderTest, AHitIsThePrefixTheKindItsParametersAndACacheBuster)
{
    HitBuilder* builder = MakeBuilder();
    m_Platform.nextDraw = 5;
    builder->Begin(HitKind::PageView);
    builder->AddParameter(Text("path"), Text("/a b&c=d"));
    builder->AddParameter(Text("title"), nullptr);
    builder->Send();
    ASSERT_EQ(Sent(), 1u);
    const auto& sent = RemoteLog().sent[0];
    EXPECT_EQ(sent.url, "http://127.0.0.1:9/collect");
    EXPECT_EQ(sent.method, kWebRequestPost);
    EXPECT_EQ(sent.body, std::string(kDefaultPrefix) +
                             "&kind=pageview&path=%2fa+b%26c%3dd&title=&nocache=" + std::to_string(5 ^ 3424));
    EXPECT_EQ(Built(builder), "") << "the text is handed on";

    // Raw values when escaping is off, but the client, application and user always escaped.
    Settings()->escapeValues = false;
    builder = MakeBuilder("A&B");
    builder->SetPropertyId(Text("p&1"));
    builder->Begin(HitKind::SessionStart);
    builder->AddParameter(Text("x"), Text("a&b"));
    builder->SetUserId(Text("u&1"));
    EXPECT_EQ(Built(builder), "v=1&property=p&1&client=A%26B&app=Vorun+App&version=1.0&kind=sessionstart&x=a&b"
                              "&user=u%261");
    builder->SetPropertyId(Text("p2"));
    EXPECT_EQ(Utf8(builder->prefix), "v=1&property=p2&client=A%26B&app=Vorun+App&version=1.0&user=u%261")
        << "a user id reaches the prefix at the next property change";
}

TEST_F(HitBuilderTest, RestrictedAndLimitedParametersWarn)
{
    HitBuilder* builder = MakeBuilder();
    builder->Begin(HitKind::PageView);
    const std::string before = Built(builder);
    builder->AddParameter(Text("category"), Text("c"), Text("Event Category"), 150, Kinds({HitKind::Event}));
    EXPECT_EQ(Built(builder), before) << "not allowed for a page view";
    ASSERT_EQ(m_Engine.logged.size(), 1u);
    EXPECT_NE(m_Engine.logged[0].find("Event Category"), std::string::npos) << m_Engine.logged[0];
    EXPECT_NE(m_Engine.logged[0].find("PageView"), std::string::npos) << m_Engine.logged[0];

    m_Engine.logged.clear();
    builder->AddParameter(Text("host"), Text(""), Text("Page Host"), 100, Kinds({}));
    builder->AddParameter(Text("code"), Text("a b c"), Text("Currency"), 4, Kinds({HitKind::Item, HitKind::PageView}));
    builder->AddParameter(Text("code"), Text("abcd"), Text("Currency"), 4, nullptr);
    EXPECT_EQ(Built(builder), before + "&host=&code=a+b+c&code=abcd") << "warned about, still sent";
    ASSERT_EQ(m_Engine.logged.size(), 2u);
    EXPECT_NE(m_Engine.logged[0].find("Page Host"), std::string::npos) << m_Engine.logged[0];
    EXPECT_NE(m_Engine.logged[1].find("longer than 4"), std::string::npos) << m_Engine.logged[1];
    EXPECT_NE(m_Engine.logged[1].find("a+b+c"), std::string::npos) << "the escaped value is measured";
}

TEST_F(HitBuilderTest, TheUserAgentNamesTheDeviceFamilyAndVersion)
{
    struct Case
    {
        const char* model;
        const char* system;
        const char* agent;
    };
    const Case cases[] = {
        {"iPhone10,3", "iOS 11.2.1", "VorunTracker/1.0 (iPhone; CPU OS iOS 11_2_1)"},
        {"iPod7,1", "iOS 9.3", "VorunTracker/1.0 (iPod; CPU OS iOS 9_3)"},
        {"iPad6,3", "iPad OS 10.1", "VorunTracker/1.0 (iPad; CPU OS OS 10_1)"},
        {"iPad6,3", "iOS10.1", "VorunTracker/1.0 (iPad; CPU OS 9_0)"},
        {"Watch", "watchOS 4.0", "VorunTracker/1.0 (iPhone; CPU OS 9_0)"},
    };
    for (const Case& c : cases)
    {
        m_Platform.deviceModel = c.model;
        m_Platform.operatingSystem = c.system;
        HitBuilder* builder = MakeBuilder();
        EXPECT_EQ(Utf8(builder->headers->get_Item(Text("User-Agent"))), c.agent) << c.model;
    }
    m_Platform.platform = 13;
    EXPECT_EQ(MakeBuilder()->headers->get_Count(), 0) << "other platforms send no agent";

    // It goes with the request.
    m_Platform.platform = 8;
    m_Platform.deviceModel = "iPhone10,3";
    m_Platform.operatingSystem = "iOS 11.2";
    MakeBuilder()->Begin(HitKind::Event);
    AnalyticsTracker::get_Builder()->Send();
    ASSERT_EQ(Sent(), 1u);
    bool found = false;
    for (const auto& [name, value] : RemoteLog().sent[0].headers)
        found = found || (name == "User-Agent" && value == "VorunTracker/1.0 (iPhone; CPU OS iOS 11_2)");
    EXPECT_TRUE(found);
}

TEST_F(HitBuilderTest, DisabledTrackingSendsNothingAndAnOverlongHitRaises)
{
    HitBuilder* builder = MakeBuilder();
    Settings()->trackingDisabled = true;
    builder->Begin(HitKind::Event);
    builder->Send();
    EXPECT_EQ(Sent(), 0u);
    EXPECT_NE(Built(builder), "") << "the text stays until the next begin";
    Settings()->trackingDisabled = false;

    builder->Begin(HitKind::Event);
    EXPECT_EQ(builder->text->get_MaxCapacity(), HitBuilder::kMaxLength) << "the string builder holds the bound";
    const int32_t room = HitBuilder::kMaxLength - builder->text->get_Length() - static_cast<int32_t>(sizeof("&k=")) + 1;
    builder->AddParameter(Text("k"), Text(std::string(static_cast<size_t>(room), 'x').c_str()));
    EXPECT_EQ(builder->text->get_Length(), HitBuilder::kMaxLength) << "exactly full is allowed";
    std::string raised;
    std::string parameter;
    try
    {
        builder->Send();
    }
    catch (const TorvicManagedException& e)
    {
        raised = e.GetObject()->klass->name;
        auto* error = reinterpret_cast<System::ArgumentOutOfRangeException*>(e.GetObject());
        parameter = Utf8(error->m_paramName);
    }
    EXPECT_EQ(raised, "ArgumentOutOfRangeException");
    EXPECT_EQ(parameter, "valueCount") << "raised by the string builder's append";
    EXPECT_EQ(Sent(), 0u);
    builder->Begin(HitKind::Event);
    EXPECT_EQ(Built(builder), std::string(kDefaultPrefix) + "&kind=event");
}
} // namespace HitBuilderTests
