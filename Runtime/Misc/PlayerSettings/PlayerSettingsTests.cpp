/*
 * Checks the player settings from three sides: defaults and repair of bad values, the global state
 * that loading publishes, and the serialized layout as stream, type tree, checked read and
 * reference remapping. A global environment starts the object model once, and a fixture makes the
 * objects, owns them and puts the shared globals back after each test. The layout tests compare
 * bytes and field positions, so a change to the field order or the version shows up here first.
 * StoredSettings plays the part of old data, and RecordingFunctor notes which references a
 * remapping pass visits.
 */
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Input/DefaultCursor.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using InMemoryTransfer::Bytes;

namespace
{
// Runs once around the whole test program, so the tests share one object model and must not depend
// on being its first user.
class PlayerSettingsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // Object::Produce in the fixture creates objects by class type, so the class has to be
        // registered before any test runs.
        InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(PlayerSettings); });
        // The checked read test stores a field as an unsigned byte and reads it into a different
        // type, which needs these converters.
        RegisterBasicConverters();
    }
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest takes ownership of the environment and deletes it, so nothing here frees it.
// Initialising a namespace-scope variable registers it before the tests start.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new PlayerSettingsEnvironment);

// Stored data of an older layout: only some fields, some under their former keys.
struct StoredSettings
{
    int32_t version = 15;
    ColorRGBAf color = SplashScreenSettings::kFormerDefaultBackgroundColor;
    // The opposite of the Reset default, so a read that misses this field leaves true behind and
    // the test notices.
    bool mtRendering = false;
    bool baked = true;
    EngineString formerBundleVersion = "2.5";
    // One byte wide on purpose: the stored type has to differ from that of m_StereoRenderingPath
    // for a conversion to take place.
    uint8_t formerStereoPath = 2;
    static const char* GetTypeString() { return "PlayerSettings"; }
    // One function produces both the type tree and the bytes, so the two always agree with each
    // other.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer("m_SplashScreenBackgroundColor", color);
        transfer.Transfer("m_MTRendering", mtRendering);
        // Transferred under its key for every kind, so this tree does contain the flag, whereas
        // the tree of the real settings leaves it out.
        transfer.Transfer("mobileMTRenderingBaked", baked);
        transfer.Align();
        transfer.Transfer("iPhoneBundleVersion", formerBundleVersion);
        transfer.Transfer("singlePassStereoRendering", formerStereoPath);
    }
};

// Returns each ID unchanged, so the pass alters nothing and the recorded list shows purely the
// order of the visits.
class RecordingFunctor : public GenerateIDFunctor
{
  public:
    InstanceID MapInstanceID(InstanceID id, uint32_t) override
    {
        seen.push_back(id);
        return id;
    }
    std::vector<InstanceID> seen;
};

class PlayerSettingsTest : public testing::Test
{
  protected:
    // Undoes whatever a test left in global state, including after a failed assertion, because
    // GoogleTest destroys the fixture in either case.
    ~PlayerSettingsTest() override
    {
        // The context keeps a plain pointer to the settings, so it is cleared before the object
        // behind it is destroyed.
        SetManagerPtrInContext(kPlayerSettings, nullptr);
        for (Object* object : m_Made)
            DestroySingleObject(object);
        // The device outlives the objects made by the test, so their destruction still runs with
        // it in place.
        m_Device.reset();
        DestroyCursorRecord();
        SetStackTraceLogTypeForAll(kStackTraceLogScriptOnly);
        // LoadingPublishesStackTraceKindsAndTheColourSpace starts by expecting the unset colour
        // space, so a value left over from another test would break it.
        SetActiveColorSpace(kUninitializedColorSpace);
    }

