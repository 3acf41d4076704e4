// The core module's compiled MonoBehaviour, ScriptableObject and polled waits over the real
// internal calls, called as scripts call them.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/EngineApi/core/CoreModulePolledYieldInstruction.h"
#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace CoreModuleMonoBehaviourBindingsTests
{

namespace
{
namespace Api = Managed::VorunEngine;

// The length comes from strlen, so the text ends at its first zero byte.
TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// The default values stand for a call that raised nothing: an empty class name, an empty message
// and result code 0.
struct RaisedException
{
    std::string className;
    std::string message;
    int32_t resultCode = 0;
};

// The exception's details are copied into plain values inside the handler, so the expectations can
// read them after the managed object is no longer at hand.
template <class F> RaisedException Raised(F&& body)
{
    try
    {
        body();
    }
    catch (const TorvicManagedException& exception)
    {
        // The cast relies on the raised object deriving from System.Exception, whose message and
        // result code fields are read directly.
        auto* object = reinterpret_cast<Managed::System::Exception*>(exception.GetObject());
        return {object->klass->name, ScriptingStringToCore(object->_message).c_str(), object->_HResult};
    }
    return {};
}

class CoreModuleMonoBehaviourBindingsTest : public BindingTest
{
  protected:
    // Returns the managed instance of a script component on a new game object without a parent, so
    // the tests call its methods just as the script itself would.
    Api::MonoBehaviour* Script(const char* name)
    {
        return reinterpret_cast<Api::MonoBehaviour*>(MakeScript(MakeChild(name, nullptr)).GetInstance());
    }
};

TEST_F(CoreModuleMonoBehaviourBindingsTest, ARepeatIntervalMustBeZeroOrAboveTheSmallestStep)
{
    Api::MonoBehaviour* script = Script("repeater");
    // The bound itself is refused: 0.00001 fails while 0.0000101 passes. NaN compares false with
    // everything, so the check has to accept on a true comparison and not merely refuse small
    // values.
    const struct
    {
        float interval;
        bool accepted;
    } cases[] = {
        {0.0f, true},
        {0.0000101f, true},
        {2.0f, true},
        {0.00001f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {-1.0f, false},
    };
    for (const auto& c : cases)
    {
        const RaisedException raised = Raised([&] { script->InvokeRepeatedly(Text("Tick"), 5.0f, c.interval); });
        // No frame runs in this test, so this asks only whether the call was queued; a refused
        // interval must leave nothing behind.
        EXPECT_EQ(script->IsInvoking(Text("Tick")), c.accepted) << c.interval;
        if (c.accepted)
        {
            EXPECT_EQ(raised.className, "") << c.interval;
        }
        else
        {
            EXPECT_EQ(raised.className, "VorunException") << c.interval;
            // The constant does not fit a signed 32-bit integer, so it is written as unsigned and
            // cast to the negative value that _HResult holds.
            EXPECT_EQ(raised.resultCode, static_cast<int32_t>(0x80004003u)) << c.interval;
        }
        // The queue is emptied after each row. Otherwise "Tick" from the accepted 2.0 row would
        // still be pending when the refused 0.00001 row looks for it.
        script->CancelInvoke();
        EXPECT_FALSE(script->IsInvoking());
    }
    script->InvokeAfter(Text("Tick"), 1.0f);
    EXPECT_TRUE(script->IsInvoking(Text("Tick")));
    // Cancelling by name is enough to empty the queue here, since "Tick" is the only call in it.
    script->CancelInvoke(Text("Tick"));
    EXPECT_FALSE(script->IsInvoking());
}

TEST_F(CoreModuleMonoBehaviourBindingsTest, CoroutineArgumentsAreCheckedBeforeTheComponent)
{
    Api::MonoBehaviour* script = Script("runner");
    GameObject& plain = MakeChild("plain", nullptr);
    // A handle whose native half is no script component: only the component check can refuse it.
    auto* notAScript = reinterpret_cast<Api::MonoBehaviour*>(Wrapper(plain));
    // The wait is allocated but not constructed. That suffices, because both calls that receive it
    // are refused before the routine would be advanced.
    auto* routine = reinterpret_cast<Managed::System::Collections::IEnumerator*>(
        torvic_object_new(TorvicClassOf<Api::WaitForRealSeconds>()));
    // The rows fix the order of the checks. A null routine on a handle that is no script breaks
    // both rules and must report the null; with a valid argument the same handle gives
    // ArgumentException.
    const struct
    {
        const char* what;
        // The null rows cast nullptr to a parameter type because StartCoroutine and StopCoroutine
        // are overloaded and a bare nullptr would not choose between the overloads.
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"an empty name", [&] { script->StartCoroutine(Text("")); }, "NullReferenceException"},
        {"a null name", [&] { script->StartCoroutine(static_cast<TorvicString*>(nullptr)); }, "NullReferenceException"},
        {"a null routine on no script",
         [&] { notAScript->StartCoroutine(static_cast<Managed::System::Collections::IEnumerator*>(nullptr)); },
         "NullReferenceException"},
        {"a null coroutine on no script", [&] { notAScript->StopCoroutine(static_cast<Api::Coroutine*>(nullptr)); },
         "NullReferenceException"},
        {"a name on no script", [&] { notAScript->StartCoroutine(Text("Run")); }, "ArgumentException"},
        {"a routine on no script", [&] { notAScript->StartCoroutine(routine); }, "ArgumentException"},
        {"stopping a routine on no script", [&] { notAScript->StopCoroutine(routine); }, "ArgumentException"},
    };
    for (const auto& c : cases)
    {
        const RaisedException raised = Raised(c.call);
        EXPECT_EQ(raised.className, c.raised) << c.what;
        EXPECT_FALSE(raised.message.empty()) << c.what << ": the managed check's own message";
    }
}

TEST_F(CoreModuleMonoBehaviourBindingsTest, ARealTimeWaitFixesItsEndWhenBuilt)
{
    // The time manager is put in place before the first reading of the clock and taken out at the
    // end, so that later tests do not find this one's manager in the context.
    SetManagerPtrInContext(kTimeManager, &Make<TimeManager>());
    // Readings before and after construction bracket the moment the wait read the clock, so its
    // end must lie between before + 2 and after + 2 however long construction took.
    const float before = Api::Time::get_realtimeSinceStartup();
    auto* wait =
        reinterpret_cast<Api::WaitForRealSeconds*>(torvic_object_new(TorvicClassOf<Api::WaitForRealSeconds>()));
    wait->Construct(2.0f);
    const float after = Api::Time::get_realtimeSinceStartup();
    EXPECT_GE(wait->resumeAt, before + 2.0f);
    EXPECT_LE(wait->resumeAt, after + 2.0f);
    auto* asEnumerator = reinterpret_cast<Managed::System::Collections::IEnumerator*>(wait);
    // True means keep waiting. The call goes through the enumerator interface, the way the wait is
    // used as a routine.
    EXPECT_TRUE(TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(asEnumerator));
    EXPECT_EQ(TorvicCallVirtual<&Managed::System::Collections::IEnumerator::get_Current>(asEnumerator), nullptr);
    // Moving the end into the past makes the wait expire at once, so the test need not sleep for
    // two seconds.
    wait->resumeAt = before;
    EXPECT_FALSE(TorvicCallVirtual<&Managed::System::Collections::IEnumerator::MoveNext>(asEnumerator));
    SetManagerPtrInContext(kTimeManager, nullptr);
}

TEST_F(CoreModuleMonoBehaviourBindingsTest, ADataAssetBuiltByItsConstructorWarnsOnceAndWorks)
{
    // The class appears with its namespace first and without it after "new", so both forms are
    // part of the expected text.
    const std::string warning =
        "Game.SettingsAsset must be instantiated using the ScriptableObject.CreateInstance method instead of new "
        "SettingsAsset.";
    LogCapture log;
    auto* built = reinterpret_cast<Api::ScriptableObject*>(torvic_object_new(SettingsAssetClass()));
    built->Construct();
    ASSERT_NE(built->m_CachedPtr, nullptr);
    // The constructor made this native object, so the test takes it over for cleanup; the null
    // check above must come first because the pointer is dereferenced here.
    Adopt(*static_cast<Object*>(built->m_CachedPtr));
    EXPECT_EQ(log.CountMessage(warning.c_str()), 1u);
    EXPECT_TRUE(Api::Object::op_Implicit(built));

    Api::ScriptableObject* made = Api::ScriptableObject::CreateInstance(
        reinterpret_cast<Managed::System::Type*>(SystemTypeOf(SettingsAssetClass())));
    ASSERT_NE(made, nullptr);
    Adopt(*static_cast<Object*>(made->m_CachedPtr));
    // The same capture is still open, so a count of 1 is the earlier warning and the second object
    // added none.
    EXPECT_EQ(log.CountMessage(warning.c_str()), 1u) << "CreateInstance does not warn";
    // A null type gives a null result and raises nothing.
    EXPECT_EQ(Api::ScriptableObject::CreateInstance(nullptr), nullptr);
}
} // namespace

} // namespace CoreModuleMonoBehaviourBindingsTests
