/*
 * Turns flat C calls carrying an untyped session pointer into work on VorunARSession, ARKit
 * configurations and one process-wide bridge state. World and orientation runs each build their
 * own configuration, then meet in a helper that applies the settings they share and starts the
 * session. Hit testing takes two steps: one call stores its results in the bridge state and
 * returns their number, then indexed calls read them one by one. Creating a session resets the
 * clip planes and pixel capture in that same state, so callers set those afterwards.
 */
#include "Modules/AR/VorunARExports.h"

#include "Modules/AR/VorunARBridgeState.h"
#include "Modules/AR/VorunARSession.h"
#include "Modules/AR/VorunARVideoTextures.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"

#include <cstring>
#include <vector>

namespace
{
// Shared by both throwing face functions, so a handler can match a single exception name.
constexpr const char* kFaceTrackingNotEnabled = "VorunARKitPluginFaceTrackingNotEnabled";

// Reachable from here for the life of the process.
std::vector<VorunARSession*> g_Sessions;

// The cast checks nothing: session must be a pointer that VorunARSessionCreate returned, never
// null.
VorunARSession& SessionOf(void* session) { return *static_cast<VorunARSession*>(session); }

// Values other than 1 and 2 fall back to gravity, so 0, 7 and -1 all give ARWorldAlignmentGravity.
ARWorldAlignment AlignmentOf(int32_t alignment)
{
    return alignment == 2   ? ARWorldAlignmentCamera
           : alignment == 1 ? ARWorldAlignmentGravityAndHeading
                            : ARWorldAlignmentGravity;
}

// Common tail of both tracking modes. The configuration must already hold its mode-specific
// settings, because the session starts in here.
void Run(VorunARSession& session, ARConfiguration& configuration, int32_t alignment, int32_t pointCloud,
         int32_t lightEstimation, ARSessionRunOptions options)
{
    configuration.worldAlignment = AlignmentOf(alignment);
    configuration.setLightEstimationEnabled(lightEstimation != 0);
    // Both flags are set before the run starts, so they already match the new configuration when
    // it takes effect.
    session._getPointCloudData = pointCloud != 0;
    session._getLightEstimation = lightEstimation != 0;
    // The mask keeps the two lowest option bits: 7 is passed on as 3, and 4 as 0.
    session.session().runWithConfiguration(configuration, options & 3u);
    session.setupMetal();
}

void RunWorld(void* session, const VorunARWorldTrackingConfigRecord& config, ARSessionRunOptions options)
{
    ARWorldTrackingConfiguration configuration;
    // Any plane bit other than horizontal is dropped, so a request for 3 runs with 1.
    configuration.planeDetection = static_cast<ARPlaneDetection>(config.planeDetection) & ARPlaneDetectionHorizontal;
    Run(SessionOf(session), configuration, config.alignment, config.getPointCloudData, config.enableLightEstimation,
        options);
}

void RunOrientation(void* session, const VorunAROrientationTrackingConfigRecord& config, ARSessionRunOptions options)
{
    AROrientationTrackingConfiguration configuration;
    Run(SessionOf(session), configuration, config.alignment, config.getPointCloudData, config.enableLightEstimation,
        options);
}
} // namespace

void* VorunARSessionCreate()
{
    auto* session = new VorunARSession();
    g_Sessions.push_back(session);
    // These defaults go to the process-wide state, not to the new session: clip planes or capture
    // buffers set before this call are lost.
    VorunARBridgeState& state = GetVorunARBridgeState();
    state.nearClip = 0.01f;
    state.farClip = 30.0f;
    state.pixelCapture = false;
    state.captureY = nullptr;
    state.captureCbCr = nullptr;
    return session;
}

// Replaces all five callbacks together; there is no way to change one and keep the rest, so pass
// the current ones again.
void VorunARSessionSetCallbacks(void* session, VorunARFrameCallback frame, VorunARSessionFailedCallback failed,
                                VorunARSessionCallback interrupted, VorunARSessionCallback interruptionEnded,
                                VorunARFrameCallback trackingChanged)
{
    VorunARSession& s = SessionOf(session);
    s._frameCallback = frame;
    s._arSessionFailedCallback = failed;
    s._arSessionInterrupted = interrupted;
    s._arSessionInterruptionEnded = interruptionEnded;
    s._arSessionTrackingChanged = trackingChanged;
}

