#pragma once
// A test with real job workers and a time manager whose frames advance by its default step.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

class ParticleSystemFrameTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        InitializeJobSystem();
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassType(), TimeManager::GetClassType(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Time->ResetTime(true);
        SetManagerPtrInContext(kTimeManager, m_Time);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(m_Time);
        ShutdownJobSystem();
    }
    // A frame of the default step: the first update after the reset does not advance.
    void AdvanceOneFrame()
    {
        m_Time->Update();
        if (m_Time->GetDeltaTime() == 0.0f)
            m_Time->Update();
    }

    TimeManager* m_Time = nullptr;
};
