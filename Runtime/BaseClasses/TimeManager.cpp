#include "Runtime/BaseClasses/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

IMPLEMENT_OBJECT_CLASS(TimeManager, GlobalGameManager, "Core", TimeManager::kClassID, kClassFlagsNone)

void TimeManager::DidLoadScene()
{
    m_LevelLoadOffset = -m_FrameTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::Update() {}

bool TimeManager::StepFixedTime() { return false; }

TimeManager* GetTimeManagerPtr() { return static_cast<TimeManager*>(GetManagerFromContext(kTimeManager)); }
