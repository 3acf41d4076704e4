// The tracker's start-up: the one tracker, the client id, the builder, and the hits of a start
// (the process's session start, the initial screen view and, once per installation, the device's
// information), then the log and scene-load subscriptions.
#include "Managed/EngineApi/core/CoreModuleApplication.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModulePlayerPrefs.h"
#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/EngineApi/core/CoreModuleSystemInfo.h"
#include "Managed/PluginScripts/AnalyticsTracker.h"
#include "Managed/PluginScripts/AnalyticsTrackerSettings.h"
#include "Managed/PluginScripts/PluginScriptsObjects.h"
#include "Managed/PluginScripts/TrackerDebugLog.h"

#include <cmath>
#include <string>

namespace Managed
{
namespace
{
// Awake gives this name to whatever object carries the tracker, and EnsureInstance looks for it,
// so the two must use the same text.
constexpr char kObjectName[] = "AnalyticsTracker";
// These keys name values that outlive the process. Changing the first would give existing
// installations a new client id, changing the second would send their device events again.
constexpr char kClientIdKey[] = "TrackerClientId";
constexpr char kDeviceInfoKey[] = "TrackerDeviceInfoSent";
constexpr int32_t kClientLetters = 8;
constexpr char kDeviceCategory[] = "Device";
constexpr char kMemoryUnit[] = " MB";
// The JSON codec's keywords.
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

TorvicString* Decimal(int32_t value) { return ScriptText(std::to_string(value)); }

void SendDeviceEvent(HitBuilder* hits, const char* action, TorvicString* label, int32_t value)
{
    hits->TrackEvent(ScriptText(kDeviceCategory), ScriptText(action), label, value, false);
}
// The number serves as both label and value: 8 processors give the label "8" and the value 8.
void SendDeviceEvent(HitBuilder* hits, const char* action, int32_t number)
{
    SendDeviceEvent(hits, action, Decimal(number), number);
}
// Flags need this overload; without it a bool would convert to an integer and be labelled "1"
// instead of "true".
void SendDeviceEvent(HitBuilder* hits, const char* action, bool flag)
{
    SendDeviceEvent(hits, action, ScriptText(flag ? kTrue : kFalse), flag ? 1 : 0);
}
} // namespace

void AnalyticsTracker::InitializeStatics()
{
    instance = nullptr;
    builder = nullptr;
    lastScreen = ScriptText("");
    handlingLog = false;
    clientId = nullptr;
    sessionStarted = false;
    const int64_t ticks = System::DateTime::get_Now().get_Ticks();
    // Keeps the low 32 bits of the ticks as the seed; 4294967301 ticks would give 5. Going through
    // unsigned types makes the cut a plain wrap-around.
    random = System::Random::New(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks))));
    sceneLoadedHandler = nullptr;
}

// The order matters: the client id is needed to construct the builder, the builder to send the
// hits, and the subscriptions come last, so errors logged during the start's own hits do not reach
// HandleLog through this tracker's subscription.
void AnalyticsTracker::Awake()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    // The engine's comparison treats a destroyed tracker as null, so a new one can take over after
    // the first is gone.
    if (VorunEngine::Object::op_Inequality(instance, nullptr))
    {
        // The whole game object goes, with any other components on it. Returning here leaves the
        // first tracker's builder and subscriptions as they are.
        VorunEngine::Object::DestroyImmediate(get_gameObject());
        return;
    }
    instance = this;
    VorunEngine::GameObject* owner = get_gameObject();
    VorunEngine::Object::DontDestroyOnLoad(owner);
    owner->set_name(ScriptText(kObjectName));
    LoadClientId();
    auto* made = NewScriptObject<HitBuilder>();
    made->Construct(clientId);
    // Published after Construct, so get_Builder does not hand out a half-made builder, and before
    // the hits below, which fetch it through get_Builder and would otherwise look for a tracker
    // again.
    builder = made;
    // The flag is static and outlives the component: a replacement tracker in the same process
    // sends a screen view but no second session start.
    if (!sessionStarted)
    {
        builder->Begin(HitKind::SessionStart);
        builder->StartSessionFragment();
        builder->SetLanguage(ScriptEnumName(VorunEngine::Application::get_systemLanguage()));
        builder->SetScreenResolution(VorunEngine::Screen::get_width(), VorunEngine::Screen::get_height());
        builder->Send();
        sessionStarted = true;
    }
    SendInitialScreenView();
    SendDeviceInfo();
    AnalyticsTrackerSettings* settings = AnalyticsTrackerSettings::get_Instance();
    // Read once for the subscription and again in HandleLog for each entry. Turning the setting
    // off later therefore stops the hits, but turning it on after this point does not subscribe
    // the handler.
    if (settings->trackExceptions)
    {
        auto* handler = NewScriptObject<VorunEngine::Application::LogMessageHandler>();
        handler->method = TorvicMethodOf<&AnalyticsTracker::HandleLog>();
        VorunEngine::Application::add_messageLogged(handler);
    }
    if (settings->announceDebugLog)
        TrackerDebugLog::Announce();
    if (sceneLoadedHandler == nullptr)
    {
        // OnSceneLoaded is static, so the handler is tied to no particular tracker and one object
        // can serve them all.
        sceneLoadedHandler = NewScriptObject<VorunEngine::SceneManagement::SceneLoadedCallback>();
        sceneLoadedHandler->method = TorvicMethodOf<&AnalyticsTracker::OnSceneLoaded>();
    }
    VorunEngine::SceneManagement::SceneManager::add_sceneLoaded(sceneLoadedHandler);
}

