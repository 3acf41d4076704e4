/*
 * Walks the fields of one PlayerSettings object in a fixed order and hands each to a transfer
 * object, so the same list describes, writes, reads and remaps the settings. The order of the
 * calls is the byte format: a plain stream carries no names, and a reader stays in step only by
 * making the same calls and the same Align steps as the writer. The quoted keys matter where a
 * stored type tree is read, since there fields are matched by name. The splash screen settings add
 * their own fields in the middle, and one helper handles the flag that the kinds treat
 * differently.
 */
#pragma once
// The serialized layout of PlayerSettings, one template for every transfer kind. The kinds
// differ only at mobileMTRenderingBaked: the type tree leaves it out, the plain writer writes
// padding in its place, the two readers read it.
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"

// Works on the byte that follows m_MTRendering. A writer's Align fills the rest of that four-byte
// word with zeros, while a reader takes the second byte of the word as the flag. Remapping and
// type tree building match neither branch and do nothing here.
template <typename Transfer> void TransferMobileMTRenderingBaked(PlayerSettings& settings, Transfer& transfer)
{
    // Because writing drops the value, settings saved with the flag set to true come back from a
    // plain stream with false. A true value comes only from data whose producer put a one in that
    // byte, or from a stored tree that has the key.
    if constexpr (Transfer::IsReading())
        transfer.Transfer("mobileMTRenderingBaked", settings.mobileMTRenderingBaked);
    else if constexpr (Transfer::IsWriting())
        transfer.Align();
}

