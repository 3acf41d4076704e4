/*
 * Fills the player settings with defaults, brings out-of-range values back into range and hands
 * the loaded ones to process-wide state: the stack-trace kinds, the active colour space and the
 * default cursor. OnCreatedOrLoaded does the handing over once the fields have their values. The
 * cursor also needs a graphics device, so it has a second route through ApplyDefaultCursor, which
 * finds the settings by their context slot. The same slot decides in CleanupOnMainThread whether
 * the colour space is withdrawn.
 */
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Input/DefaultCursor.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// The first callback runs at class initialisation and the second at graphics initialisation. Both
// are static, since no settings object need exist at either time.
IMPLEMENT_OBJECT_CLASS_FULL(PlayerSettings, GlobalGameManager, "PlayerSettings", "", "Core", PlayerSettings::kClassID,
                            kClassFlagsNone,
                            (TypeCallbacks{&PlayerSettings::RegisterRenamedFields, &PlayerSettings::ApplyDefaultCursor,
                                           nullptr}))

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_SplashScreen(this)
{
}

void PlayerSettings::CleanupOnMainThread()
{
    // Only the object in the context slot may withdraw the colour space; destroying another
    // PlayerSettings must not disturb the one in use. The slot therefore has to be still filled
    // when this runs.
    if (GetPlayerSettingsPtr() == this)
        SetActiveColorSpace(kUninitializedColorSpace);
    GlobalGameManager::CleanupOnMainThread();
}

// The defaults here are not the member initialisers of the header: defaultScreenWidth is 0 after
// construction and 1024 after Reset. Identity fields such as productName, companyName and
// productGUID are not touched and keep their values.
void PlayerSettings::Reset()
{
    GlobalGameManager::Reset();
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    mobileMTRenderingBaked = false;
    m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, kStackTraceLogScriptOnly);
    m_SplashScreen.Reset();

    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    AndroidFilterTouchesWhenObscured = false;
    AndroidEnableSustainedPerformanceMode = false;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    m_HolographicTrackingLossScreen = kInstanceIDNone;
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    preserveFramebufferAlpha = false;
    disableDepthAndStencilBuffers = false;
    androidBlitType = 0;
    defaultIsNativeResolution = true;
    macRetinaSupport = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    forceIOSSpeakersWhenRecording = false;
    deferSystemGesturesMode = 0;
    hideHomeButton = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = true;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    fullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    metalFramebufferOnly = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = 0;
    xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    xboxOnePresentImmediateThreshold = 0;
    switchQueueCommandMemory = 0;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    // Assigning a fresh struct brings back its member initialisers, here every ratio offered.
    m_SupportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    metroInputSource = 0;
    wsaTransparentSwapchain = false;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = false;
    // As above, the device options return to their own initialisers, which are not all zero: the
    // HoloLens depthFormat is 1, for example.
    vrSettings = VRSettings();
    protectGraphicsMemory = false;
    useHDRDisplay = false;
    targetPixelDensity = 0;
    resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    cloudEnabled = false;
    enableNativePlatformBackendsForNewInputSystem = false;
    disableOldInputManagerSupport = false;

    m_ColorGamuts.clear_dealloc();
    // The list holds exactly one entry after Reset, so a search in order of preference has
    // something to find.
    m_ColorGamuts.push_back(0);
    defaultCursor = kInstanceIDNone;
    cursorHotspot = Vector2f(0.0f, 0.0f);
    preloadedAssets.clear();
}

void PlayerSettings::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Only 0 and 1 are valid: a stored 2 becomes 1 and a negative value becomes 0.
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
    // The 0 that Reset leaves becomes 30 here, while a stored 320 passes unchanged.
    targetPixelDensity = std::clamp(targetPixelDensity, 30, 1000);
    // Data may hold a list of another length; afterwards it has one entry for each of the six
    // kinds.
    if (m_StackTraceTypes.size() != kStackTraceTypeCount)
        m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, kStackTraceLogScriptOnly);
    // The field is unsigned, so an upper limit is enough: 250 becomes 100.
    xboxOnePresentImmediateThreshold = std::min(xboxOnePresentImmediateThreshold, 100u);
}

void PlayerSettings::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    // Without a graphics device the cursor is left for ApplyDefaultCursor, which runs at graphics
    // initialisation.
    if ((mode == 1 || mode == 2) && IsGfxDevice())
        ApplyDefaultCursorSetting();
    // A list that no consistency step repaired yet may be short; missing kinds stay as they are.
    const size_t count = std::min<size_t>(m_StackTraceTypes.size(), kLogTypeCount);
    // The position in the list is the log type and the value is its kind, so the order of the
    // entries matters.
    for (size_t type = 0; type < count; ++type)
        SetStackTraceLogType(static_cast<LogType>(type), static_cast<StackTraceLogType>(m_StackTraceTypes[type]));
    // Unlike the cursor, this depends on neither the mode nor a graphics device.
    SetActiveColorSpace(m_ActiveColorSpace);
}

void PlayerSettings::ApplyDefaultCursorSetting() const
{
    // With no cursor chosen the call below still happens, with a null texture.
    Object* texture = defaultCursor != kInstanceIDNone ? ResolvePPtr(defaultCursor) : nullptr;
    SetDefaultCursor(texture, cursorHotspot);
}

// Each call gives the class, the former key and the present one, so that data stored under
// "iPhoneBundleVersion" is read into bundleVersion. These are serialized keys rather than C++
// names, which is why one contains spaces. A former key must stay listed for as long as data using
// it has to load.
void PlayerSettings::RegisterRenamedFields()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "preloadShaders", "keepLoadedShadersAlive");
    RegisterRenamedField("PlayerSettings", "Override IPod Music", "muteOtherAudioSources");
    RegisterRenamedField("PlayerSettings", "singlePassStereoRendering", "m_StereoRenderingPath");
}

void PlayerSettings::ApplyDefaultCursor()
{
    // With no settings in the context slot yet, nothing happens; OnCreatedOrLoaded applies the
    // cursor when they are loaded later with the device present.
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursorSetting();
}

bool PlayerSettings::GetAutorotationAllowed(int32_t index) const
{
    switch (index)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    default: ErrorString("orientation out of range"); return false;
    }
}

// The slot must be filled before this is called. Code that may run earlier uses the pointer form
// and tests for null.
PlayerSettings& GetPlayerSettings() { return *GetPlayerSettingsPtr(); }

// The cast is unchecked and relies on this slot holding nothing but a PlayerSettings.
PlayerSettings* GetPlayerSettingsPtr() { return static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettings)); }
