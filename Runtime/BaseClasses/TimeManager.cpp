/*
 * Turns readings of the real clock into game time. Update comes first in a frame: it chooses the
 * next frame time, smooths the step and publishes the result as the visible clock. StepFixedTime
 * is then called until it returns false, which lets the fixed clock catch up and makes the frame
 * clock visible again. Two flags, set by ResetTime and DidLoadScene and cleared by Update, make
 * one frame stand still and the next take the default step. Loaded settings go through
 * OnCreatedOrLoaded before the clocks run, because the fixed step is both a divisor and a loop
 * increment.
 */
#include "Runtime/BaseClasses/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumFixedStep = 0.0001f;
constexpr float kMaximumFixedStep = 10.0f;
// Updates closer together than this advance by it (times the scale).
constexpr float kMinimumFrameStep = 0.00001f;
constexpr float kUnitScaleTolerance = 0.000001f;

template <typename Transfer> void TransferTimeManagerLayout(TimeManager& manager, Transfer& transfer)
{
    manager.TransferSettings(transfer);
}

// Steps of 0.00001 or less, including the 0 of a stopped time scale, give 1, so the division never
// meets zero.
float InverseOfStep(float step) { return step > kMinimumFrameStep ? 1.0f / step : 1.0f; }
} // namespace

IMPLEMENT_OBJECT_CLASS(TimeManager, GlobalGameManager, "Core", TimeManager::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(TimeManager, GlobalGameManager, TransferTimeManagerLayout)

template <typename Transfer> void TimeManager::TransferSettings(Transfer& transfer)
{
    // Only these four settings are stored; clock values are not. Names and order define the stored
    // layout, so changing either changes what existing data is read into.
    transfer.Transfer("Fixed Timestep", m_FixedTime.deltaTime);
    transfer.Transfer("Maximum Allowed Timestep", m_MaximumDeltaTime);
    transfer.Transfer("m_TimeScale", m_TimeScale);
    transfer.Transfer("Maximum Particle Timestep", m_MaximumParticleDeltaTime);
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Must precede ResetTime, which divides by the fixed step; the holder starts with a step of 0.
    m_FixedTime.deltaTime = kDefaultFixedStep;
    ResetTime(IsWorldPlaying());
}

void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    // Only settings are restored. The clocks and the fixed clock's derived inverse keep their
    // values until ResetTime or OnCreatedOrLoaded runs.
    m_FixedTime.deltaTime = kDefaultFixedStep;
    m_TimeScale = 1.0f;
    m_MaximumDeltaTime = 1.0f / 3.0f;
    m_MaximumParticleDeltaTime = 0.03f;
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // Written so that a step that is not a number also becomes the minimum: a fixed step that
    // never passes the frame clock would repeat the fixed-update phase for ever.
    float& step = m_FixedTime.deltaTime;
    step = !(step >= kMinimumFixedStep) ? kMinimumFixedStep : std::min(step, kMaximumFixedStep);
    if (std::isnan(m_TimeScale))
    {
        WarningString("The time manager's time scale is not a number; it is set to 1.");
        m_TimeScale = 1.0f;
    }
    // Compared with the step after its clamp: a stored fixed step of 20 becomes 10 and raises a
    // maximum of 0.1 to 10. The negated test also catches a maximum that is not a number.
    if (!(m_MaximumDeltaTime >= step))
        m_MaximumDeltaTime = step;
    if (!(m_MaximumParticleDeltaTime >= step))
        m_MaximumParticleDeltaTime = step;
}

void TimeManager::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    // Loaded steps are clamped here too: the loader does not run the consistency check, and a
    // fixed step of 0 would repeat the fixed-update phase for ever.
    CheckConsistency();
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.curTime = 0.0;
    m_DynamicTime.unscaledTime = 0.0;
    if (playing)
    {
        m_DynamicTime.deltaTime = kDefaultFixedStep;
        m_DynamicTime.unscaledDeltaTime = kDefaultFixedStep;
        m_DynamicTime.invDeltaTime = 1.0f / kDefaultFixedStep;
    }
    else
    {
        m_DynamicTime.deltaTime = 0.0f;
        m_DynamicTime.invDeltaTime = 0.0f;
    }
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;

    m_FixedTime.curTime = 0.0;
    m_FixedTime.unscaledTime = 0.0;
    // The fixed step is a setting, so it survives the reset while the times around it restart.
    m_FixedTime.unscaledDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrame = true;
    m_FrameCount = 0;
    m_FrameStamp = 0;

    const double now = GetTimeSinceStartup();
    // With both the offset and curTime consistent at this moment, elapsed time in
    // ChooseNextFrameTime counts from here.
    m_FrameTimeOffset = now;
    m_RealZeroTime = now;
    m_LevelLoadOffset = 0.0;
}

