#pragma once
// The XR module's process-wide objects, made at runtime start-up and destroyed at its clean-up in
// this order: the callback hub (-100), the input-device registry (-1), then (0) the subsystem
// manager, the three default providers and the input-tracking listener. Main thread.
class XRSubsystemManager;
class XRInputTracking;
class DefaultXRCameraProvider;
class DefaultXRExampleProvider;
class DefaultXRInputProvider;

// Null outside start-up and clean-up.
XRSubsystemManager* GetXRSubsystemManager();
XRInputTracking* GetXRInputTracking();
DefaultXRCameraProvider* GetDefaultXRCameraProvider();
DefaultXRExampleProvider* GetDefaultXRExampleProvider();
DefaultXRInputProvider* GetDefaultXRInputProvider();
