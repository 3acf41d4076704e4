#pragma once
// Session configurations. A configuration is supported only while a session file is installed
// (ARSessionFile.h) and the file does not turn its tracking off. Main thread.
#include "Platform/ARKit/ARKitTypes.h"

class ARConfiguration
{
  public:
    virtual ~ARConfiguration() = default;
    ARWorldAlignment worldAlignment = ARWorldAlignmentGravity;
    bool lightEstimationEnabled = true;

    void setLightEstimationEnabled(bool enabled) { lightEstimationEnabled = enabled; }
    // Plane detection of world tracking; none for the other kinds.
    virtual ARPlaneDetection PlaneDetection() const { return ARPlaneDetectionNone; }
};

class ARWorldTrackingConfiguration final : public ARConfiguration
{
  public:
    static bool isSupported();
    ARPlaneDetection planeDetection = ARPlaneDetectionNone;
    ARPlaneDetection PlaneDetection() const override { return planeDetection; }
};

class AROrientationTrackingConfiguration final : public ARConfiguration
{
  public:
    static bool isSupported();
};