    // The fixture keeps ownership through m_Made, and callers must not destroy the object. Reset
    // is not called, so the fields hold just what construction gave them.
    template <typename T = PlayerSettings> T& Make()
    {
        m_Made.push_back(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        return *static_cast<T*>(m_Made.back());
    }
    PlayerSettings& MakeReset()
    {
        PlayerSettings& settings = Make();
        settings.Reset();
        return settings;
    }

    std::vector<Object*> m_Made;
    std::optional<ScopedMainRecordingDevice> m_Device;
};

// Gives the identity fields and the asset list values first, then shows that Reset restores
// defaults, empties the list and leaves the identity alone.
TEST_F(PlayerSettingsTest, ResetGivesTheFieldListDefaults)
{
    PlayerSettings& s = Make();
    s.productName = "Product";
    s.cloudProjectId = "cloud";
    s.preloadedAssets.push_back(5);
    s.Reset();
    EXPECT_EQ(s.defaultScreenOrientation, 4);
    EXPECT_EQ(s.targetDevice, 2);
    EXPECT_EQ(s.accelerometerFrequency, 60);
    EXPECT_EQ(s.defaultScreenWidth, 1024);
    EXPECT_EQ(s.defaultScreenHeight, 768);
    EXPECT_EQ(s.defaultScreenWidthWeb, 960);
    EXPECT_EQ(s.defaultScreenHeightWeb, 600);
    EXPECT_TRUE(s.m_MTRendering);
    EXPECT_EQ(s.iosShowActivityIndicatorOnLoading, -1);
    EXPECT_EQ(s.displayResolutionDialog, 1);
    EXPECT_TRUE(s.allowedAutorotateToLandscapeLeft);
    EXPECT_TRUE(s.useOSAutorotation);
    EXPECT_FALSE(s.disableDepthAndStencilBuffers);
    EXPECT_TRUE(s.submitAnalytics);
    EXPECT_STREQ(s.macAppStoreCategory.c_str(), "public.app-category.games");
    EXPECT_TRUE(s.visibleInBackground);
    EXPECT_EQ(s.fullscreenMode, 1);
    EXPECT_TRUE(s.n3dsEnableSharedListOpt);
    EXPECT_EQ(s.xboxOneXResolution, 3);
    EXPECT_EQ(s.xboxOneLoggingLevel, 1);
    EXPECT_TRUE(s.psp2AcquireBGM);
    EXPECT_STREQ(s.bundleVersion.c_str(), "1.0");
    EXPECT_TRUE(s.m_HolographicPauseOnTrackingLoss);
    EXPECT_EQ(s.vrSettings.daydream.maximumSupportedHeadTracking, 1);
    EXPECT_EQ(s.vrSettings.hololens.depthFormat, 1);
    EXPECT_EQ(s.androidSupportedAspectRatio, 1);
    EXPECT_EQ(s.androidMaxAspectRatio, 2.1f);
    EXPECT_TRUE(s.m_SupportedAspectRatios.Others && s.m_SupportedAspectRatios.ratio16x9);
    EXPECT_EQ(s.m_StackTraceTypes.size(), 6u);
    for (int32_t kind : s.m_StackTraceTypes)
        EXPECT_EQ(kind, 1);
    ASSERT_EQ(s.m_ColorGamuts.size(), 1u);
    EXPECT_EQ(s.m_ColorGamuts[0], 0);
    EXPECT_TRUE(s.preloadedAssets.empty());
    EXPECT_TRUE(s.GetSplashScreenSettings().GetShowSplashScreen());
    EXPECT_EQ(s.GetSplashScreenSettings().GetOwner(), &s);
    // The identity is kept.
    EXPECT_STREQ(s.productName.c_str(), "Product");
    EXPECT_STREQ(s.cloudProjectId.c_str(), "cloud");

    // A second Reset treats the two arrays differently. The stack trace list already has six valid
    // entries and keeps the changed 0, while the gamut list goes back from two entries to one.
    s.m_StackTraceTypes[2] = 0;
    s.m_ColorGamuts.push_back(3);
    s.Reset();
    EXPECT_EQ(s.m_StackTraceTypes.size(), 6u);
    EXPECT_EQ(s.m_StackTraceTypes[2], 0);
    EXPECT_EQ(s.m_ColorGamuts.size(), 1u);
}

TEST_F(PlayerSettingsTest, ConsistencyRepairsOutOfRangeValues)
{
    // Row one has four stack trace kinds, so two entries of 1 are appended, and colour space 7
    // becomes 1, density 0 becomes 30 and threshold 500 becomes 100. Row two cuts eight kinds to
    // six, raises -3 to 0, lowers 5000 to 1000 and keeps 100, the threshold's upper limit. Row
    // three fills an empty list and keeps a density already in range.
    const struct
    {
        std::vector<int32_t> stackTraces;
        int32_t colorSpace;
        int32_t density;
        uint32_t threshold;
        std::vector<int32_t> expectedStackTraces;
        int32_t expectedColorSpace;
        int32_t expectedDensity;
        uint32_t expectedThreshold;
    } cases[] = {
        {{0, 2, 0, 2}, 7, 0, 500, {0, 2, 0, 2, 1, 1}, 1, 30, 100},
        {{2, 2, 2, 2, 2, 0, 0, 0}, -3, 5000, 100, {2, 2, 2, 2, 2, 0}, 0, 1000, 100},
        {{}, 1, 400, 0xffffffffu, {1, 1, 1, 1, 1, 1}, 1, 400, 100},
    };
    for (const auto& c : cases)
    {
        PlayerSettings& s = MakeReset();
        s.m_StackTraceTypes.clear();
        for (int32_t kind : c.stackTraces)
            s.m_StackTraceTypes.push_back(kind);
        s.m_ActiveColorSpace = c.colorSpace;
        s.targetPixelDensity = c.density;
        s.xboxOnePresentImmediateThreshold = c.threshold;
        // Called directly, so the repair is tested without loading and the globals that loading
        // sets.
        s.CheckConsistency();
        EXPECT_EQ(std::vector<int32_t>(s.m_StackTraceTypes.begin(), s.m_StackTraceTypes.end()), c.expectedStackTraces);
        EXPECT_EQ(s.m_ActiveColorSpace, c.expectedColorSpace);
        EXPECT_EQ(s.targetPixelDensity, c.expectedDensity);
        EXPECT_EQ(s.xboxOnePresentImmediateThreshold, c.expectedThreshold);
    }
}

TEST_F(PlayerSettingsTest, AutorotationQueryLogsAnIndexOutOfRange)
{
    PlayerSettings& s = MakeReset();
    s.allowedAutorotateToPortraitUpsideDown = false;
    s.allowedAutorotateToLandscapeLeft = false;
    // Reset allows the orientations, so switching two of them off leaves indices 1 and 3 false.
    const bool expected[] = {true, false, true, false};
    for (int32_t index = 0; index < 4; ++index)
        EXPECT_EQ(s.GetAutorotationAllowed(index), expected[index]);
    // The nearest values on either side of the valid range 0 to 3.
    for (int32_t index : {4, -1})
    {
        // A new capture for each index, so the count of one message belongs to that index alone.
        LogCapture log;
        EXPECT_FALSE(s.GetAutorotationAllowed(index));
        EXPECT_EQ(log.CountMessage("orientation out of range"), 1u);
    }
}

TEST_F(PlayerSettingsTest, LoadingPublishesStackTraceKindsAndTheColourSpace)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    PlayerSettings& s = MakeReset();
    // The values vary from slot to slot, so a shifted or swapped mapping to log types would be
    // caught.
    const int32_t kinds[] = {0, 2, 1, 0, 2, 1};
    for (int i = 0; i < 6; ++i)
        s.m_StackTraceTypes[i] = kinds[i];
    s.m_ActiveColorSpace = 1;
    SetManagerPtrInContext(kPlayerSettings, &s);
    // Mode 0 is enough to publish the stack trace kinds and the colour space, though the cursor
    // tests show that it does not apply the cursor.
    s.OnCreatedOrLoaded(0);
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(GetStackTraceLogType(static_cast<LogType>(type)), kinds[type]) << type;
    EXPECT_EQ(GetActiveColorSpace(), 1);
    EXPECT_EQ(GetPlayerSettingsPtr(), &s);
    // The settings going away take the colour space with them.
    s.CleanupOnMainThread();
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

TEST_F(PlayerSettingsTest, DefaultCursorNeedsAGraphicsDeviceWhenLoaded)
{
    // Any object stands for the cursor texture.
    GameObject& texture = Make<GameObject>();
    PlayerSettings& s = MakeReset();
    s.defaultCursor = texture.GetInstanceID();
    s.cursorHotspot = Vector2f(3.0f, 4.0f);
    // Without a graphics device even a non-zero mode creates no cursor record.
    s.OnCreatedOrLoaded(1);
    EXPECT_EQ(GetCursorRecord(), nullptr);

    m_Device.emplace();
    // Now the device exists but mode 0 still applies nothing. Only the later call with mode 2
    // meets both conditions.
    s.OnCreatedOrLoaded(0);
    EXPECT_EQ(GetCursorRecord(), nullptr);
    s.OnCreatedOrLoaded(2);
    ASSERT_NE(GetCursorRecord(), nullptr);
    EXPECT_EQ(GetCursorRecord()->defaultCursor.texture, texture.GetInstanceID());
    EXPECT_EQ(GetCursorRecord()->currentCursor.hotspot.y, 4.0f);
    EXPECT_TRUE(GetCursorRecord()->changed);
}

TEST_F(PlayerSettingsTest, GraphicsInitialisationAppliesTheCursorOfTheLoadedSettings)
{
    // The function is static and finds the settings through the manager context. With none
    // registered it returns without creating a record.
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_EQ(GetCursorRecord(), nullptr);
    PlayerSettings& s = MakeReset();
    SetManagerPtrInContext(kPlayerSettings, &s);
    // An unset cursor only creates the record.
    PlayerSettings::ApplyDefaultCursor();
    ASSERT_NE(GetCursorRecord(), nullptr);
    EXPECT_FALSE(GetCursorRecord()->changed);
    GameObject& texture = Make<GameObject>();
    s.defaultCursor = texture.GetInstanceID();
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_EQ(GetCursorRecord()->defaultCursor.texture, texture.GetInstanceID());
    // A cursor whose texture is gone leaves the setting unchanged.
    s.defaultCursor = 123456;
    PlayerSettings::ApplyDefaultCursor();
    EXPECT_EQ(GetCursorRecord()->defaultCursor.texture, texture.GetInstanceID());
}

// Gives many fields values that differ from the defaults, copies them through a plain stream and
// compares the results, then edits one byte to reach the flag the writer leaves out.
TEST_F(PlayerSettingsTest, StreamRoundTripReadsEveryWrittenFieldAndPadsTheBakedFlag)
{
    PlayerSettings& source = MakeReset();
    source.productGUID.data[2] = 0xabcdef01u;
    source.companyName = "Company";
    source.productName = "Product";
    source.cloudProjectId = "cloud-id";
    source.projectName = "Project";
    source.organizationId = "org";
    source.cloudEnabled = true;
    source.AndroidProfiler = true;
    source.defaultScreenOrientation = 3;
    source.useOnDemandResources = true;
    source.defaultCursor = -4;
    source.cursorHotspot = Vector2f(1.5f, 2.5f);
    source.m_HolographicTrackingLossScreen = -6;
    source.m_StereoRenderingPath = 2;
    source.m_ActiveColorSpace = 1;
    // Set to true so that the false read back later proves the writer did not store it.
    source.mobileMTRenderingBaked = true;
    source.m_StackTraceTypes[5] = 2;
    source.iosAppInBackgroundBehavior = 5;
    source.prepareIOSForRecording = true;
    source.forceIOSSpeakersWhenRecording = true;
    source.deferSystemGesturesMode = 9;
    source.hideHomeButton = true;
    source.xboxSpeechDB = 77;
    source.xboxEnablePIXSampling = true;
    source.metalFramebufferOnly = true;
    source.xboxOnePresentImmediateThreshold = 42;
    source.psp2PowerMode = 2;
    source.m_SupportedAspectRatios.ratio5x4 = false;
    source.bundleVersion = "3.1.4";
    source.preloadedAssets.push_back(-10);
    source.preloadedAssets.push_back(-12);
    source.metroInputSource = 2;
    source.xboxOneEnable7thCore = true;
    source.vrSettings.daydream.minimumSupportedHeadTracking = 7;
    source.vrSettings.oculus.dashSupport = true;
    source.useHDRDisplay = true;
    // Reset leaves one gamut, so this makes two and tests an array longer than the default.
    source.m_ColorGamuts.push_back(4);
    source.targetPixelDensity = 320;
    source.resolutionScalingMode = 1;
    source.androidMaxAspectRatio = 1.9f;
    source.disableOldInputManagerSupport = true;
    source.GetSplashScreenSettings().m_SplashScreenLogos.push_back({-14, 2.0f});

    // Not reset, so matching values come from the stream and not from a shared call to Reset.
    PlayerSettings& read = Make();
    const StreamCopyResult copy = CopyObjectThroughStream(source, read);
    // A missing or extra Align on one side would make the reader end at a different place than the
    // writer.
    EXPECT_EQ(copy.consumed, copy.written);
    EXPECT_FALSE(read.mobileMTRenderingBaked);
    EXPECT_STREQ(read.bundleVersion.c_str(), "3.1.4");
    EXPECT_EQ(read.preloadedAssets.size(), 2u);
    EXPECT_EQ(read.vrSettings.daydream.minimumSupportedHeadTracking, 7);
    EXPECT_EQ(read.GetSplashScreenSettings().m_SplashScreenLogos[0].logo, -14);
    // Every other field came back: the two objects write the same bytes.
    source.mobileMTRenderingBaked = false;
    // The flag is the one field that cannot survive, so it is cleared in the source first.
    // Comparing bytes then covers the fields without naming each of them.
    EXPECT_EQ(InMemoryTransfer::WriteStreamOf(ObjectRoot{read}), InMemoryTransfer::WriteStreamOf(ObjectRoot{source}));

    // The byte after m_MTRendering is padding when written and the baked flag when read.
    source.m_MTRendering = false;
    Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    // The two streams differ only in this flag, so they have equal length and their first
    // differing byte is m_MTRendering itself.
    source.m_MTRendering = true;
    const Bytes withRendering = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == withRendering[at])
        ++at;
    // Guards the access to the following byte, and also fails if the loop found no difference.
    ASSERT_LT(at + 1, bytes.size());
    EXPECT_EQ(bytes[at + 1], 0);
    // Turns padding into a stored flag, which the plain reader must accept.
    bytes[at + 1] = 1;
    PlayerSettings& baked = Make();
    InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{baked});
    EXPECT_TRUE(baked.mobileMTRenderingBaked);
}

