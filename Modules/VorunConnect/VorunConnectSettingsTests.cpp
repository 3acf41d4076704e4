/*
 * Tests the connect settings against their stored form and their rules. The fixture makes objects
 * through the object model, which a global environment starts and stops around the whole run. One
 * pair of helpers fills the fields and verifies them after stream and checked reads; other tests
 * use hand-built data with fields left out. The rest cover the link between purchasing and
 * analytics, Reset, and the lookup through the manager context.
 */
#include "Modules/VorunConnect/VorunConnectSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Registers the connect classes before any test runs, since Make() produces its objects through
// the registered type.
class ConnectObjectModel : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterVorunConnectClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// The variable exists so that its initialiser runs before main and registers the environment.
// GoogleTest takes ownership of the object, so nothing here deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ConnectObjectModel);

class VorunConnectSettingsTest : public testing::Test
{
  protected:
    // Destroys the objects after the test body, also when an assertion ended it early. A test must
    // therefore not leave one of them in the manager context.
    ~VorunConnectSettingsTest() override
    {
        for (VorunConnectSettings* settings : m_Made)
            DestroySingleObject(settings);
    }

    // The vector stores pointers, so a reference returned earlier stays valid when later calls
    // make the vector grow.
    VorunConnectSettings& Make()
    {
        m_Made.push_back(static_cast<VorunConnectSettings*>(Object::Produce(
            nullptr, VorunConnectSettings::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault)));
        return *m_Made.back();
    }

    // Gives the fields values that differ from their defaults, so that a field lost on the way
    // shows up. That is why both m_InitializeOnStartup flags become false: their default is true.
    // SetEnabledFlag is used because it stores one value and leaves the other services alone,
    // whereas SetEnabled may change a second service.
    static void FillEveryField(VorunConnectSettings& settings)
    {
        settings.m_Enabled = true;
        settings.m_TestMode = true;
        settings.m_TestEventUrl = "http://127.0.0.1:9/events";
        settings.m_TestConfigUrl = "http://127.0.0.1:9/config";
        settings.m_TestInitMode = 2;
        settings.GetCrashReportingSettings().m_EventUrl = "crash";
        settings.GetCrashReportingSettings().m_NativeEventUrl = "native";
        settings.GetCrashReportingSettings().SetEnabledFlag(true);
        settings.GetPurchasingSettings().SetEnabledFlag(true);
        settings.GetPurchasingSettings().m_TestMode = true;
        settings.GetAnalyticsSettings().SetEnabledFlag(true);
        settings.GetAnalyticsSettings().m_InitializeOnStartup = false;
        settings.GetAnalyticsSettings().m_TestMode = true;
        settings.GetAnalyticsSettings().m_TestEventUrl = "analytics-events";
        settings.GetAnalyticsSettings().m_TestConfigUrl = "analytics-config";
        settings.GetAdsSettings().SetEnabledFlag(true);
        settings.GetAdsSettings().m_InitializeOnStartup = false;
        settings.GetAdsSettings().m_TestMode = true;
        settings.GetAdsSettings().m_GameId = "12345";
        settings.GetPerformanceReportingSettings().SetEnabledFlag(true);
    }

    // Mirrors FillEveryField value by value. A field added to the settings needs a line in both,
    // or the round-trip tests will not notice its loss.
    static void ExpectEveryFieldFilled(VorunConnectSettings& read)
    {
        EXPECT_TRUE(read.m_Enabled);
        EXPECT_TRUE(read.m_TestMode);
        EXPECT_EQ(read.m_TestEventUrl, "http://127.0.0.1:9/events");
        EXPECT_EQ(read.m_TestConfigUrl, "http://127.0.0.1:9/config");
        EXPECT_EQ(read.m_TestInitMode, 2);
        EXPECT_EQ(read.GetCrashReportingSettings().m_EventUrl, "crash");
        EXPECT_EQ(read.GetCrashReportingSettings().m_NativeEventUrl, "native");
        EXPECT_TRUE(read.GetCrashReportingSettings().IsEnabled());
        EXPECT_TRUE(read.GetPurchasingSettings().IsEnabled());
        EXPECT_TRUE(read.GetPurchasingSettings().m_TestMode);
        EXPECT_TRUE(read.GetAnalyticsSettings().IsEnabled());
        EXPECT_FALSE(read.GetAnalyticsSettings().m_InitializeOnStartup);
        EXPECT_TRUE(read.GetAnalyticsSettings().m_TestMode);
        EXPECT_EQ(read.GetAnalyticsSettings().m_TestEventUrl, "analytics-events");
        EXPECT_EQ(read.GetAnalyticsSettings().m_TestConfigUrl, "analytics-config");
        EXPECT_TRUE(read.GetAdsSettings().IsEnabled());
        EXPECT_FALSE(read.GetAdsSettings().m_InitializeOnStartup);
        EXPECT_TRUE(read.GetAdsSettings().m_TestMode);
        EXPECT_EQ(read.GetAdsSettings().m_GameId, "12345");
        EXPECT_TRUE(read.GetPerformanceReportingSettings().IsEnabled());
    }

