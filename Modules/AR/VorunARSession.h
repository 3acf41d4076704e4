#pragma once
// The bridge's session object: owns the platform session, is its delegate, and turns each frame,
// tracking change and anchor change into the flat records managed code registered callbacks for.
// The frame callback runs from a block posted to the run loop (never inside the delegate call);
// the other callbacks run inside their delegate calls. Created once and kept for the process.
// Main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Modules/AR/VorunARAnchorDispatchers.h"
#include "Platform/ARKit/ARSession.h"
#include "Platform/CoreVideo/CVTextureCacheVariant.h"

#include <map>
#include <memory>

class VorunARSession final : public ARSessionDelegate
{
  public:
    VorunARSession();
    ~VorunARSession() override;
    VorunARSession(const VorunARSession&) = delete;
    VorunARSession& operator=(const VorunARSession&) = delete;

    ARSession& session() { return *_session; }

    // Makes the texture cache of the selected rendering API (again after every run); on the
    // thread that renders.
    void setupMetal();
    void teardownMetal();

    void sessionDidUpdateFrame(ARSession& session, const ARFrameRef& frame) override;
    void sessionDidFailWithError(ARSession& session, const ARSessionError& error) override;
    void sessionDidAddAnchors(ARSession& session, const std::vector<ARAnchorRef>& anchors) override;
    void sessionDidUpdateAnchors(ARSession& session, const std::vector<ARAnchorRef>& anchors) override;
    void sessionDidRemoveAnchors(ARSession& session, const std::vector<ARAnchorRef>& anchors) override;
    void sessionCameraDidChangeTrackingState(ARSession& session, const ARCamera& camera) override;
    void sessionWasInterrupted(ARSession& session) override;
    void sessionInterruptionEnded(ARSession& session) override;

    // Each anchor, in order, to the dispatcher of its exact class; an anchor of a class without one
    // is skipped.
    void sendAnchorAddedEventToVorun(const std::vector<ARAnchorRef>& anchors);
    void sendAnchorUpdatedEventToVorun(const std::vector<ARAnchorRef>& anchors);
    void sendAnchorRemovedEventToVorun(const std::vector<ARAnchorRef>& anchors);

    VorunARFrameCallback _frameCallback = nullptr;
    VorunARSessionFailedCallback _arSessionFailedCallback = nullptr;
    VorunARSessionCallback _arSessionInterrupted = nullptr;
    VorunARSessionCallback _arSessionInterruptionEnded = nullptr;
    VorunARFrameCallback _arSessionTrackingChanged = nullptr;
    // Keyed by the anchor's exact class.
    std::map<ARAnchorKind, std::unique_ptr<VorunARAnchorEventDispatcher>> _classToCallbackMap;
    bool _getPointCloudData = false;
    bool _getLightEstimation = false;
    // The anchor the last add made, so its identifier text outlives the call that returns it.
    ARAnchorRef _lastAddedAnchor;
    CVTextureCacheRef _textureCache;

  private:
    using SendAnchorEvent = void (VorunARAnchorEventDispatcher::*)(const ARAnchor&);
    void SendAnchorEvents(const std::vector<ARAnchorRef>& anchors, SendAnchorEvent send);

    std::unique_ptr<ARSession> _session;
};

// The camera part of a record: projection for the orientation, viewport and clip planes, the
// tracking state and reason, the point-cloud flag. A state outside 0-2 raises NSException
// "UnrecognizedARTrackingState", a reason outside 0-3 "UnrecognizedARTrackingStateReason".
void VorunARFillCameraPart(VorunARFrameRecord& record, const ARCamera& camera, int32_t orientation,
                           const CGSize& viewport, bool pointCloud);
// The record's display-transform matrix from the inverse display transform.
VorunARMatrix4x4 VorunARDisplayMatrix(const CGAffineTransform& inverse, int32_t orientation);
