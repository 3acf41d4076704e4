#pragma once
// The objects the session hands each anchor change to, one per anchor class: plane anchors become
// plane-anchor records, plain anchors user-anchor records; face anchors reach nobody (this host
// has no face tracking). A callback that was never given (null) is skipped. Main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Platform/ARKit/ARAnchor.h"

class VorunARAnchorEventDispatcher
{
  public:
    virtual ~VorunARAnchorEventDispatcher() = default;
    virtual void sendAnchorAddedEvent(const ARAnchor& anchor) = 0;
    virtual void sendAnchorUpdatedEvent(const ARAnchor& anchor) = 0;
    virtual void sendAnchorRemovedEvent(const ARAnchor& anchor) = 0;
};

class VorunARAnchorCallbackWrapper final : public VorunARAnchorEventDispatcher
{
  public:
    VorunARAnchorCallbackWrapper(VorunARPlaneAnchorCallback added, VorunARPlaneAnchorCallback updated,
                                 VorunARPlaneAnchorCallback removed)
        : _anchorAddedCallback(added), _anchorUpdatedCallback(updated), _anchorRemovedCallback(removed)
    {
    }
    void sendAnchorAddedEvent(const ARAnchor& anchor) override { Send(_anchorAddedCallback, anchor); }
    void sendAnchorUpdatedEvent(const ARAnchor& anchor) override { Send(_anchorUpdatedCallback, anchor); }
    void sendAnchorRemovedEvent(const ARAnchor& anchor) override { Send(_anchorRemovedCallback, anchor); }

  private:
    static void Send(VorunARPlaneAnchorCallback callback, const ARAnchor& anchor);
    VorunARPlaneAnchorCallback _anchorAddedCallback;
    VorunARPlaneAnchorCallback _anchorUpdatedCallback;
    VorunARPlaneAnchorCallback _anchorRemovedCallback;
};

class VorunARUserAnchorCallbackWrapper final : public VorunARAnchorEventDispatcher
{
  public:
    VorunARUserAnchorCallbackWrapper(VorunARUserAnchorCallback added, VorunARUserAnchorCallback updated,
                                     VorunARUserAnchorCallback removed)
        : _anchorAddedCallback(added), _anchorUpdatedCallback(updated), _anchorRemovedCallback(removed)
    {
    }
    void sendAnchorAddedEvent(const ARAnchor& anchor) override { Send(_anchorAddedCallback, anchor); }
    void sendAnchorUpdatedEvent(const ARAnchor& anchor) override { Send(_anchorUpdatedCallback, anchor); }
    void sendAnchorRemovedEvent(const ARAnchor& anchor) override { Send(_anchorRemovedCallback, anchor); }

  private:
    static void Send(VorunARUserAnchorCallback callback, const ARAnchor& anchor);
    VorunARUserAnchorCallback _anchorAddedCallback;
    VorunARUserAnchorCallback _anchorUpdatedCallback;
    VorunARUserAnchorCallback _anchorRemovedCallback;
};

// The records of an anchor: the identifier points into the anchor's own text.
VorunARMatrix4x4 VorunARMatrixOf(const simd_float4x4& matrix);
VorunARPlaneAnchorRecord VorunARPlaneAnchorRecordOf(const ARPlaneAnchor& anchor);
VorunARUserAnchorRecord VorunARUserAnchorRecordOf(const ARAnchor& anchor);
