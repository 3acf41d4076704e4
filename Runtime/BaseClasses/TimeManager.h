#pragma once
// The global manager of game time (context slot 7). So far it only hears of scene loads, so
// that the time spent loading does not count as frame time. Main thread.
#include "Runtime/BaseClasses/GameManager.h"

class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager)
  public:
    static constexpr PersistentTypeID kClassID = 5;

    explicit TimeManager(MemLabelId label) : GlobalGameManager(label) {}
    ~TimeManager() override = default;

    // A loaded scene is integrated: time since the load restarts at 0, the next frame does not
    // advance and the one after advances by the default step.
    void DidLoadScene();

    // Advances the frame clock; "Initialization/PlayerUpdateTime" calls it once per frame.
    virtual void Update();
    // One test-and-advance of the fixed clock: the FixedUpdate phase repeats while it is true.
    bool StepFixedTime();

    // Seconds of the frame clock.
    double GetFrameTime() const { return m_FrameTime; }
    void SetFrameTime(double seconds) { m_FrameTime = seconds; }
    double GetTimeSinceSceneLoad() const { return m_FrameTime + m_LevelLoadOffset; }
    bool IsFirstFrameAfterReset() const { return m_FirstFrameAfterReset; }
    bool IsFirstFrameAfterPause() const { return m_FirstFrameAfterPause; }

  private:
    double m_FrameTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    bool m_FirstFrameAfterReset = true;
    bool m_FirstFrameAfterPause = false;
};

// Null when no time manager is loaded.
TimeManager* GetTimeManagerPtr();
