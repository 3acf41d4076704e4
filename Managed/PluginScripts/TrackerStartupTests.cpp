// The tracker's start-up: one tracker per process, the client id kept in the preferences, and the
// hits of a start in their order (session start, screen view, twenty device events on the first
// launch only), on the fake engine with the device's answers of a table.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/AnalyticsTrackerTestSupport.h"
#include "Managed/PluginScripts/HitBuilder.h"
#include "Managed/PluginScripts/PluginScriptsWebTestFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TrackerStartupTests
{
using namespace Managed;
using Lines = std::vector<std::string>;

// Preferences' integers.
struct Device
{
    // Keyed by the UTF-8 form of the preference name and written by SetInt alone, so a test can
    // tell that a value was stored as an integer, which the shared text store no longer shows.
    std::map<std::string, int32_t> ints;
    // Counts the calls of DefineLogCallback whatever flag they pass, so 1 means that a single
    // subscription reached the engine.
    int32_t logDefinitions = 0;
};
// The engine's calls are bound to plain functions that carry no state, so they reach the running
// test's Device through this pointer. SetInt and DefineLogCallback dereference it unchecked and
// may run just between SetUp and TearDown.
Device* g_Device = nullptr;

namespace Calls
{
using PluginScriptsWebTests::Calls::NewText;
TorvicString* Text(const char* text) { return NewText(text); }
// These five characters are the tail of the client id: eight letters plus "dev-1" give the 13
// characters checked below.
TorvicString* UniqueId() { return Text("dev-1"); }
TorvicString* DeviceName() { return Text("Pocket"); }
VorunEngine::DeviceType DeviceKind() { return VorunEngine::DeviceType::Handheld; }
// The negative identifier exercises the hit that has a label but no value; the vendor's 4098
// beside it exercises the ordinary one.
int32_t GraphicsId() { return -1; }
int32_t GraphicsVendorId() { return 4098; }
TorvicString* GraphicsName() { return Text("llvmpipe"); }
TorvicString* GraphicsVendor() { return Text("Mesa"); }
TorvicString* GraphicsVersion() { return Text("OpenGL ES 3.2"); }
int32_t ShaderLevel() { return 35; }
int32_t GraphicsMemory() { return 512; }
int32_t SystemMemory() { return 2048; }
TorvicString* ProcessorType() { return Text("ARM64"); }
int32_t ProcessorCount() { return 6; }
bool Yes() { return true; }
bool No() { return false; }
VorunEngine::SystemLanguage Language() { return VorunEngine::SystemLanguage::French; }
// Deliberately a different size from the 750x1334 screen of SetUp, so that a screen view which
// swapped resolution and viewport would fail the comparison.
void Display(VorunEngine::Resolution* display) { *display = {1125, 2436, 60}; }
bool SetInt(TorvicString* key, int32_t value)
{
    // The integer goes to both stores: ints for the tests' checks, and prefs as text, so 1 is kept
    // there as "1". The prefs of the platform outlive NewProcess, which is how a second launch
    // sees it.
    g_Device->ints[TorvicStringToUtf8(key)] = value;
    // One store for both kinds, as the player's preferences are.
    PluginScriptsWebTests::g_Platform->prefs[TorvicStringToUtf8(key)] = std::to_string(value);
    return true;
}
// Among the fake engine's objects, by the names it keeps (the program's one binding of the naming
// call is the fake engine's).
VorunEngine::GameObject* Find(TorvicString* name)
{
    // The first match in list order wins. A null m_CachedPtr marks a destroyed object, which is
    // passed over even if it still carries the name.
    for (const TweenTests::FakeObject* object : TweenTests::g_Engine->objects)
        if (object->name == TorvicStringToUtf8(name) && object->gameObject->m_CachedPtr != nullptr)
            return object->gameObject;
    return nullptr;
}
// The flag is ignored: defining and undefining would both raise the count.
void DefineLogCallback(bool) { ++g_Device->logDefinitions; }
} // namespace Calls

// Each test gets a fresh fixture object and so an empty Device. SetUp binds the table of answers
// and ends in the state of a new process; a test may call NewProcess again to act out another
// launch.
class TrackerStartupTest : public PluginScriptsWebTests::PluginScriptsWebTest
{
  protected:
    void SetUp() override
    {
        // The base goes first, as the lines below build on the platform it prepares.
        PluginScriptsWebTest::SetUp();
        g_Device = &m_Device;
        m_Platform.screenWidth = 750;
        m_Platform.screenHeight = 1334;
        // Each entry pairs the full managed signature, with its parameter types and "&" for a
        // by-reference one, with a function. The cast to a plain pointer drops the function's
        // type, so the compiler cannot notice a wrong return or parameter type here.
        const std::pair<const char*, const void*> calls[] = {
            {"VorunEngine.SystemInfo::GetDeviceUniqueIdentifier()", reinterpret_cast<const void*>(&Calls::UniqueId)},
            {"VorunEngine.SystemInfo::GetDeviceName()", reinterpret_cast<const void*>(&Calls::DeviceName)},
            {"VorunEngine.SystemInfo::GetDeviceType()", reinterpret_cast<const void*>(&Calls::DeviceKind)},
            {"VorunEngine.SystemInfo::GetGraphicsDeviceID()", reinterpret_cast<const void*>(&Calls::GraphicsId)},
            {"VorunEngine.SystemInfo::GetGraphicsDeviceVendorID()",
             reinterpret_cast<const void*>(&Calls::GraphicsVendorId)},
            {"VorunEngine.SystemInfo::GetGraphicsDeviceName()", reinterpret_cast<const void*>(&Calls::GraphicsName)},
            {"VorunEngine.SystemInfo::GetGraphicsDeviceVendor()",
             reinterpret_cast<const void*>(&Calls::GraphicsVendor)},
            {"VorunEngine.SystemInfo::GetGraphicsDeviceVersion()",
             reinterpret_cast<const void*>(&Calls::GraphicsVersion)},
            {"VorunEngine.SystemInfo::GetGraphicsShaderLevel()", reinterpret_cast<const void*>(&Calls::ShaderLevel)},
            {"VorunEngine.SystemInfo::GetGraphicsMemorySize()", reinterpret_cast<const void*>(&Calls::GraphicsMemory)},
            {"VorunEngine.SystemInfo::GetPhysicalMemoryMB()", reinterpret_cast<const void*>(&Calls::SystemMemory)},
            {"VorunEngine.SystemInfo::GetProcessorType()", reinterpret_cast<const void*>(&Calls::ProcessorType)},
            {"VorunEngine.SystemInfo::GetProcessorCount()", reinterpret_cast<const void*>(&Calls::ProcessorCount)},
            {"VorunEngine.SystemInfo::SupportsAccelerometer()", reinterpret_cast<const void*>(&Calls::Yes)},
            {"VorunEngine.SystemInfo::SupportsLocationService()", reinterpret_cast<const void*>(&Calls::No)},
            {"VorunEngine.SystemInfo::SupportsVibration()", reinterpret_cast<const void*>(&Calls::Yes)},
            {"VorunEngine.SystemInfo::SupportsImageEffects()", reinterpret_cast<const void*>(&Calls::Yes)},
            {"VorunEngine.SystemInfo::SupportsShadows()", reinterpret_cast<const void*>(&Calls::No)},
            {"VorunEngine.Application::get_systemLanguage()", reinterpret_cast<const void*>(&Calls::Language)},
            {"VorunEngine.Application::SetLogCallbackDefined(System.Boolean)",
             reinterpret_cast<const void*>(&Calls::DefineLogCallback)},
            {"VorunEngine.Screen::get_currentResolution_Injected(VorunEngine.Resolution&)",
             reinterpret_cast<const void*>(&Calls::Display)},
            {"VorunEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)",
             reinterpret_cast<const void*>(&Calls::SetInt)},
            {"VorunEngine.GameObject::Find(System.String)", reinterpret_cast<const void*>(&Calls::Find)},
        };
        for (const auto& [name, function] : calls)
            torvic_add_internal_call(name, function);
        // Last, so that whatever the tracker's statics and settings ask of the engine meets the
        // bindings above.
        NewProcess();
    }
    void TearDown() override
    {
        // These two handlers are statics and outlive the fixture, so they are dropped before the
        // next test could raise them into a finished one.
        VorunEngine::Application::logMessageHandler = nullptr;
        VorunEngine::SceneManagement::SceneManager::s_SceneLoaded = nullptr;
        PluginScriptsWebTest::TearDown();
        // Cleared after the base's teardown, so that a preference or log call made during it still
        // has a Device to write to.
        g_Device = nullptr;
    }
    // The tracker's statics as a new process has them; preferences and sent hits stay.
    void NewProcess()
    {
        ResetAnalyticsTrackerStatics();
        AnalyticsTracker::InitializeStatics();
        // Set at each simulated start, so the first and the second launch run under the same
        // setting.
        AnalyticsTrackerSettings::get_Instance()->queueFailedHits = false;
        // A subscription left from the earlier launch would keep the old tracker listening, and
        // the handler counts would no longer start from none.
        VorunEngine::Application::logMessageHandler = nullptr;
        VorunEngine::SceneManagement::SceneManager::s_SceneLoaded = nullptr;
    }
    // The posted hits from the kind on, without the cache buster.
    Lines Hits(size_t from = 0) const
    {
        // An index equal to the number of sent hits gives an empty list, so a count taken earlier
        // with Sent() selects just what was posted since.
        Lines hits;
        const auto& sent = RemoteLog().sent;
        for (size_t i = from; i < sent.size(); ++i)
        {
            const std::string& body = sent[i].body;
            // A body "v=1&kind=event&label=x&nocache=9" yields "&kind=event&label=x". The search
            // for the cache buster runs from the end because it follows the hit's own fields. A
            // body without "&kind=" makes substr throw, which fails the test.
            const size_t kind = body.find("&kind=");
            hits.push_back(body.substr(kind, body.rfind("&nocache=") - kind));
        }
        return hits;
    }
    std::string PrefixOf(size_t index) const
    {
        // Everything before the kind is what hits have in common, so equal prefixes across two
        // launches mean that the same identity was sent. An index past the last hit throws from
        // at().
        const std::string& body = RemoteLog().sent.at(index).body;
        return body.substr(0, body.find("&kind="));
    }

    Device m_Device;
};

// Two launches over one set of preferences: 22 hits in the first (two plus twenty), two in the
// second.
TEST_F(TrackerStartupTest, TheFirstLaunchSendsSessionStartScreenViewAndTwentyDeviceEventsTheNextTwo)
{
    AnalyticsTracker::EnsureInstance();
    ASSERT_NE(AnalyticsTracker::instance, nullptr);
    const std::string event = "&kind=event&category=Device&action=";
    // The vectors compare element by element, so the order is checked as well as the content.
    // Spaces arrive as "+" and the comma as "%2c". Memory sizes carry the unit in the label alone
    // (512+MB, value 512), and booleans add 1 or 0, so a zero value is sent while -1 is not.
    const Lines first = {
        "&kind=sessionstart&session=start&language=French&resolution=750x1334",
        "&kind=screenview&resolution=1125x2436&viewport=750x1334&language=French&screen=Scene+Level",
        event + "Model&label=iPhone10%2c3",
        event + "Name&label=Pocket",
        event + "Type&label=Handheld",
        // An identifier of -1 is sent without a value, as "no value" is.
        event + "GraphicsDeviceId&label=-1",
        event + "GraphicsVendorId&label=4098&value=4098",
        event + "GraphicsDeviceName&label=llvmpipe",
        event + "GraphicsVendor&label=Mesa",
        event + "GraphicsVersion&label=OpenGL+ES+3.2",
        event + "ShaderLevel&label=35&value=35",
        event + "GraphicsMemory&label=512+MB&value=512",
        event + "SystemMemory&label=2048+MB&value=2048",
        event + "Language&label=French",
        event + "OperatingSystem&label=iOS+11.2",
        event + "ProcessorType&label=ARM64",
        event + "ProcessorCount&label=6&value=6",
        event + "Accelerometer&label=true&value=1",
        event + "LocationService&label=false&value=0",
        event + "Vibration&label=true&value=1",
        event + "ImageEffects&label=true&value=1",
        event + "Shadows&label=false&value=0",
    };
    EXPECT_EQ(Hits(), first);
    const std::string clientId = Utf8(AnalyticsTracker::get_ClientId());
    // This stored flag is what keeps the twenty device events out of the second launch.
    EXPECT_EQ(m_Device.ints.at("TrackerDeviceInfoSent"), 1);
    EXPECT_EQ(m_Engine.byGameObject.at(AnalyticsTracker::instance->get_gameObject())->name, "AnalyticsTracker");
    ASSERT_EQ(m_Platform.keptAcrossScenes.size(), 1u);

    // A second launch on the same preferences: the same client, two hits.
    const size_t before = Sent();
    // Destroyed while instance still points at it, before the statics are reset; a live object of
    // the tracker's name could otherwise be found by the next start.
    VorunEngine::Object::DestroyImmediate(AnalyticsTracker::instance->get_gameObject());
    NewProcess();
    AnalyticsTracker::EnsureInstance();
    EXPECT_EQ(Hits(before), (Lines{first[0], first[1]}));
    EXPECT_EQ(Utf8(AnalyticsTracker::get_ClientId()), clientId);
    // The text in front of the kind is equal too, so the stored id reached the hits and not just
    // the getter.
    EXPECT_EQ(PrefixOf(before), PrefixOf(0));
}

TEST_F(TrackerStartupTest, TheClientIdIsEightCapitalLettersAndTheDeviceIdStoredOnce)
{
    // The letters are random, so three ids are drawn; clearing the preferences at the end of each
    // pass forces a new draw.
    for (int run = 0; run < 3; ++run)
    {
        AnalyticsTracker::LoadClientId();
        const std::string id = Utf8(AnalyticsTracker::get_ClientId());
        // An assertion that stops the test, because substr(8) would throw on an id shorter than
        // eight characters.
        ASSERT_EQ(id.size(), 13u);
        EXPECT_EQ(id.substr(8), "dev-1");
        for (const char c : id.substr(0, 8))
            EXPECT_TRUE(c >= 'A' && c <= 'Z') << id;
        EXPECT_EQ(m_Platform.prefs.at("TrackerClientId"), id);
        // Stored, it is read back unchanged.
        AnalyticsTracker::clientId = nullptr;
        // With the static emptied, the preferences are the source left. A fresh draw of eight
        // letters would match by chance about once in 26^8, some 209 billion.
        AnalyticsTracker::LoadClientId();
        EXPECT_EQ(Utf8(AnalyticsTracker::get_ClientId()), id);
        m_Platform.prefs.clear();
    }
    // Many letters cover the alphabet's both ends and nothing outside it.
    const std::string letters = Utf8(AnalyticsTracker::RandomLetters(2000));
    // With even odds, 2000 draws miss a given letter with a chance near 10^-34, so a failure
    // points to a wrong range bound, not to bad luck.
    EXPECT_NE(letters.find('A'), std::string::npos);
    EXPECT_NE(letters.find('Z'), std::string::npos);
    EXPECT_EQ(letters.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

TEST_F(TrackerStartupTest, ASecondTrackerRemovesItsObjectAndTheFirstSubscribesItsHandlersOnce)
{
    AnalyticsTracker::EnsureInstance();
    AnalyticsTracker* first = AnalyticsTracker::instance;
    // The count before the second tracker appears, used both to show that it posts nothing and to
    // cut the earlier hits off at the end.
    const size_t hits = Sent();
    // A later scene brings a tracker of its own.
    TweenTests::FakeObject& other = TweenTests::MakeObject();
    auto* second = other.gameObject->AddComponent<AnalyticsTracker>();
    EXPECT_EQ(AnalyticsTracker::instance, first);
    EXPECT_EQ(Sent(), hits);
    // The managed object can still be read after its removal; the null m_CachedPtr shows that the
    // component and its game object are gone.
    EXPECT_EQ(second->m_CachedPtr, nullptr);
    EXPECT_EQ(other.gameObject->m_CachedPtr, nullptr);
    EXPECT_EQ(m_Device.logDefinitions, 1);
    // Must stop the test on null, since the next line dereferences the delegate.
    ASSERT_NE(VorunEngine::SceneManagement::SceneManager::s_SceneLoaded, nullptr);
    EXPECT_EQ(TorvicArrayLength(VorunEngine::SceneManagement::SceneManager::s_SceneLoaded->GetInvocationList()), 1);

    // A logged error and a scene of a new name reach the tracker through its subscriptions.
    VorunEngine::Application::CallLogCallback(Text("bad"), Text(""), VorunEngine::LogType::Error, true);
    // Changed after the error was logged and before the scene event, so the exception still names
    // Level and the screen view names Shop.
    m_Platform.sceneName = "Shop";
    VorunEngine::SceneManagement::SceneManager::Internal_SceneLoaded(
        {1}, VorunEngine::SceneManagement::LoadSceneMode::Single);
    // One hit for each event shows single handlers. A later screen view carries just the screen,
    // without the resolution, viewport and language of the first one.
    EXPECT_EQ(Hits(hits), (Lines{"&kind=exception&description=bad&screen=Level&title=&fatal=0",
                                 "&kind=screenview&screen=Scene+Shop"}));
}

TEST_F(TrackerStartupTest, TheBuilderIsMadeOnFirstUseAndTheSwitchesLeaveTheirHitsOut)
{
    // The switches are set before the first use of the tracker, because the start itself consults
    // them.
    AnalyticsTrackerSettings* settings = AnalyticsTrackerSettings::get_Instance();
    settings->trackScreens = false;
    settings->sendDeviceInfo = false;
    settings->trackExceptions = false;
    settings->announceDebugLog = true;
    // An object of the tracker's name is found and given the tracker.
    TweenTests::FakeObject& named = TweenTests::MakeObject();
    // The object is named before the builder is asked for, so that Find returns it and the tracker
    // is added there.
    named.name = "AnalyticsTracker";
    ASSERT_NE(AnalyticsTracker::get_Builder(), nullptr);
    EXPECT_EQ(named.components.size(), 1u);
    // With screens, device information and exceptions switched off, the session start remains as
    // the one hit of the start.
    EXPECT_EQ(Hits(), (Lines{"&kind=sessionstart&session=start&language=French&resolution=750x1334"}));
    EXPECT_EQ(m_Device.logDefinitions, 0);
    EXPECT_EQ(m_Device.ints.count("TrackerDeviceInfoSent"), 0u);
    EXPECT_EQ(Utf8(AnalyticsTracker::lastScreen), "");

    AnalyticsTracker::SetPropertyId(Text("UA-7"));
    AnalyticsTracker::get_Builder()->TrackScreenView(Text("Menu"));
    // The separators on both sides make the match exact: "UA-70" would not pass.
    EXPECT_NE(RemoteLog().sent.back().body.find("&property=UA-7&"), std::string::npos);
    AnalyticsTracker::SaveIds();
    // SaveIds stores the flag itself; the same key was absent after the start above.
    EXPECT_EQ(m_Device.ints.at("TrackerDeviceInfoSent"), 1);
}
} // namespace TrackerStartupTests
