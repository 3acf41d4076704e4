// A behaviour's stored event end to end: the data writer writes the script's fields from the
// script class (its event, stored calls and their engine references, under the older keys of
// earlier data), the player loads the scene and runs the real loop. The event's targets log in
// order; an exception thrown in Update is logged with a stack trace naming the method. The
// executable's object model is set up by ScriptedSceneEndToEndTests.cpp.
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModuleStoredCalls.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr const char kEventSceneAssembly[] = "EventSceneTests.dll";

std::vector<std::string> g_ScriptEventsEndToEndLines;
} // namespace

namespace Managed::EventScene
{
using namespace Managed::VorunEngine;

struct EventTarget : MonoBehaviour
{
    TorvicString* label;

    std::string Label() { return label != nullptr ? ScriptingStringToCore(label).c_str() : "<null>"; }
    void Ping() { g_ScriptEventsEndToEndLines.push_back(Label() + " ping"); }
    void Pong(float value)
    {
        g_ScriptEventsEndToEndLines.push_back(Label() + " pong " + std::to_string(int(value * 10.0f)));
    }
};

// The behaviour's own event class over VorunEvent<System.Single>, as stored event fields are declared.
struct FrameEvent : Events::VorunEventOf<float>
{
};

struct EventSource : MonoBehaviour
{
    FrameEvent* onFrame;
    int32_t m_Frames;

    static inline EventSource* s_Source = nullptr;

    void Construct()
    {
        onFrame = reinterpret_cast<FrameEvent*>(torvic_object_new(TorvicClassOf<FrameEvent>()));
        onFrame->Construct();
    }
    [[gnu::noinline]] void Update()
    {
        ++m_Frames;
        s_Source = this;
        if (m_Frames == 1)
            onFrame->Invoke(0.5f);
        else if (m_Frames == 2)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "the second frame fails");
    }
};

TORVIC_CLASS(kEventSceneAssembly, EventTarget, MonoBehaviour, "Game", "EventTarget", kTorvicTypePublic)
{
    Field("label", &EventTarget::label);
    Method<&EventTarget::Ping>("Ping");
    Method<&EventTarget::Pong>("Pong");
}

TORVIC_CLASS(kEventSceneAssembly, FrameEvent, Events::VorunEventOf<float>, "Game", "FrameEvent",
             kTorvicSerializableClass)
{
}

TORVIC_CLASS(kEventSceneAssembly, EventSource, MonoBehaviour, "Game", "EventSource", kTorvicTypePublic)
{
    Field("onFrame", &EventSource::onFrame);
    Field("m_Frames", &EventSource::m_Frames, kTorvicFieldPrivate);
    Constructor<&EventSource::Construct>();
    Method<&EventSource::Update>("Update", kTorvicMethodPrivate);
}
} // namespace Managed::EventScene

namespace
{
class ScriptEventsEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        g_ScriptEventsEndToEndLines.clear();
        DataFolderLoopTest::SetUp();
    }

    // "Source" invokes its event in its first Update; the event's stored calls, written under the
    // older keys, name "Target"'s behaviour, which the file holds first (or, where TargetFirst says
    // so, after the event's own behaviour). The last call is switched off.
    virtual bool TargetFirst() const { return true; }
    const char* Description() const override
    {
        const int target = TargetFirst() ? 1 : 4;
        const std::string targetBehaviour = std::to_string(target + 2);
        const std::string listeners = R"("onFrame": {"m_PersistentListeners": {"m_Listeners": [
            {"instance": {"ref": )" + targetBehaviour +
                                      R"(}, "methodName": "Pong", "mode": 4,
             "arguments": {"floatArgument": 2.0}, "m_RunState": 2},
            {"instance": {"ref": )" + targetBehaviour +
                                      R"(}, "methodName": "Pong", "mode": 0, "m_RunState": 2},
            {"instance": {"ref": )" + targetBehaviour +
                                      R"(}, "methodName": "Ping", "mode": 1, "m_RunState": 2},
            {"instance": {"ref": )" + targetBehaviour +
                                      R"(}, "methodName": "Ping", "mode": 1, "enabled": 0}]}})";
        m_Description = R"({"scenes": [{"path": "Assets/Scenes/Events.vorun", "objects": [)" +
                        BehaviourObjects("Target", target, 3, R"("label": "target")") + "," +
                        BehaviourObjects("Source", 5 - target, 2, listeners) + R"(],
            "assets": [
                {"class": "MonoScript", "id": 2,
                 "fields": {"m_Name": "EventSource", "m_ClassName": "EventSource", "m_Namespace": "Game",
                            "m_AssemblyName": "EventSceneTests.dll"}},
                {"class": "MonoScript", "id": 3,
                 "fields": {"m_Name": "EventTarget", "m_ClassName": "EventTarget", "m_Namespace": "Game",
                            "m_AssemblyName": "EventSceneTests.dll"}}]}]})";
        return m_Description.c_str();
    }
    // A game object (local id `first`), its transform and its behaviour of the script with the
    // given local id in the shared assets, with more fields of the behaviour.
    static std::string BehaviourObjects(const char* name, int first, int script, const std::string& fields)
    {
        const std::string object = std::to_string(first);
        const std::string transform = std::to_string(first + 1);
        const std::string behaviour = std::to_string(first + 2);
        return R"({"class": "GameObject", "id": )" + object + R"(, "fields": {"m_Name": ")" + name +
               R"(", "m_IsActive": true, "m_Component": [{"component": {"ref": )" + transform +
               R"(}}, {"component": {"ref": )" + behaviour + R"(}}]}},
            {"class": "Transform", "id": )" +
               transform + R"(, "fields": {"m_GameObject": {"ref": )" + object + R"(}}},
            {"class": "MonoBehaviour", "id": )" +
               behaviour + R"(, "fields": {"m_GameObject": {"ref": )" + object +
               R"(}, "m_Enabled": 1, "m_Script": {"file": "sharedassets0.assets", "ref": )" + std::to_string(script) +
               "}, " + fields + "}}";
    }
    const char* ScriptAssembly() const override { return kEventSceneAssembly; }
    // Compiled classes: declared with the program.
    void DefineScriptClasses() override {}
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings, kTimeManager, kDelayedCallManager};
    }

  private:
    mutable std::string m_Description;
};

