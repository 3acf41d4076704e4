#pragma once
// The global manager of game time (context slot 7). It keeps three clocks: the frame clock,
// advanced once per frame from the real clock (scaled, clamped and smoothed); the fixed clock,
// advanced in equal steps behind it; and the visible clock, a copy of the frame clock outside
// fixed steps and of the fixed clock during one, which every reader sees. The real clock is
// GetTimeSinceStartup. Times in seconds. Main thread.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TimeSource.h"

#include <cstdint>

// One clock's values.
struct TimeHolder
{
    // Game seconds (scaled).
    double curTime = 0.0;
    // Real seconds since the last reset that correspond to curTime.
    double unscaledTime = 0.0;
    // The last step, in game and in real seconds.
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    // 0 after a reset; tends to 1.
    float smoothingWeight = 0.0f;
    // 1 / deltaTime when deltaTime is greater than 0.00001, otherwise 1.
    float invDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager, public TimeSource
{
    DECLARE_OBJECT_CLASS(TimeManager)
  public:
    static constexpr PersistentTypeID kClassID = 5;
    static constexpr float kDefaultFixedStep = 0.02f;

    TimeManager(MemLabelId label, ObjectCreationMode mode);
    ~TimeManager() override = default;
    DECLARE_TRANSFER_FIELDS();

    // The defaults: fixed step 0.02, time scale 1, maximum frame step 1/3, particle step 0.03.
    void Reset() override;
    // The fixed step is kept within 0.0001-10 and the two maximum steps at least as long.
    void CheckConsistency() override;
    // Runs the consistency check, then derives the fixed clock's inverse and smoothed step.
    void OnCreatedOrLoaded(int32_t mode) override;

    // Advances the frame clock; once per frame, by the player loop's time update.
    virtual void Update();
    // One test-and-advance of the fixed clock: the fixed-update phase repeats while it is true,
    // and during it the visible clock is the fixed clock.
    bool StepFixedTime();
    // Whether fixed steps will run this frame.
    bool IsFixedStepPending() const;
    // Restarts all clocks: the next Update does not advance, the one after advances by the
    // default step, the first fixed step runs at fixed time 0.
    void ResetTime(bool playing);
    // A loaded scene is integrated: time since the load restarts at 0 and the same two-frame
    // pattern follows, so the loading time is not counted. The fixed clock goes on.
    void DidLoadScene();
    // The next advancing frame uses the default step (pause changes).
    void UseDefaultStepNextFrame() { m_FirstFrameAfterPause = true; }
    // Real seconds since the last reset.
    double GetRealtime() const;

    // The visible clock, what scripts read.
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }
    double GetCurTime() const { return m_ActiveTime.curTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    // The frame clock and the fixed clock themselves.
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }
    double GetFixedTime() const { return m_FixedTime.curTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }

    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumDeltaTime() const { return m_MaximumDeltaTime; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleDeltaTime; }
    // A per-frame cache key with the frame count's life.
    int32_t GetFrameStamp() const { return m_FrameStamp; }
    double GetTimeSinceSceneLoad() const { return m_ActiveTime.curTime + m_LevelLoadOffset; }
    bool IsFirstFrameAfterReset() const { return m_FirstFrameAfterReset; }
    bool IsFirstFrameAfterPause() const { return m_FirstFrameAfterPause; }

    // TimeSource, for the delayed calls. The frame count is that since the last reset.
    double GetFixedClockTime() const override { return m_FixedTime.curTime; }
    double GetFrameClockTime() const override { return m_DynamicTime.curTime; }
    double GetVisibleTime() const override { return m_ActiveTime.curTime; }
    int32_t GetFrameCount() const override { return m_FrameCount; }

    // The serialized fields, in file order.
    template <typename Transfer> void TransferSettings(Transfer& transfer);

  private:
    // The frame clock's next time, by the first rule that applies.
    double ChooseNextFrameTime(double now) const;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = true;
    bool m_FirstFrameAfterPause = true;
    bool m_FirstFixedFrame = true;
    int32_t m_FrameCount = 0;
    int32_t m_FrameStamp = 0;
    // Real clock minus frame clock after the last advancing update.
    double m_FrameTimeOffset = 0.0;
    // The real clock at the last reset.
    double m_RealZeroTime = 0.0;
    // Minus the frame clock at the last scene load.
    double m_LevelLoadOffset = 0.0;
    float m_TimeScale = 1.0f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
    float m_MaximumParticleDeltaTime = 0.03f;
};

// The manager of context slot 7, which must exist.
TimeManager& GetTimeManager();
// Null when no time manager is loaded; per-frame caches keyed by the frame stamp then use -1.
TimeManager* GetTimeManagerIfExists();