    std::vector<VorunConnectSettings*> m_Made;
};
} // namespace

TEST_F(VorunConnectSettingsTest, TheTypeTreeFollowsTheFileLayout)
{
    VorunConnectSettings& settings = Make();
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    TransferObjectRoot(settings, builder);
    // Each line reads as name, type, size and, where present, flags in hexadecimal, with one more
    // leading space per level. Size -1 stands on nodes that contain a string or an array.
    // VorunPurchasingSettings has size 2 for its two booleans, so padding is not counted. Of the
    // object's own plain fields, the 4000 bit is on the four that TransferSettings follows with
    // Align and missing on m_Enabled, so a moved Align changes this text just as a renamed or
    // reordered field does.
    const char* const expected = "Base:VorunConnectSettings:-1:8000\n"
                                 " m_Enabled:bool:1\n"
                                 " m_TestMode:bool:1:4000\n"
                                 " m_TestEventUrl:string:-1:c000\n"
                                 "  Array:Array:-1:4000:array\n"
                                 "   size:int:4\n"
                                 "   data:char:1\n"
                                 " m_TestConfigUrl:string:-1:c000\n"
                                 "  Array:Array:-1:4000:array\n"
                                 "   size:int:4\n"
                                 "   data:char:1\n"
                                 " m_TestInitMode:int:4:4000\n"
                                 " CrashReportingSettings:CrashReportingSettings:-1:8000\n"
                                 "  m_EventUrl:string:-1:c000\n"
                                 "   Array:Array:-1:4000:array\n"
                                 "    size:int:4\n"
                                 "    data:char:1\n"
                                 "  m_NativeEventUrl:string:-1:c000\n"
                                 "   Array:Array:-1:4000:array\n"
                                 "    size:int:4\n"
                                 "    data:char:1\n"
                                 "  m_Enabled:bool:1:4000\n"
                                 " VorunPurchasingSettings:VorunPurchasingSettings:2:8000\n"
                                 "  m_Enabled:bool:1\n"
                                 "  m_TestMode:bool:1:4000\n"
                                 " VorunAnalyticsSettings:VorunAnalyticsSettings:-1:8000\n"
                                 "  m_Enabled:bool:1\n"
                                 "  m_InitializeOnStartup:bool:1\n"
                                 "  m_TestMode:bool:1:4000\n"
                                 "  m_TestEventUrl:string:-1:c000\n"
                                 "   Array:Array:-1:4000:array\n"
                                 "    size:int:4\n"
                                 "    data:char:1\n"
                                 "  m_TestConfigUrl:string:-1:c000\n"
                                 "   Array:Array:-1:4000:array\n"
                                 "    size:int:4\n"
                                 "    data:char:1\n"
                                 " VorunAdsSettings:VorunAdsSettings:-1:8000\n"
                                 "  m_Enabled:bool:1\n"
                                 "  m_InitializeOnStartup:bool:1\n"
                                 "  m_TestMode:bool:1:4000\n"
                                 "  m_GameId:string:-1:c000\n"
                                 "   Array:Array:-1:4000:array\n"
                                 "    size:int:4\n"
                                 "    data:char:1\n"
                                 " PerformanceReportingSettings:PerformanceReportingSettings:1:8000\n"
                                 "  m_Enabled:bool:1:4000\n";
    EXPECT_EQ(InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0)), expected);
}

