#pragma once
// The AR session of this host: it plays the installed session file (ARSessionFile.h) on the main
// run loop, each entry at the file's time after the run began (session time stops while paused).
// All delegate calls come on the main thread from the run loop's performs: a tracking change
// before the frame that brings it, then the frame, then the anchor changes due with it. Planes
// flow only while the configuration detects them; face anchors flow in every run. Main thread.
#include "Platform/ARKit/ARAnchor.h"
#include "Platform/ARKit/ARConfiguration.h"
#include "Platform/ARKit/ARFrame.h"
#include "Platform/ARKit/ARSessionFile.h"
#include "Platform/ARKit/ARUUIDGenerator.h"

#include <memory>
#include <string>
#include <vector>

class ARSession;
class RunLoop;

struct ARSessionError
{
    int64_t code = 0;
    std::string localizedDescription;
};

class ARSessionDelegate
{
  public:
    virtual ~ARSessionDelegate() = default;
    virtual void sessionDidUpdateFrame(ARSession& /*session*/, const ARFrameRef& /*frame*/) {}
    virtual void sessionDidFailWithError(ARSession& /*session*/, const ARSessionError& /*error*/) {}
    virtual void sessionDidAddAnchors(ARSession& /*session*/, const std::vector<ARAnchorRef>& /*anchors*/) {}
    virtual void sessionDidUpdateAnchors(ARSession& /*session*/, const std::vector<ARAnchorRef>& /*anchors*/) {}
    virtual void sessionDidRemoveAnchors(ARSession& /*session*/, const std::vector<ARAnchorRef>& /*anchors*/) {}
    virtual void sessionCameraDidChangeTrackingState(ARSession& /*session*/, const ARCamera& /*camera*/) {}
    virtual void sessionWasInterrupted(ARSession& /*session*/) {}
    virtual void sessionInterruptionEnded(ARSession& /*session*/) {}
};

// The error code of a failure the session file plays.
inline constexpr int64_t kARErrorCodeSessionFailed = 102;

class ARSession
{
  public:
    // Plays on the run loop given (the application's main run loop in the player).
    explicit ARSession(RunLoop& runLoop);
    ~ARSession();
    ARSession(const ARSession&) = delete;
    ARSession& operator=(const ARSession&) = delete;

    // Not owned; null drops the calls.
    void setDelegate(ARSessionDelegate* delegate) { m_Delegate = delegate; }
    ARSessionDelegate* delegate() const { return m_Delegate; }

    // Starts or reconfigures the run. Option 1 restarts tracking (the file from its start, the
    // tracking state from not available), option 2 removes every anchor, each reported removed.
    // Without the installed file, or with its tracking unsupported, the session fails once with
    // an error instead.
    void runWithConfiguration(const ARConfiguration& configuration, ARSessionRunOptions options = 0);
    void pause();
    bool IsRunning() const;

    // Names the anchor and adds it; reported added on the next turn of the run loop.
    void addAnchor(const ARAnchorRef& anchor);
    // Reported removed on the next turn; an anchor the session does not hold is ignored.
    void removeAnchor(const ARAnchorRef& anchor);

    // The latest frame delivered; null before the first.
    ARFrameRef currentFrame() const;

    // The seconds of the file played so far in this run.
    double SessionTime() const;

  private:
    struct State;
    std::shared_ptr<State> m_State;
    ARSessionDelegate* m_Delegate = nullptr;
};