void AnalyticsTracker::EnsureInstance()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    // Overwrites the cached pointer with what the search finds, so a stale one is dropped. When
    // nothing is found, it stays null until Awake sets it.
    instance = VorunEngine::Object::FindFirstObjectOfType<AnalyticsTracker>();
    if (instance != nullptr)
        return;
    TorvicString* name = ScriptText(kObjectName);
    VorunEngine::GameObject* owner = VorunEngine::GameObject::Find(name);
    // An object that already has the name is reused, which avoids a second one beside it.
    if (owner == nullptr)
    {
        owner = NewScriptObject<VorunEngine::GameObject>();
        owner->Construct(name);
    }
    owner->AddComponent<AnalyticsTracker>();
}

// Tests the builder, not the tracker, so the object search runs only while there is no builder.
HitBuilder* AnalyticsTracker::get_Builder()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    if (builder == nullptr)
        EnsureInstance();
    return builder;
}

// Unlike get_Builder this looks for a tracker on every call. A builder still missing afterwards is
// raised as a managed null reference, which managed callers can catch.
void AnalyticsTracker::SetPropertyId(TorvicString* value)
{
    EnsureInstance();
    if (builder == nullptr)
        TorvicRaiseNullReference();
    builder->SetPropertyId(value);
}

// Also marks the device information as sent, without sending it, so a later SendDeviceInfo on this
// installation does nothing.
void AnalyticsTracker::SaveIds()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    VorunEngine::PlayerPrefs::SetString(ScriptText(kClientIdKey), clientId);
    VorunEngine::PlayerPrefs::SetInt(ScriptText(kDeviceInfoKey), 1);
}

void AnalyticsTracker::LoadClientId()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    TorvicString* key = ScriptText(kClientIdKey);
    // A stored id wins whatever its content; the identifier is not compared with the device again.
    if (VorunEngine::PlayerPrefs::HasKey(key))
    {
        clientId = VorunEngine::PlayerPrefs::GetString(key);
        return;
    }
    // Letters "ABCDEFGH" and a device identifier "x1" give "ABCDEFGHx1"; a null identifier leaves
    // just the letters.
    TorvicString* device = VorunEngine::SystemInfo::get_deviceUniqueIdentifier();
    clientId = ScriptText(TorvicStringToUtf8(RandomLetters(kClientLetters)) +
                          (device != nullptr ? TorvicStringToUtf8(device) : std::string()));
    VorunEngine::PlayerPrefs::SetString(key, clientId);
}

// Needs the random source that InitializeStatics makes. A count of zero or less gives empty text.
TorvicString* AnalyticsTracker::RandomLetters(int32_t count)
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    std::string letters;
    for (int32_t i = 0; i < count; ++i)
    {
        // d in [0, 1) keeps the code within 'A' to 'Z'.
        const double code = std::floor(random->NextDouble() * 26.0 + 65.0);
        // The value is already whole after floor, so rounding leaves it unchanged. A draw of 0
        // gives 65, 'A'; 0.5 gives 78, 'N'; 0.999 gives 90, 'Z'.
        letters.push_back(static_cast<char>(static_cast<int32_t>(std::nearbyint(code))));
    }
    return ScriptText(letters);
}