void VorunARSessionSetPlaneAnchorCallbacks(void* session, VorunARPlaneAnchorCallback added,
                                           VorunARPlaneAnchorCallback updated, VorunARPlaneAnchorCallback removed)
{
    // Assigning a new wrapper destroys the one registered earlier for plane anchors, so the last
    // call wins.
    SessionOf(session)._classToCallbackMap[ARAnchorKind::PlaneAnchor] =
        std::make_unique<VorunARAnchorCallbackWrapper>(added, updated, removed);
}

void VorunARSessionSetUserAnchorCallbacks(void* session, VorunARUserAnchorCallback added,
                                          VorunARUserAnchorCallback updated, VorunARUserAnchorCallback removed)
{
    SessionOf(session)._classToCallbackMap[ARAnchorKind::Anchor] =
        std::make_unique<VorunARUserAnchorCallbackWrapper>(added, updated, removed);
}

void VorunARSessionSetFaceAnchorCallbacks(void*, VorunARFaceAnchorCallback, VorunARFaceAnchorCallback,
                                          VorunARFaceAnchorCallback)
{
}

void VorunARSessionRunWorldTracking(void* session, VorunARWorldTrackingConfigRecord config)
{
    // Options 0 ask for neither a tracking reset nor the removal of existing anchors.
    RunWorld(session, config, 0);
}

void VorunARSessionRunWorldTrackingWithOptions(void* session, VorunARWorldTrackingConfigRecord config,
                                               int32_t runOptions)
{
    // Going through uint32_t keeps the bit pattern of a negative value without sign extension: -1
    // becomes 0xFFFFFFFF, of which Run keeps 3.
    RunWorld(session, config, static_cast<ARSessionRunOptions>(static_cast<uint32_t>(runOptions)));
}

void VorunARSessionRunOrientationTracking(void* session, VorunAROrientationTrackingConfigRecord config)
{
    RunOrientation(session, config, 0);
}

void VorunARSessionRunOrientationTrackingWithOptions(void* session, VorunAROrientationTrackingConfigRecord config,
                                                     int32_t runOptions)
{
    RunOrientation(session, config, static_cast<ARSessionRunOptions>(static_cast<uint32_t>(runOptions)));
}

void VorunARSessionRunFaceTracking(void*, VorunARFaceTrackingConfigRecord)
{
    throw NSException(kFaceTrackingNotEnabled,
                      "VorunARKitPlugin: Trying to start FaceTracking session without enabling it in settings.");
}

void VorunARSessionRunFaceTrackingWithOptions(void* session, VorunARFaceTrackingConfigRecord config, int32_t)
{
    // Delegates so that both entry points raise the same exception.
    VorunARSessionRunFaceTracking(session, config);
}

void VorunARSessionPause(void* session) { SessionOf(session).session().pause(); }

VorunARUserAnchorRecord VorunARSessionAddUserAnchor(void* session, VorunARUserAnchorRecord anchor)
{
    simd_float4x4 transform;
    // Copies the floats in the order given, so values must hold a whole matrix in simd's
    // column-major layout.
    std::memcpy(&transform, anchor.transform.values, sizeof(transform));
    VorunARSession& s = SessionOf(session);
    // The session keeps a share of the anchor, so it lives at least until the next add replaces
    // it. The returned record is built from this object, which is how the caller learns the
    // identifier to remove it by.
    s._lastAddedAnchor = std::make_shared<ARAnchor>(transform);
    s.session().addAnchor(s._lastAddedAnchor);
    return VorunARUserAnchorRecordOf(*s._lastAddedAnchor);
}

void VorunARSessionRemoveAnchor(void* session, const char* identifier)
{
    // The search covers the current frame's list only; an anchor absent from that list is left
    // alone.
    const ARFrameRef frame = SessionOf(session).session().currentFrame();
    if (frame == nullptr || identifier == nullptr)
        return;
    for (const ARAnchorRef& anchor : frame->anchors)
        if (anchor->identifier() == identifier)
        {
            SessionOf(session).session().removeAnchor(anchor);
            return;
        }
}

