/*
 * Drives the behaviour's registered calls by their full managed signatures, so a wrong
 * registration shows up as well as a wrong result. The first test schedules, queries and cancels
 * invokes on one behaviour, runs a frame and counts what reached the shared script call log. The
 * second reads a script's class and flags, then switches the behaviour off through the calls of
 * VorunEngine.Behaviour.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace MonoBehaviourBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;
using MonoBehaviourBindingsTest = BindingTest;

TEST_F(MonoBehaviourBindingsTest, DelayedInvokesRunAtTheirStepAndANullNameNamesNothing)
{
    GameObject& gameObject = MakeChild("invoker", nullptr);
    Obj self = MakeScript(gameObject).GetInstance();
    // Emptied so that the count below covers only calls made from here on.
    ScriptCalls().clear();
    auto invoke =
        Icall<void(Obj, ScriptingStringPtr, float, float)>("VorunEngine.MonoBehaviour::InvokeDelayed(VorunEngine."
                                                           "MonoBehaviour,System.String,System.Single,System.Single)");
    auto isInvoking = Icall<bool(Obj, ScriptingStringPtr)>(
        "VorunEngine.MonoBehaviour::IsInvoking(VorunEngine.MonoBehaviour,System.String)");
    auto cancel = Icall<void(Obj, ScriptingStringPtr)>(
        "VorunEngine.MonoBehaviour::CancelInvoke(VorunEngine.MonoBehaviour,System.String)");
    auto isInvokingAll =
        Icall<bool(Obj)>("VorunEngine.MonoBehaviour::Internal_IsInvokingAll(VorunEngine.MonoBehaviour)");

    invoke(self, ScriptingStringNew("Tick"), 0.0f, 0.0f);
    // A null name must add nothing beside the pending "Tick".
    invoke(self, nullptr, 0.0f, 0.0f);
    EXPECT_TRUE(isInvoking(self, ScriptingStringNew("Tick")));
    EXPECT_FALSE(isInvoking(self, ScriptingStringNew("Tock")));
    EXPECT_FALSE(isInvoking(self, nullptr));
    cancel(self, nullptr);
    // A delay of 0 does not run the method inside the call: "Tick" is still pending here, and
    // cancelling a null name has not removed it.
    EXPECT_TRUE(isInvokingAll(self));
    RunFrame();
    // A repeat rate of 0 means a single run, so after the frame the log holds one "Tick" and
    // nothing is pending.
    EXPECT_EQ(std::count(ScriptCalls().begin(), ScriptCalls().end(), "Tick"), 1);
    EXPECT_FALSE(isInvokingAll(self));

    // With a delay of 5 the invoke is still waiting when it is cancelled by name.
    invoke(self, ScriptingStringNew("Tick"), 5.0f, 0.0f);
    cancel(self, ScriptingStringNew("Tick"));
    EXPECT_FALSE(isInvokingAll(self));
}

TEST_F(MonoBehaviourBindingsTest, ScriptQueriesAndTheGUILayoutFlag)
{
    GameObject& gameObject = MakeChild("script", nullptr);
    Obj self = MakeScript(gameObject, "SecondScript").GetInstance();
    auto isBehaviour = Icall<bool(Obj)>("VorunEngine.MonoBehaviour::IsObjectMonoBehaviour(VorunEngine.Object)");
    EXPECT_TRUE(isBehaviour(self));
    // A live object of another type is a plain false; only null raises.
    EXPECT_FALSE(isBehaviour(Wrapper(gameObject)));
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { isBehaviour(nullptr); })), "System.NullReferenceException");
    // The std::string operand makes this a comparison of text, not of pointers.
    EXPECT_EQ(
        ScriptingStringToCore(Icall<ScriptingStringPtr(Obj)>("VorunEngine.MonoBehaviour::GetScriptClassName()")(self))
            .c_str(),
        std::string("SecondScript"));
    auto getLayout = Icall<bool(Obj)>("VorunEngine.MonoBehaviour::get_useGUILayout()");
    EXPECT_TRUE(getLayout(self));
    Icall<void(Obj, bool)>("VorunEngine.MonoBehaviour::set_useGUILayout(System.Boolean)")(self, false);
    EXPECT_FALSE(getLayout(self));

    auto enabled = Icall<bool(Obj)>("VorunEngine.Behaviour::get_enabled()");
    auto activeAndEnabled = Icall<bool(Obj)>("VorunEngine.Behaviour::get_isActiveAndEnabled()");
    EXPECT_TRUE(activeAndEnabled(self));
    Icall<void(Obj, bool)>("VorunEngine.Behaviour::set_enabled(System.Boolean)")(self, false);
    // The game object stays active, so disabling the behaviour alone is what turns both answers
    // false.
    EXPECT_FALSE(enabled(self));
    EXPECT_FALSE(activeAndEnabled(self));
}
} // namespace

} // namespace MonoBehaviourBindingsTests
