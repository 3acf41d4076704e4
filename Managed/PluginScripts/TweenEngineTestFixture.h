/*
 * Wraps a gtest fixture around a fake engine held as a member. SetUp publishes that member through
 * the global g_Engine and installs the fake calls, tests then make objects and step frames through
 * the short helpers, and TearDown fails a test that left an exception recorded. g_Engine points at
 * the member only between SetUp and TearDown.
 */
#pragma once
// Test-only: a fixture over the fake engine of TweenEngineFakeEngine.h, a fresh one for each test.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/PluginScripts/TweenEngineFakeEngine.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TweenTests
{
inline void ExpectAt(const Api::Vector3& actual, const Api::Vector3& expected, const std::string& what)
{
    // The tolerance applies to each component on its own: for an expected 1, 1.000005 passes and
    // 1.0001 fails.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class TweenEngineTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        g_Engine = &m_Engine;
        InstallFakeEngineCalls();
        torvic_class_init(TorvicClassOf<TweenEngine>());
        torvic_class_init(TorvicClassOf<TweenEngine2>());
        // The registries are static and outlive a test, so entries left by an earlier one are
        // dropped here, after both classes have been initialised.
        TweenEngine::registry->Clear();
        TweenEngine2::registry->Clear();
    }
    void TearDown() override
    {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(m_Engine.exceptions.empty()) << m_Engine.exceptions.front();
        ReleaseFakeEngine();
        g_Engine = nullptr;
    }

    FakeObject& MakeObject(Api::Vector3 position = {}) { return TweenTests::MakeObject(position); }
    bool IsDestroyed(Api::Object* object) const { return TweenTests::IsDestroyed(object); }
    void RunFrame(float dt) { RunFakeFrame(dt); }
    // Pausing as the stop operations do: the component is disabled and its WaitOutDelay stopped.
    template <class Engine> void Pause(Engine* tween)
    {
        tween->isPaused = true;
        m_Engine.disabled.insert(tween);
        Calls::StopByName(tween, Text("WaitOutDelay"));
    }
    template <class Engine> void Resume(Engine* tween)
    {
        m_Engine.disabled.erase(tween);
        SendMessage(tween, "OnEnable");
    }
    std::vector<std::string> MessageNames() const
    {
        std::vector<std::string> names;
        for (const SentMessage& sent : m_Engine.messages)
            names.push_back(sent.name);
        return names;
    }

    static TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
    static System::Object* Key(const char* text) { return reinterpret_cast<System::Object*>(Text(text)); }
    template <class T> static System::Object* Box(T value) { return CoreModuleValueTests::Box(value); }
    std::vector<std::string>& Logged() { return m_Engine.logged; }

    FakeEngine m_Engine;
};
} // namespace TweenTests