// Adding, removing or moving a line changes the stream, so data written before no longer lines up
// for the plain reader. The order also fixes the type tree and the sequence in which object
// references are remapped.
template <typename Transfer> void TransferPlayerSettingsLayout(PlayerSettings& s, Transfer& transfer)
{
    // The type tree root carries this number, and a checked read can compare the stored one
    // against it to upgrade old data.
    transfer.SetVersion(PlayerSettings::kVersion);
    transfer.Transfer("productGUID", s.productGUID);
    transfer.Transfer("AndroidProfiler", s.AndroidProfiler);
    transfer.Transfer("AndroidFilterTouchesWhenObscured", s.AndroidFilterTouchesWhenObscured);
    transfer.Transfer("AndroidEnableSustainedPerformanceMode", s.AndroidEnableSustainedPerformanceMode);
    // Flags take one byte and the next field must start on a four-byte boundary. Three flags after
    // the 16-byte GUID end at 19, so one byte of padding moves the position to 20.
    transfer.Align();
    transfer.Transfer("defaultScreenOrientation", s.defaultScreenOrientation);
    transfer.Transfer("targetDevice", s.targetDevice);
    transfer.Transfer("useOnDemandResources", s.useOnDemandResources);
    transfer.Align();
    transfer.Transfer("accelerometerFrequency", s.accelerometerFrequency);
    transfer.Align();
    transfer.Transfer("companyName", s.companyName);
    transfer.Transfer("productName", s.productName);
    // The member holds a bare instance ID, so the type name is passed along with the key. This is
    // the first reference a remapping pass meets.
    transfer.TransferObjectReference("defaultCursor", "PPtr<Texture2D>", s.defaultCursor);
    transfer.Transfer("cursorHotspot", s.cursorHotspot);
    // Called directly, without a key, so the splash screen fields lie flat among the settings' own
    // fields instead of under a nested node. Its references are therefore visited after
    // defaultCursor and before m_HolographicTrackingLossScreen.
    s.GetSplashScreenSettings().Transfer(transfer);
    transfer.TransferObjectReference("m_HolographicTrackingLossScreen", "PPtr<Texture2D>",
                                     s.m_HolographicTrackingLossScreen);
    transfer.Transfer("defaultScreenWidth", s.defaultScreenWidth);
    transfer.Transfer("defaultScreenHeight", s.defaultScreenHeight);
    transfer.Transfer("defaultScreenWidthWeb", s.defaultScreenWidthWeb);
    transfer.Transfer("defaultScreenHeightWeb", s.defaultScreenHeightWeb);
    transfer.Transfer("m_StereoRenderingPath", s.m_StereoRenderingPath);
    transfer.Transfer("m_ActiveColorSpace", s.m_ActiveColorSpace);
    transfer.Transfer("m_MTRendering", s.m_MTRendering);
    // Must stay directly after m_MTRendering and before the Align, because the flag lives in what
    // is otherwise the padding of that word.
    TransferMobileMTRenderingBaked(s, transfer);
    // A writer is already aligned here and adds nothing. A plain reader has used two bytes of the
    // word and skips the other two.
    transfer.Align();
    transfer.Transfer("m_StackTraceTypes", s.m_StackTraceTypes);
    transfer.Transfer("iosShowActivityIndicatorOnLoading", s.iosShowActivityIndicatorOnLoading);
    transfer.Transfer("androidShowActivityIndicatorOnLoading", s.androidShowActivityIndicatorOnLoading);
    transfer.Transfer("tizenShowActivityIndicatorOnLoading", s.tizenShowActivityIndicatorOnLoading);
    transfer.Transfer("iosAppInBackgroundBehavior", s.iosAppInBackgroundBehavior);
    transfer.Transfer("displayResolutionDialog", s.displayResolutionDialog);
    transfer.Transfer("iosAllowHTTPDownload", s.iosAllowHTTPDownload);
    transfer.Transfer("allowedAutorotateToPortrait", s.allowedAutorotateToPortrait);
    transfer.Transfer("allowedAutorotateToPortraitUpsideDown", s.allowedAutorotateToPortraitUpsideDown);
    transfer.Transfer("allowedAutorotateToLandscapeRight", s.allowedAutorotateToLandscapeRight);
    transfer.Transfer("allowedAutorotateToLandscapeLeft", s.allowedAutorotateToLandscapeLeft);
    transfer.Transfer("useOSAutorotation", s.useOSAutorotation);
    transfer.Transfer("use32BitDisplayBuffer", s.use32BitDisplayBuffer);
    transfer.Transfer("preserveFramebufferAlpha", s.preserveFramebufferAlpha);
    transfer.Transfer("disableDepthAndStencilBuffers", s.disableDepthAndStencilBuffers);
    transfer.Align();
    transfer.Transfer("androidBlitType", s.androidBlitType);
    transfer.Align();
    transfer.Transfer("defaultIsNativeResolution", s.defaultIsNativeResolution);
    transfer.Transfer("macRetinaSupport", s.macRetinaSupport);
    transfer.Transfer("runInBackground", s.runInBackground);
    transfer.Transfer("captureSingleScreen", s.captureSingleScreen);
    transfer.Transfer("muteOtherAudioSources", s.muteOtherAudioSources);
    // This key and the next contain spaces and differ from the member names. Stored trees hold
    // these exact strings, so they must not be tidied to match the members.
    transfer.Transfer("Prepare IOS For Recording", s.prepareIOSForRecording);
    transfer.Transfer("Force IOS Speakers When Recording", s.forceIOSSpeakersWhenRecording);
    transfer.Align();
    transfer.Transfer("deferSystemGesturesMode", s.deferSystemGesturesMode);
    transfer.Transfer("hideHomeButton", s.hideHomeButton);
    transfer.Transfer("submitAnalytics", s.submitAnalytics);
    transfer.Transfer("usePlayerLog", s.usePlayerLog);
    transfer.Transfer("bakeCollisionMeshes", s.bakeCollisionMeshes);
    transfer.Transfer("forceSingleInstance", s.forceSingleInstance);
    transfer.Transfer("resizableWindow", s.resizableWindow);
    transfer.Align();
    transfer.Transfer("macAppStoreCategory", s.macAppStoreCategory);
    transfer.Transfer("gpuSkinning", s.gpuSkinning);
    transfer.Transfer("graphicsJobs", s.graphicsJobs);
    transfer.Transfer("xboxPIXTextureCapture", s.xboxPIXTextureCapture);
    transfer.Transfer("xboxEnableAvatar", s.xboxEnableAvatar);
    transfer.Transfer("xboxEnableKinect", s.xboxEnableKinect);
    transfer.Transfer("xboxEnableKinectAutoTracking", s.xboxEnableKinectAutoTracking);
    transfer.Transfer("xboxEnableFitness", s.xboxEnableFitness);
    transfer.Transfer("visibleInBackground", s.visibleInBackground);
    transfer.Transfer("allowFullscreenSwitch", s.allowFullscreenSwitch);
    transfer.Align();
    transfer.Transfer("graphicsJobMode", s.graphicsJobMode);
    TransferEnumeration(transfer, "fullscreenMode", s.fullscreenMode);
    transfer.Align();
    transfer.Transfer("xboxSpeechDB", s.xboxSpeechDB);
    transfer.Transfer("xboxEnableHeadOrientation", s.xboxEnableHeadOrientation);
    transfer.Align();
    transfer.Transfer("xboxEnableGuest", s.xboxEnableGuest);
    transfer.Align();
    transfer.Transfer("xboxEnablePIXSampling", s.xboxEnablePIXSampling);
    transfer.Align();
    transfer.Transfer("metalFramebufferOnly", s.metalFramebufferOnly);
    transfer.Transfer("n3dsDisableStereoscopicView", s.n3dsDisableStereoscopicView);
    transfer.Transfer("n3dsEnableSharedListOpt", s.n3dsEnableSharedListOpt);
    transfer.Transfer("n3dsEnableVSync", s.n3dsEnableVSync);
    // No Align comes before this field because the four flags above fill one word exactly. A fifth
    // flag there would need one.
    transfer.Transfer("xboxOneResolution", s.xboxOneResolution);
    transfer.Transfer("xboxOneSResolution", s.xboxOneSResolution);
    transfer.Transfer("xboxOneXResolution", s.xboxOneXResolution);
    transfer.Transfer("xboxOneMonoLoggingLevel", s.xboxOneMonoLoggingLevel);
    transfer.Transfer("xboxOneLoggingLevel", s.xboxOneLoggingLevel);
    transfer.Transfer("xboxOneDisableEsram", s.xboxOneDisableEsram);
    transfer.Align();
    transfer.Transfer("xboxOnePresentImmediateThreshold", s.xboxOnePresentImmediateThreshold);
    transfer.Transfer("switchQueueCommandMemory", s.switchQueueCommandMemory);
    transfer.Transfer("videoMemoryForVertexBuffers", s.videoMemoryForVertexBuffers);
    transfer.Transfer("psp2PowerMode", s.psp2PowerMode);
    transfer.Transfer("psp2AcquireBGM", s.psp2AcquireBGM);
    transfer.Align();
    transfer.Transfer("m_SupportedAspectRatios", s.m_SupportedAspectRatios);
    transfer.Transfer("bundleVersion", s.bundleVersion);
    // The array holds instance IDs, and a remapping pass visits them last, in array order.
    PPtrArrayTransfer(transfer, "preloadedAssets", s.preloadedAssets);
    TransferEnumeration(transfer, "metroInputSource", s.metroInputSource);
    transfer.Transfer("wsaTransparentSwapchain", s.wsaTransparentSwapchain);
    transfer.Align();
    transfer.Transfer("m_HolographicPauseOnTrackingLoss", s.m_HolographicPauseOnTrackingLoss);
    transfer.Transfer("xboxOneDisableKinectGpuReservation", s.xboxOneDisableKinectGpuReservation);
    transfer.Transfer("xboxOneEnable7thCore", s.xboxOneEnable7thCore);
    transfer.Align();
    // Transferred under its own key, so the per-device settings form one nested node, unlike the
    // splash screen fields. The block takes 40 bytes.
    transfer.Transfer("vrSettings", s.vrSettings);
    transfer.Align();
    transfer.Transfer("protectGraphicsMemory", s.protectGraphicsMemory);
    transfer.Align();
    transfer.Transfer("useHDRDisplay", s.useHDRDisplay);
    transfer.Align();
    transfer.Transfer("m_ColorGamuts", s.m_ColorGamuts);
    transfer.Transfer("targetPixelDensity", s.targetPixelDensity);
    transfer.Transfer("resolutionScalingMode", s.resolutionScalingMode);
    transfer.Transfer("androidSupportedAspectRatio", s.androidSupportedAspectRatio);
    transfer.Transfer("androidMaxAspectRatio", s.androidMaxAspectRatio);
    transfer.Align();
    transfer.Transfer("cloudProjectId", s.cloudProjectId);
    transfer.Transfer("projectName", s.projectName);
    transfer.Transfer("organizationId", s.organizationId);
    transfer.Transfer("cloudEnabled", s.cloudEnabled);
    transfer.Transfer("enableNativePlatformBackendsForNewInputSystem", s.enableNativePlatformBackendsForNewInputSystem);
    // The type tree test expects this to be the last field, so an addition after it has to update
    // that test.
    transfer.Transfer("disableOldInputManagerSupport", s.disableOldInputManagerSupport);
}