double TimeManager::ChooseNextFrameTime(double now) const
{
    const double old = m_DynamicTime.curTime;
    // Tested before the elapsed time, so a gap of any length is ignored: after 10 real seconds at
    // scale 1 the clock still moves by 0.02.
    if (m_FirstFrameAfterPause)
        return old + static_cast<double>(kDefaultFixedStep * m_TimeScale);
    // Update leaves the offset at its reading minus the new frame time, so this is the real time
    // since the last advancing update, whatever was scaled or dropped before.
    const double elapsed = (now - m_FrameTimeOffset) - old;
    // Real time beyond the maximum step is dropped.
    if (elapsed > static_cast<double>(m_MaximumDeltaTime))
        return old + static_cast<double>(m_MaximumDeltaTime * m_TimeScale);
    if (elapsed < static_cast<double>(kMinimumFrameStep))
        return old + static_cast<double>(m_TimeScale * kMinimumFrameStep);
    // At scale 1 the frame clock follows the real clock exactly, without float rounding.
    if (std::fabs(m_TimeScale - 1.0f) <= kUnitScaleTolerance)
        return now - m_FrameTimeOffset;
    return old + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_FrameStamp;

    const double now = GetTimeSinceStartup();
    const double real = now - m_RealZeroTime;
    // The real-time fields are updated before the early return below, so a frame that stands still
    // still counts its real time.
    m_DynamicTime.unscaledDeltaTime = static_cast<float>(real - m_DynamicTime.unscaledTime);
    m_DynamicTime.unscaledTime = real;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    const double old = m_DynamicTime.curTime;
    const double next = ChooseNextFrameTime(now);
    m_DynamicTime.curTime = next;
    const float step = static_cast<float>(next - old);
    m_DynamicTime.invDeltaTime = InverseOfStep(step);

    // The weight runs 0.2, 0.36, 0.488 and so on, and the blend 1, 0.56, 0.41. The first frame
    // after a restart therefore takes its own step whole instead of mixing in an old average.
    const float weight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    m_DynamicTime.smoothingWeight = weight;
    const float blend = 0.2f / weight;
    m_DynamicTime.deltaTime = step;
    m_DynamicTime.smoothDeltaTime = step * blend + m_DynamicTime.smoothDeltaTime * (1.0f - blend);

    m_ActiveTime = m_DynamicTime;
    // Rebasing discards time beyond the maximum step for good; otherwise the next frame would try
    // to catch it up.
    m_FrameTimeOffset = now - next;
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // The default step is not a measured one, so smoothing starts again from the next frame's
        // step.
        m_DynamicTime.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.curTime + static_cast<double>(m_FixedTime.deltaTime);
    // Strictly greater, so a fixed step that lands exactly on the frame clock still runs in this
    // frame.
    if (next > m_DynamicTime.curTime && !m_FirstFixedFrame)
    {
        m_ActiveTime = m_DynamicTime;
        return false;
    }
    // The first fixed step after a reset runs at the unchanged fixed time.
    if (!m_FirstFixedFrame)
        m_FixedTime.curTime = next;
    if (m_TimeScale != 0.0f)
    {
        // Converts the distance between the clocks back to real seconds. With the frame clock at
        // 1.0 game and 5.0 real seconds, fixed time 0.9 and scale 0.5, the result is 5.0 - 0.1 /
        // 0.5 = 4.8. Scale 0 would divide by zero, so the old values stay.
        const double unscaled =
            m_DynamicTime.unscaledTime + (m_FixedTime.curTime - m_DynamicTime.curTime) / m_TimeScale;
        m_FixedTime.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedTime.unscaledTime);
        m_FixedTime.unscaledTime = unscaled;
    }
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrame = false;
    return true;
}

bool TimeManager::IsFixedStepPending() const
{
    // The same condition as in StepFixedTime, without advancing anything; the two must change
    // together.
    return m_FirstFixedFrame ||
           !(m_FixedTime.curTime + static_cast<double>(m_FixedTime.deltaTime) > m_DynamicTime.curTime);
}

void TimeManager::DidLoadScene()
{
    // GetTimeSinceSceneLoad adds this to the visible time, giving 0 at the load. m_FirstFixedFrame
    // is left alone, so the load does not grant an extra fixed step.
    m_LevelLoadOffset = -m_DynamicTime.curTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

double TimeManager::GetRealtime() const { return GetTimeSinceStartup() - m_RealZeroTime; }

TimeManager& GetTimeManager()
{
    TimeManager* manager = GetTimeManagerIfExists();
    VORUN_ASSERT(manager != nullptr, "no time manager is loaded");
    return *manager;
}

// The cast is unchecked, so the slot must hold a TimeManager or null.
TimeManager* GetTimeManagerIfExists() { return static_cast<TimeManager*>(GetManagerFromContext(kTimeManager)); }
