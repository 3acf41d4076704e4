#pragma once
// The global manager (context slot 0) that holds the settings chosen for the built player:
// identity, screen and orientation rules, rendering options, audio-session options, the
// stack-trace kind of each log type, the splash screen, virtual-reality device options and the
// assets the settings keep referenced. The serialized form also carries the options of other
// target platforms, read and written back unchanged. Read from the global game managers file
// at start-up; main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Misc/PlayerSettings/SplashScreenSettings.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/GUID.h"

#include <cstdint>

// Aspect ratios offered; all true by default.
struct AspectRatios
{
    bool Others = true;
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("4:3", ratio4x3);
        transfer.Transfer("5:4", ratio5x4);
        transfer.Transfer("16:10", ratio16x10);
        transfer.Transfer("16:9", ratio16x9);
        transfer.Transfer("Others", Others);
        transfer.Align();
    }
};

// Virtual-reality device options; carried only. 40 bytes in the stream; the enclosing field
// aligns once more after it.
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        template <typename TransferFunction> void Transfer(TransferFunction&) {}
    };
    struct Cardboard
    {
        int32_t depthFormat = 0;
        bool enableTransitionView = false;

        static const char* GetTypeString() { return "Google"; }
        template <typename TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer("depthFormat", depthFormat);
            transfer.Align();
            transfer.Transfer("enableTransitionView", enableTransitionView);
        }
    };
    struct Daydream
    {
        int32_t depthFormat = 0;
        bool useSustainedPerformanceMode = false;
        bool enableVideoLayer = false;
        bool useProtectedVideoMemory = false;
        int32_t minimumSupportedHeadTracking = 0;
        int32_t maximumSupportedHeadTracking = 1;

        static const char* GetTypeString() { return "Google"; }
        template <typename TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer("depthFormat", depthFormat);
            transfer.Transfer("useSustainedPerformanceMode", useSustainedPerformanceMode);
            transfer.Transfer("enableVideoLayer", enableVideoLayer);
            transfer.Transfer("useProtectedVideoMemory", useProtectedVideoMemory);
            transfer.Align();
            transfer.Transfer("minimumSupportedHeadTracking", minimumSupportedHeadTracking);
            transfer.Transfer("maximumSupportedHeadTracking", maximumSupportedHeadTracking);
        }
    };
    struct HoloLens
    {
        int32_t depthFormat = 1;
        bool depthBufferSharingEnabled = false;

        static const char* GetTypeString() { return "HoloLens"; }
        template <typename TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer("depthFormat", depthFormat);
            transfer.Transfer("depthBufferSharingEnabled", depthBufferSharingEnabled);
        }
    };
    struct Oculus
    {
        bool sharedDepthBuffer = false;
        bool dashSupport = false;

        static const char* GetTypeString() { return "Oculus"; }
        template <typename TransferFunction> void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer("sharedDepthBuffer", sharedDepthBuffer);
            transfer.Transfer("dashSupport", dashSupport);
            transfer.Align();
        }
    };

    DeviceNone none;
    Cardboard cardboard;
    Daydream daydream;
    HoloLens hololens;
    bool enable360StereoCapture = false;
    Oculus oculus;

    static const char* GetTypeString() { return "VRSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer("none", none);
        transfer.Align();
        transfer.Transfer("cardboard", cardboard);
        transfer.Align();
        transfer.Transfer("daydream", daydream);
        transfer.Align();
        transfer.Transfer("hololens", hololens);
        transfer.Align();
        transfer.Transfer("enable360StereoCapture", enable360StereoCapture);
        transfer.Align();
        transfer.Transfer("oculus", oculus);
    }
};