TEST_F(VorunConnectSettingsTest, EveryFieldRoundTripsThroughTheStreamAndTheCheckedRead)
{
    VorunConnectSettings& source = Make();
    FillEveryField(source);
    // Runs once in native byte order and once swapped, each time into a fresh object, so values
    // from the first pass cannot hide a failure of the second.
    for (const uint32_t options : {0u, uint32_t(kTransferOptionSwapEndian)})
    {
        SCOPED_TRACE(options);
        VorunConnectSettings& streamed = Make();
        const StreamCopyResult copy = CopyObjectThroughStream(source, streamed, options);
        // Equal counts show that reader and writer agree on the layout; a field or padding handled
        // on one side alone would leave them apart.
        EXPECT_EQ(copy.consumed, copy.written);
        ExpectEveryFieldFilled(streamed);
    }
    // The second route reads by name: the tree describes the layout, the bytes hold the values,
    // and both must come from the same object and options to match.
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    TransferObjectRoot(source, builder);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    VorunConnectSettings& checked = Make();
    bool failed = false;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{checked}, 0, &failed);
    EXPECT_FALSE(failed);
    ExpectEveryFieldFilled(checked);
}

// Big-endian data read by name.
TEST_F(VorunConnectSettingsTest, TheCheckedReadSwapsTheTestInitMode)
{
    // Describes a shortened object with just two fields. The same generic lambda serves the tree
    // builder and the writer, so tree and bytes cannot drift apart. The locals' starting values
    // are what the writer stores.
    const auto fields = [](auto& transfer)
    {
        bool testMode = true;
        int32_t initMode = 2;
        transfer.Transfer("m_TestMode", testMode);
        transfer.Align();
        transfer.Transfer("m_TestInitMode", initMode);
        transfer.Align();
    };
    const auto root = [&](auto& transfer)
    {
        int32_t anchor = 0;
        // When the root is not opened there is nothing to fill, and EndField must not be called
        // either.
        if (!transfer.BeginField("Base", "VorunConnectSettings", 0, &anchor))
            return;
        fields(transfer);
        transfer.EndField();
    };
    // The same flag goes to the tree builder, the writer and the reader. The value 2 is stored as
    // the bytes 00 00 00 02; without the extra swap in TransferSettings it would come out as
    // 33554432.
    const uint32_t swap = kTransferOptionSwapEndian;
    TypeTree tree;
    TypeTreeBuilder builder(tree, swap);
    root(builder);
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(root, swap);
    VorunConnectSettings& read = Make();
    bool failed = false;
    InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, swap, &failed);
    EXPECT_FALSE(failed);
    // A boolean is a single byte, so byte order does not affect it; it shows that the field before
    // the integer was found.
    EXPECT_TRUE(read.m_TestMode);
    EXPECT_EQ(read.m_TestInitMode, 2);
}