TEST_F(ScriptEventsEndToEndTest, StoredCallsRunInOrderAndAnUpdateExceptionIsLoggedWithItsTrace)
{
    LogCapture log;
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    constexpr double kFrameSeconds = 0.02;
    for (int frame = 0; frame < 8 && g_ScriptEventsEndToEndLines.empty(); ++frame)
        RunFrame(kFrameSeconds);
    ASSERT_TRUE(load->IsDone());
    load->Release();
    // The stored order; the switched-off call is skipped.
    // The fixed argument 2 reaches the first call, the invoke's own 0.5 the event-defined one.
    EXPECT_EQ(g_ScriptEventsEndToEndLines,
              (std::vector<std::string>{"target pong 20", "target pong 5", "target ping"}));
    // The values written under the older keys were read into the current fields.
    using Managed::EventScene::EventSource;
    ASSERT_NE(EventSource::s_Source, nullptr);
    Managed::VorunEngine::Events::StoredCallList* calls =
        EventSource::s_Source->onFrame->m_StoredCallGroup->m_StoredCalls;
    ASSERT_EQ(calls->get_Count(), 4);
    EXPECT_EQ(calls->get_Item(0)->m_FixedArguments->m_FloatValue, 2.0f);
    EXPECT_EQ(calls->get_Item(3)->m_RunState, 0);

    RunFrame(kFrameSeconds);
    const CapturedLogEntry* failure = nullptr;
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    for (const CapturedLogEntry& entry : entries)
        if (entry.message == "InvalidOperationException: the second frame fails")
            failure = &entry;
    ASSERT_NE(failure, nullptr) << log.GetCount() << " entries";
    EXPECT_EQ(failure->strippedStacktrace.rfind("Game.EventSource:Update() (at ", 0), 0u)
        << failure->strippedStacktrace;
    EXPECT_NE(failure->strippedStacktrace.find("ScriptEventsEndToEndTests.cpp:"), std::string::npos)
        << failure->strippedStacktrace;
}

// The stored calls name a behaviour that the file holds after the event's own: the reference is
// read while that behaviour is only produced, and must still reach it.
class ScriptEventsForwardReferenceTest : public ScriptEventsEndToEndTest
{
  protected:
    bool TargetFirst() const override { return false; }
};

TEST_F(ScriptEventsForwardReferenceTest, StoredCallsReachABehaviourLaterInTheFile)
{
    GetTimeManager().ResetTime(true);
    LoadSceneOperation* load = LoadFirstScene();
    ASSERT_NE(load, nullptr);
    for (int frame = 0; frame < 8 && g_ScriptEventsEndToEndLines.empty(); ++frame)
        RunFrame(0.02);
    ASSERT_TRUE(load->IsDone());
    load->Release();
    // The fixed argument 2 reaches the first call, the invoke's own 0.5 the event-defined one.
    EXPECT_EQ(g_ScriptEventsEndToEndLines,
              (std::vector<std::string>{"target pong 20", "target pong 5", "target ping"}));
}
} // namespace

namespace
{
// The writer checks a script's described fields against the script's class.
TEST(ScriptFieldsWriter, RefusesUnknownFieldsAndAFieldDescribedUnderTwoKeys)
{
    // The writer finds script classes only in a running runtime, which no earlier test may have started.
    EnsureTestScriptingRuntime();
    const struct
    {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("nothing": 1)", "objects[0].fields.nothing: no such field in MonoBehaviour"},
        {R"("onFrame": {"m_StoredCallGroup": {"m_Calls": []}})",
         "objects[0].fields.onFrame.m_StoredCallGroup.m_Calls: no such field in StoredCallGroup"},
        {R"("onFrame": {"m_StoredCallGroup": {}, "m_PersistentListeners": {}})",
         "objects[0].fields.onFrame.m_PersistentListeners: described twice"},
    };
    for (const auto& c : cases)
    {
        const std::string description = std::string(R"({"scenes": [{"path": "Assets/Scenes/Bad.vorun",
            "objects": [{"class": "MonoBehaviour", "id": 1, "fields": {"m_Script": {"file": "sharedassets0.assets",
                "ref": 2}, )") + c.fields +
                                        R"(}}],
            "assets": [{"class": "MonoScript", "id": 2, "fields": {"m_Name": "EventSource",
                "m_ClassName": "EventSource", "m_Namespace": "Game", "m_AssemblyName": "EventSceneTests.dll"}}]}]})";
        ScopedTemporaryDirectory folder;
        LoadableObjectIds written;
        std::string error;
        EXPECT_FALSE(WriteDescribedDataFolder(description, folder.Path(), written, error)) << c.fields;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}
} // namespace