void AnalyticsTracker::SendInitialScreenView()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    if (!AnalyticsTrackerSettings::get_Instance()->trackScreens)
        return;
    TorvicString* scene = VorunEngine::SceneManagement::SceneManager::GetActiveScene().get_name();
    // Recorded before the hit so that a scene-load event for this same scene finds an equal name
    // in TrackSceneChange and sends no second view. Null is replaced by empty text.
    lastScreen = scene != nullptr ? scene : ScriptText("");
    HitBuilder* hits = get_Builder();
    hits->Begin(HitKind::ScreenView);
    VorunEngine::Resolution display = VorunEngine::Screen::get_currentResolution();
    // The display's size and the window's size are sent apart: a 1280 by 720 window on a 1920 by
    // 1080 display reports both.
    hits->SetScreenResolution(display.get_width(), display.get_height());
    hits->SetViewportSize(VorunEngine::Screen::get_width(), VorunEngine::Screen::get_height());
    hits->SetLanguage(ScriptEnumName(VorunEngine::Application::get_systemLanguage()));
    hits->SetScreenName(AutomaticScreenName(lastScreen));
    hits->Send();
}

void AnalyticsTracker::SendDeviceInfo()
{
    torvic_class_init(TorvicClassOf<AnalyticsTracker>());
    TorvicString* key = ScriptText(kDeviceInfoKey);
    // With the setting off, this returns before the key is written, so the events can still go out
    // once if it is turned on later.
    if (!AnalyticsTrackerSettings::get_Instance()->sendDeviceInfo || VorunEngine::PlayerPrefs::HasKey(key))
        return;
    // Written first: a start cut short does not send the events again.
    VorunEngine::PlayerPrefs::SetInt(key, 1);
    using VorunEngine::SystemInfo;
    HitBuilder* hits = get_Builder();
    // Events whose label is plain text pass -1 as their value; counts, ids and flags go through
    // the overloads that derive the label from the value.
    SendDeviceEvent(hits, "Model", SystemInfo::get_deviceModel(), -1);
    SendDeviceEvent(hits, "Name", SystemInfo::get_deviceName(), -1);
    SendDeviceEvent(hits, "Type", ScriptEnumName(SystemInfo::get_deviceType()), -1);
    SendDeviceEvent(hits, "GraphicsDeviceId", SystemInfo::get_graphicsDeviceID());
    SendDeviceEvent(hits, "GraphicsVendorId", SystemInfo::get_graphicsDeviceVendorID());
    SendDeviceEvent(hits, "GraphicsDeviceName", SystemInfo::get_graphicsDeviceName(), -1);
    SendDeviceEvent(hits, "GraphicsVendor", SystemInfo::get_graphicsDeviceVendor(), -1);
    SendDeviceEvent(hits, "GraphicsVersion", SystemInfo::get_graphicsDeviceVersion(), -1);
    SendDeviceEvent(hits, "ShaderLevel", SystemInfo::get_graphicsShaderLevel());
    const int32_t graphicsMemory = SystemInfo::get_graphicsMemorySize();
    // The label carries the unit and the value stays numeric: 4096 gives "4096 MB" and 4096.
    SendDeviceEvent(hits, "GraphicsMemory", ScriptText(std::to_string(graphicsMemory) + kMemoryUnit), graphicsMemory);
    const int32_t systemMemory = SystemInfo::get_systemMemorySize();
    SendDeviceEvent(hits, "SystemMemory", ScriptText(std::to_string(systemMemory) + kMemoryUnit), systemMemory);
    SendDeviceEvent(hits, "Language", ScriptEnumName(VorunEngine::Application::get_systemLanguage()), -1);
    SendDeviceEvent(hits, "OperatingSystem", SystemInfo::get_operatingSystem(), -1);
    SendDeviceEvent(hits, "ProcessorType", SystemInfo::get_processorType(), -1);
    SendDeviceEvent(hits, "ProcessorCount", SystemInfo::get_processorCount());
    SendDeviceEvent(hits, "Accelerometer", SystemInfo::get_supportsAccelerometer());
    SendDeviceEvent(hits, "LocationService", SystemInfo::get_supportsLocationService());
    SendDeviceEvent(hits, "Vibration", SystemInfo::get_supportsVibration());
    SendDeviceEvent(hits, "ImageEffects", SystemInfo::get_supportsImageEffects());
    SendDeviceEvent(hits, "Shadows", SystemInfo::get_supportsShadows());
}

// The arguments go unused because TrackSceneChange reads the active scene. A scene loaded beside
// the active one, leaving it active, therefore sends no hit when that name is already recorded.
void AnalyticsTracker::OnSceneLoaded(VorunEngine::SceneManagement::Scene, VorunEngine::SceneManagement::LoadSceneMode)
{
    TrackSceneChange();
}
} // namespace Managed