// Settings stored before "m_TestInitMode" existed, with an analytics node of one field.
TEST_F(VorunConnectSettingsTest, FieldsMissingFromStoredDataKeepTheirValues)
{
    // Builds the tree and the bytes of an older layout from one description. The URLs, the init
    // mode and four of the five service nodes are left out, and the analytics node holds m_Enabled
    // alone.
    const StoredLayout stored =
        MakeStoredLayout("VorunConnectSettings", 1,
                         [](auto& transfer)
                         {
                             bool enabled = true;
                             bool testMode = true;
                             transfer.Transfer("m_Enabled", enabled);
                             transfer.Transfer("m_TestMode", testMode);
                             transfer.Align();
                             int32_t anchor = 0;
                             if (transfer.BeginField("VorunAnalyticsSettings", "VorunAnalyticsSettings", 0, &anchor))
                             {
                                 bool analyticsEnabled = true;
                                 transfer.Transfer("m_Enabled", analyticsEnabled);
                                 transfer.Align();
                                 transfer.EndField();
                             }
                         });
    VorunConnectSettings& read = Make();
    // Set before the read to something other than the empty default, so the later check can tell
    // "left alone" from "cleared".
    read.m_TestConfigUrl = "kept";
    bool failed = false;
    InMemoryTransfer::ReadCheckedOf(stored.tree, stored.bytes, ObjectRoot{read}, 0, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(read.m_Enabled);
    EXPECT_TRUE(read.m_TestMode);
    EXPECT_EQ(read.m_TestInitMode, 0);
    EXPECT_EQ(read.m_TestConfigUrl, "kept");
    EXPECT_TRUE(read.GetAnalyticsSettings().IsEnabled());
    // The analytics node was found but lacks this field, so the default true remains. For
    // purchasing the whole node is absent, and its flag stays false.
    EXPECT_TRUE(read.GetAnalyticsSettings().m_InitializeOnStartup);
    EXPECT_FALSE(read.GetPurchasingSettings().IsEnabled());
}

// Purchasing depends on analytics in one direction: turning purchasing on pulls analytics on, and
// turning analytics off takes purchasing down. The opposite changes leave the other service as it
// was.
TEST_F(VorunConnectSettingsTest, PurchasingNeedsAnalytics)
{
    enum Service
    {
        kAnalytics,
        kPurchasing,
    };
    struct Case
    {
        const char* name;
        bool analyticsBefore;
        bool purchasingBefore;
        Service service;
        bool value;
        bool analyticsAfter;
        bool purchasingAfter;
    };
    // Each row gives the state before, the one service that is changed with its new value, and the
    // state expected after. The third row, for example, starts with both on, turns purchasing off
    // and expects analytics to stay on.
    const Case cases[] = {
        {"enabling purchasing enables analytics", false, false, kPurchasing, true, true, true},
        {"disabling analytics disables purchasing", true, true, kAnalytics, false, false, false},
        {"disabling purchasing leaves analytics on", true, true, kPurchasing, false, true, false},
        {"enabling analytics leaves purchasing off", false, false, kAnalytics, true, true, false},
        {"disabling analytics without purchasing", true, false, kAnalytics, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each row keeps one case's flags out of the next.
        VorunConnectSettings& settings = Make();
        // The starting state is set with the flag setter so that the dependency does not act yet.
        // Only the SetEnabled call below may trigger it, which makes the result the work of that
        // one call.
        settings.GetAnalyticsSettings().SetEnabledFlag(c.analyticsBefore);
        settings.GetPurchasingSettings().SetEnabledFlag(c.purchasingBefore);
        if (c.service == kAnalytics)
            settings.GetAnalyticsSettings().SetEnabled(c.value);
        else
            settings.GetPurchasingSettings().SetEnabled(c.value);
        EXPECT_EQ(settings.GetAnalyticsSettings().IsEnabled(), c.analyticsAfter);
        EXPECT_EQ(settings.GetPurchasingSettings().IsEnabled(), c.purchasingAfter);
    }
    // The flag setter stores the value alone.
    VorunConnectSettings& settings = Make();
    // Leaves purchasing on with analytics off, a combination that no row above ends in. Loading
    // and FillEveryField rely on this setter having no side effect.
    settings.GetPurchasingSettings().SetEnabledFlag(true);
    EXPECT_FALSE(settings.GetAnalyticsSettings().IsEnabled());
}

TEST_F(VorunConnectSettingsTest, ResetRestoresTheDefaultsOfEveryService)
{
    VorunConnectSettings& settings = Make();
    // Moves the fields away from their defaults first; on a fresh object the checks below would
    // pass even if Reset did nothing.
    FillEveryField(settings);
    settings.Reset();
    EXPECT_FALSE(settings.m_Enabled);
    EXPECT_FALSE(settings.m_TestMode);
    EXPECT_EQ(settings.m_TestInitMode, 0);
    for (BaseConnectSettings* service : settings.GetServiceSettings())
    {
        EXPECT_FALSE(service->IsEnabled());
        // Reset clears values but must keep the link to the owner, which is set once, in the
        // constructor.
        EXPECT_EQ(service->GetOwner(), &settings);
    }
    EXPECT_FALSE(settings.GetPurchasingSettings().m_TestMode);
    // Here the default is true, so a Reset that merely zeroed the fields would fail.
    EXPECT_TRUE(settings.GetAnalyticsSettings().m_InitializeOnStartup);
    EXPECT_FALSE(settings.GetAnalyticsSettings().m_TestMode);
    EXPECT_TRUE(settings.GetAdsSettings().m_InitializeOnStartup);
    EXPECT_FALSE(settings.GetAdsSettings().m_TestMode);
    EXPECT_EQ(settings.GetAdsSettings().m_GameId, "");
    // Pins the order of the service array: crash reporting 0, purchasing 1, analytics 2, ads 3,
    // performance reporting 4.
    EXPECT_EQ(&settings.GetAdsSettings(), settings.GetServiceSettings()[3]);
}

TEST_F(VorunConnectSettingsTest, TheContextSlotFindsTheSettings)
{
    // Expects an empty slot at the start, so any test that fills the slot has to empty it again.
    EXPECT_EQ(GetVorunConnectSettingsPtr(), nullptr);
    VorunConnectSettings& settings = Make();
    SetManagerPtrInContext(kVorunConnectSettings, &settings);
    EXPECT_EQ(GetVorunConnectSettingsPtr(), &settings);
    // The fixture destroys the settings after this body; without clearing the slot the context
    // would keep a pointer to a dead object.
    SetManagerPtrInContext(kVorunConnectSettings, nullptr);
}
