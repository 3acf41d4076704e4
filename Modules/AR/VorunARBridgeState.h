#pragma once
// The AR bridge's process-wide values: what the latest frame left for the plain exported
// functions (ambient intensity, tracking state, feature points, inverse display transform), the
// clip planes, the last hit-test results and the pixel-capture targets, and the host the bridge
// plays on (run loop, viewport, the report of a managed exception at the boundary, the texture
// cache camera images become textures in). Plain
// variables without a lock: written and read on the main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Platform/ARKit/ARFrame.h"
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreVideo/CVTextureCacheVariant.h"

#include <functional>
#include <memory>
#include <vector>

class RunLoop;

struct VorunARBridgeHost
{
    // The loop the session plays on; the application's main run loop when null.
    RunLoop* runLoop = nullptr;
    // The root view's bounds size; the main screen's bounds when empty.
    std::function<CGSize()> viewportSize;
    // The interface orientation (1-4); the application's status bar orientation when empty.
    std::function<int32_t()> interfaceOrientation;
    // Reports a managed exception that left a callback; the engine's script-exception log when
    // empty.
    std::function<void(void* exception)> reportException;
    // The shell's texture cache of the selected rendering API, made when the session sets up its
    // rendering, and its flush after each frame's textures; without a maker the session has no
    // cache and makes no camera textures.
    std::function<CVTextureCacheRef()> makeTextureCache;
    std::function<void(const CVTextureCacheRef& cache)> flushTextureCache;
};

struct VorunARBridgeState
{
    float ambientIntensity = 0.0f;
    int32_t trackingState = 0;
    // Kept with the pointer, so the points stay valid until the next frame replaces them.
    std::shared_ptr<const ARPointCloud> featurePoints;
    const simd_float3* featurePointData = nullptr;
    uint64_t featurePointCount = 0;
    CGAffineTransform inverseDisplayTransform;
    float nearClip = 0.01f;
    float farClip = 30.0f;
    std::vector<ARHitTestResult> hitResults;
    bool pixelCapture = false;
    void* captureY = nullptr;
    void* captureCbCr = nullptr;
};

VorunARBridgeState& GetVorunARBridgeState();
VorunARBridgeHost& GetVorunARBridgeHost();

// Runs a managed callback; a managed exception leaving it is reported through the host and goes no
// further, so it never unwinds into the session or the run loop.
void CallManagedCallback(const std::function<void()>& call);

// The viewport the bridge reads: the host's, else the main screen's bounds.
CGSize VorunARViewportSize();
RunLoop& VorunARRunLoop();
int32_t VorunARInterfaceOrientation();