TEST_F(PlayerSettingsTest, TypeTreeLeavesOutTheBakedFlag)
{
    PlayerSettings& s = MakeReset();
    TypeTree tree;
    BuildTypeTreeForObject(s, tree, 0);
    EXPECT_STREQ(tree.Root().GetName(), "Base");
    EXPECT_STREQ(tree.Root().GetType(), "PlayerSettings");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 15);
    std::vector<std::string> fields;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        fields.push_back(child.GetName());
    // The layout lists 104 fields of its own and the splash screen adds 17. Leaving out
    // mobileMTRenderingBaked gives 120.
    EXPECT_EQ(fields.size(), 104u + 17u - 1u);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), "mobileMTRenderingBaked"), 0);
    EXPECT_EQ(fields.front(), "productGUID");
    EXPECT_EQ(fields.back(), "disableOldInputManagerSupport");
    const auto position = [&](const char* name)
    { return std::find(fields.begin(), fields.end(), name) - fields.begin(); };
    // This check and the next pin both ends of the splash screen block, which lies flat between
    // cursorHotspot and m_HolographicTrackingLossScreen.
    EXPECT_EQ(position("m_SplashScreenBackgroundColor"), position("cursorHotspot") + 1);
    EXPECT_EQ(position("m_HolographicTrackingLossScreen"), position("m_VirtualRealitySplashScreen") + 1);
    // With the baked flag absent, the stack trace list follows m_MTRendering directly in the tree.
    EXPECT_EQ(position("m_StackTraceTypes"), position("m_MTRendering") + 1);
    EXPECT_EQ(position("Force IOS Speakers When Recording"), position("Prepare IOS For Recording") + 1);
    const std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    EXPECT_NE(described.find(" cursorHotspot:Vector2f:8:200000\n"), std::string::npos);
    EXPECT_NE(described.find(" productGUID:GUID:16\n  data[0]:unsigned int:4\n"), std::string::npos);
    EXPECT_NE(described.find(" vrSettings:VRSettings:"), std::string::npos);
    EXPECT_NE(described.find("  cardboard:Google:"), std::string::npos);
    EXPECT_NE(described.find("  none:DeviceNone:0"), std::string::npos);
}