void VorunARSetClipPlanes(float nearZ, float farZ)
{
    VorunARBridgeState& state = GetVorunARBridgeState();
    state.nearClip = nearZ;
    state.farClip = farZ;
}

// The buffers are stored as bare pointers, not copied, so they must stay valid while capture is
// on. Disabling clears both, whatever is passed.
void VorunARSetPixelCapture(int32_t enable, void* yBuffer, void* uvBuffer)
{
    VorunARBridgeState& state = GetVorunARBridgeState();
    state.pixelCapture = enable != 0;
    state.captureY = enable != 0 ? yBuffer : nullptr;
    state.captureCbCr = enable != 0 ? uvBuffer : nullptr;
}

int64_t VorunARHitTest(void* session, double x, double y, uint64_t resultTypes)
{
    VorunARBridgeState& state = GetVorunARBridgeState();
    const CGAffineTransform& t = state.inverseDisplayTransform;
    // The input has y up while the image has y down, so y is flipped before the inverse display
    // transform is applied. With an identity transform, (0.25, 0.75) becomes (0.25, 0.25).
    const CGPoint image{t.a * x + t.c * (1.0 - y) + t.tx, t.b * x + t.d * (1.0 - y) + t.ty};
    const ARFrameRef frame = SessionOf(session).session().currentFrame();
    // Each call replaces the earlier results, and without a current frame it leaves an empty list,
    // so old hits can't be read by index.
    state.hitResults = frame ? frame->hitTest(image, resultTypes) : std::vector<ARHitTestResult>{};
    return static_cast<int64_t>(state.hitResults.size());
}

VorunARHitTestResultRecord VorunARHitTestResultAt(int32_t index)
{
    // Zeroing first makes isValid 0 on the early return. With two results kept, indices 0 and 1
    // are valid, while 2 and -1 return this record.
    VorunARHitTestResultRecord record{};
    const std::vector<ARHitTestResult>& results = GetVorunARBridgeState().hitResults;
    if (index < 0 || static_cast<size_t>(index) >= results.size())
        return record;
    const ARHitTestResult& result = results[static_cast<size_t>(index)];
    record.type = result.type;
    record.distance = result.distance;
    record.localTransform = VorunARMatrixOf(result.localTransform);
    record.worldTransform = VorunARMatrixOf(result.worldTransform);
    // Null when the hit has no anchor. Otherwise it is a borrowed pointer that the caller must not
    // free.
    record.anchorIdentifier = result.anchor ? result.anchor->identifier().c_str() : nullptr;
    record.isValid = 1;
    return record;
}

VorunARTextureHandles VorunARGetVideoTextures() { return GetVorunARVideoTextures().Hold(); }

void VorunARReleaseVideoTextures(VorunARTextureHandles handles) { GetVorunARVideoTextures().Release(handles); }

// Both out pointers are written unconditionally and must not be null. The points are not copied:
// the caller gets the bridge state's own pointer. A count of 400 means 100 points.
bool VorunARGetPointCloud(const float** points, uint32_t* count)
{
    const VorunARBridgeState& state = GetVorunARBridgeState();
    *points = reinterpret_cast<const float*>(state.featurePointData);
    *count = static_cast<uint32_t>(state.featurePointCount * 4);
    // True even with no points, so callers must test the count rather than the result.
    return true;
}

float VorunARGetAmbientIntensity() { return GetVorunARBridgeState().ambientIntensity; }

int32_t VorunARGetTrackingState() { return GetVorunARBridgeState().trackingState; }

bool VorunARWorldTrackingIsSupported() { return ARWorldTrackingConfiguration::isSupported(); }

bool VorunAROrientationTrackingIsSupported() { return AROrientationTrackingConfiguration::isSupported(); }

// Throws instead of returning false, so it can't serve as a plain capability probe.
bool VorunARFaceTrackingIsSupported()
{
    throw NSException(kFaceTrackingNotEnabled,
                      "VorunARKitPlugin: Checking FaceTracking device support without enabling it in settings.");
}

void VorunARFaceReadBlendShapes(void*, VorunARBlendShapeCallback) {}
