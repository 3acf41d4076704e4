#pragma once
// The objects the session hands each anchor change to, one per anchor class: plane anchors become
// plane-anchor records, plain anchors user-anchor records; face anchors reach nobody (this host
// has no face tracking). A callback that was never given (null) is skipped. Main thread.
#include "Modules/AR/Records/VorunARRecords.h"
#include "Modules/AR/VorunARBridgeState.h"
#include "Platform/ARKit/ARAnchor.h"

class VorunARAnchorEventDispatcher
{
  public:
    virtual ~VorunARAnchorEventDispatcher() = default;
    virtual void sendAnchorAddedEvent(const ARAnchor& anchor) = 0;
    virtual void sendAnchorUpdatedEvent(const ARAnchor& anchor) = 0;
    virtual void sendAnchorRemovedEvent(const ARAnchor& anchor) = 0;
};

// The records of an anchor: the identifier points into the anchor's own text.
VorunARMatrix4x4 VorunARMatrixOf(const simd_float4x4& matrix);
VorunARPlaneAnchorRecord VorunARPlaneAnchorRecordOf(const ARPlaneAnchor& anchor);
VorunARUserAnchorRecord VorunARUserAnchorRecordOf(const ARAnchor& anchor);
// A plane anchor's record; the caller has checked the anchor is one.
VorunARPlaneAnchorRecord VorunARPlaneAnchorRecordOfAnchor(const ARAnchor& anchor);

// Calls the matching callback with the record Make builds of the anchor.
template <class Record, Record (*Make)(const ARAnchor&)>
class VorunARRecordCallbackWrapper final : public VorunARAnchorEventDispatcher
{
  public:
    using Callback = void (*)(Record);
    VorunARRecordCallbackWrapper(Callback added, Callback updated, Callback removed)
        : _anchorAddedCallback(added), _anchorUpdatedCallback(updated), _anchorRemovedCallback(removed)
    {
    }
    void sendAnchorAddedEvent(const ARAnchor& anchor) override { Send(_anchorAddedCallback, anchor); }
    void sendAnchorUpdatedEvent(const ARAnchor& anchor) override { Send(_anchorUpdatedCallback, anchor); }
    void sendAnchorRemovedEvent(const ARAnchor& anchor) override { Send(_anchorRemovedCallback, anchor); }

  private:
    static void Send(Callback callback, const ARAnchor& anchor)
    {
        if (callback == nullptr)
            return;
        const Record record = Make(anchor);
        CallManagedCallback([&] { callback(record); });
    }
    Callback _anchorAddedCallback;
    Callback _anchorUpdatedCallback;
    Callback _anchorRemovedCallback;
};

using VorunARAnchorCallbackWrapper =
    VorunARRecordCallbackWrapper<VorunARPlaneAnchorRecord, &VorunARPlaneAnchorRecordOfAnchor>;
using VorunARUserAnchorCallbackWrapper =
    VorunARRecordCallbackWrapper<VorunARUserAnchorRecord, &VorunARUserAnchorRecordOf>;