// Fixes the size of the nested block, since a change there would move the fields after vrSettings
// in the stream.
TEST_F(PlayerSettingsTest, VRSettingsTakeFortyBytes)
{
    VRSettings vr;
    EXPECT_EQ(InMemoryTransfer::WriteStream(vr).size(), 40u);
}

TEST_F(PlayerSettingsTest, CheckedReadTakesFormerKeysTheBakedFlagAndKeepsWhatIsAbsent)
{
    // Both cases store the former default colour. Version 12 has it replaced by the present
    // default, while version 13 keeps it, so the boundary lies between them.
    const struct
    {
        int32_t storedVersion;
        ColorRGBAf expectedColor;
    } cases[] = {
        {12, SplashScreenSettings::kDefaultBackgroundColor},
        {13, SplashScreenSettings::kFormerDefaultBackgroundColor},
    };
    for (const auto& c : cases)
    {
        StoredSettings stored;
        stored.version = c.storedVersion;
        const TypeTree tree = InMemoryTransfer::BuildTree(stored);
        const Bytes bytes = InMemoryTransfer::WriteStream(stored);
        PlayerSettings& s = MakeReset();
        // StoredSettings has no such key, so the value must survive the read. The same holds for
        // defaultScreenWidth, which keeps its 1024 from Reset.
        s.cloudProjectId = "kept";
        InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{s});
        EXPECT_TRUE(s.mobileMTRenderingBaked);
        EXPECT_FALSE(s.m_MTRendering);
        EXPECT_STREQ(s.bundleVersion.c_str(), "2.5");
        // A "UInt8" stored under the former key goes through the converter.
        EXPECT_EQ(s.m_StereoRenderingPath, 2);
        EXPECT_STREQ(s.cloudProjectId.c_str(), "kept");
        EXPECT_EQ(s.defaultScreenWidth, 1024);
        const ColorRGBAf& color = s.GetSplashScreenSettings().m_SplashScreenBackgroundColor;
        // Compares the raw bytes, so the colour has to match exactly and not just within a
        // tolerance.
        EXPECT_EQ(std::memcmp(&color, &c.expectedColor, sizeof(color)), 0) << c.storedVersion;
    }
}

// Numbers the references 1 to 8 in layout order, so the recorded list is a plain count if the
// order holds. Swapping two reference fields in the layout would swap two numbers here.
TEST_F(PlayerSettingsTest, RemappingVisitsTheReferencesInOrder)
{
    PlayerSettings& s = MakeReset();
    s.defaultCursor = 1;
    s.GetSplashScreenSettings().m_SplashScreenLogos.push_back({2, 2.0f});
    s.GetSplashScreenSettings().m_SplashScreenBackgroundLandscape = 3;
    s.GetSplashScreenSettings().m_SplashScreenBackgroundPortrait = 4;
    s.GetSplashScreenSettings().m_VirtualRealitySplashScreen = 5;
    s.m_HolographicTrackingLossScreen = 6;
    s.preloadedAssets.push_back(7);
    s.preloadedAssets.push_back(8);
    RecordingFunctor functor;
    ReferenceRemapTransfer remap(0, false, &functor);
    TransferObjectRoot(s, remap);
    EXPECT_EQ(functor.seen, (std::vector<InstanceID>{1, 2, 3, 4, 5, 6, 7, 8}));
}
} // namespace
