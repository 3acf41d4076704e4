#pragma once
// Test-only: the audio module running over an audio manager whose kit follows a clock the test
// moves, and the objects a test makes, destroyed before the kit closes.
#include "Modules/Audio/AudioModule.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Platform/FMOD/FMODHost.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <typename T> T* ProduceAudioTestObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

class RunningAudioTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        FMOD::HostSettings host;
        host.clock = [this] { return m_Seconds; };
        host.outputFile = m_OutputFile;
        FMOD::SetHostSettings(host);
        InitializeAudioModule();
        m_Manager = ProduceAudioTestObject<AudioManager>();
        m_Manager->Reset();
        SetManagerPtrInContext(kAudioManager, m_Manager);
        m_Manager->OnCreatedOrLoaded(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    }
    void TearDown() override
    {
        for (auto object = m_Made.rbegin(); object != m_Made.rend(); ++object)
            DestroySingleObject(*object);
        // The sound layer goes with the kit, while the manager is still reachable.
        m_Manager->CleanupOnMainThread();
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(m_Manager);
        CleanupAudioModule();
        FMOD::SetHostSettings(FMOD::HostSettings());
    }
    // Destroyed in the reverse order of making.
    template <typename T> T& Make()
    {
        T* object = ProduceAudioTestObject<T>();
        m_Made.push_back(object);
        return *object;
    }

    double m_Seconds = 0;
    // Set before SetUp: the kit's output writes its mix to this WAV file.
    std::string m_OutputFile;
    AudioManager* m_Manager = nullptr;
    std::vector<Object*> m_Made;
};