class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings)
  public:
    static constexpr PersistentTypeID kClassID = 129;
    static constexpr int32_t kVersion = 15;
    static constexpr int32_t kStackTraceTypeCount = 6;

    PlayerSettings(MemLabelId label, ObjectCreationMode mode);
    ~PlayerSettings() override = default;
    DECLARE_TRANSFER_FIELDS();

    // Mode 1 or 2 with a graphics device applies the default cursor; every mode applies the
    // stack-trace kind of each log type to logging.
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // The settings in the context slot take the active colour space with them.
    void CleanupOnMainThread() override;

    // Class initialisation: the former keys of renamed fields.
    static void RegisterRenamedFields();
    // Graphics initialisation: the default cursor of the loaded settings, if any.
    static void ApplyDefaultCursor();

    // Index 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any other
    // index logs "orientation out of range" and answers false.
    bool GetAutorotationAllowed(int32_t index) const;
    int32_t GetActiveColorSpace() const { return m_ActiveColorSpace; }
    SplashScreenSettings& GetSplashScreenSettings() { return m_SplashScreen; }
    const SplashScreenSettings& GetSplashScreenSettings() const { return m_SplashScreen; }

    // The fields, named by their serialized keys.
    GUID productGUID;
    EngineString cloudProjectId;
    bool cloudEnabled = false;
    EngineString projectName;
    EngineString organizationId;
    EngineString companyName;
    EngineString productName;

    InstanceID m_HolographicTrackingLossScreen = kInstanceIDNone;
    // A texture.
    InstanceID defaultCursor = kInstanceIDNone;
    Vector2f cursorHotspot{0.0f, 0.0f};

    bool AndroidProfiler = false;
    // 4 rotates automatically within the allowed set.
    int32_t defaultScreenOrientation = 0;
    int32_t targetDevice = 0;
    bool AndroidFilterTouchesWhenObscured = false;
    bool AndroidEnableSustainedPerformanceMode = false;
    bool useOnDemandResources = false;
    // Samples per second; the accelerometer starts only above 0.
    int32_t accelerometerFrequency = 0;

    int32_t defaultScreenWidth = 0;
    int32_t defaultScreenHeight = 0;
    int32_t defaultScreenWidthWeb = 0;
    int32_t defaultScreenHeightWeb = 0;
    int32_t displayResolutionDialog = 0;

    AspectRatios m_SupportedAspectRatios;
    // 0, 1 or 2.
    int32_t m_StereoRenderingPath = 0;
    // 0 gamma, 1 linear.
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = false;
    // Read by the two reading kinds only; written as padding.
    bool mobileMTRenderingBaked = false;
    // The stack-trace kind of each log type.
    dynamic_array<int32_t> m_StackTraceTypes{MemLabelId(kMemDynamicArray)};

    int32_t androidShowActivityIndicatorOnLoading = 0;
    int32_t iosShowActivityIndicatorOnLoading = 0;
    int32_t tizenShowActivityIndicatorOnLoading = 0;
    int32_t androidBlitType = 0;
    // The shell pauses the player when the application resigns active only for 0 and 1.
    int32_t iosAppInBackgroundBehavior = 0;

    bool iosAllowHTTPDownload = false;
    bool allowedAutorotateToPortrait = false;
    bool allowedAutorotateToPortraitUpsideDown = false;
    bool allowedAutorotateToLandscapeRight = false;
    bool allowedAutorotateToLandscapeLeft = false;
    bool useOSAutorotation = false;
    bool use32BitDisplayBuffer = false;
    bool disableDepthAndStencilBuffers = false;
    bool preserveFramebufferAlpha = false;
    bool defaultIsNativeResolution = false;
    bool macRetinaSupport = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool muteOtherAudioSources = false;
    // Key "Prepare IOS For Recording".
    bool prepareIOSForRecording = false;
    // Key "Force IOS Speakers When Recording".
    bool forceIOSSpeakersWhenRecording = false;
    bool hideHomeButton = false;
    // Bit set of screen edges whose system gestures are deferred.
    int32_t deferSystemGesturesMode = 0;

    bool submitAnalytics = false;
    bool usePlayerLog = false;
    bool bakeCollisionMeshes = false;
    bool visibleInBackground = false;
    bool allowFullscreenSwitch = false;
    int32_t fullscreenMode = 0;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool gpuSkinning = false;
    bool graphicsJobs = false;
    int32_t graphicsJobMode = 0;

    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableFitness = false;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool metalFramebufferOnly = false;
    EngineString macAppStoreCategory;

    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = false;
    bool n3dsEnableVSync = false;
    int32_t xboxOneResolution = 0;
    int32_t xboxOneSResolution = 0;
    int32_t xboxOneXResolution = 0;
    int32_t xboxOneMonoLoggingLevel = 0;
    int32_t xboxOneLoggingLevel = 0;
    bool xboxOneDisableEsram = false;
    // At most 100 after CheckConsistency.
    uint32_t xboxOnePresentImmediateThreshold = 0;
    int32_t switchQueueCommandMemory = 0;
    int32_t videoMemoryForVertexBuffers = 0;
    int32_t psp2PowerMode = 0;
    bool psp2AcquireBGM = false;

    EngineString bundleVersion;
    // Reported as referenced by the remapping pass.
    dynamic_array<InstanceID> preloadedAssets{MemLabelId(kMemDynamicArray)};
    int32_t metroInputSource = 0;
    bool wsaTransparentSwapchain = false;
    bool m_HolographicPauseOnTrackingLoss = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool xboxOneEnable7thCore = false;

    VRSettings vrSettings;
    bool protectGraphicsMemory = false;
    bool useHDRDisplay = false;
    // In order of preference; the first that the device supports is used.
    dynamic_array<int32_t> m_ColorGamuts{MemLabelId(kMemDynamicArray)};
    bool enableNativePlatformBackendsForNewInputSystem = false;
    bool disableOldInputManagerSupport = false;
    // 30 to 1000 after CheckConsistency.
    int32_t targetPixelDensity = 0;
    // 1 scales the rendering resolution to the target density.
    int32_t resolutionScalingMode = 0;
    int32_t androidSupportedAspectRatio = 0;
    float androidMaxAspectRatio = 0.0f;

  private:
    void ApplyDefaultCursorSetting() const;

    SplashScreenSettings m_SplashScreen;
};

// The manager in context slot 0; null when the slot is empty.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
