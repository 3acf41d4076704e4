/*
 * Checks which script methods a behaviour calls, in what order and under what conditions, by
 * comparing the shared ScriptCalls() list with an exact expected list. A typical test adds one
 * logging script to a game object, clears the list if the setup calls don't matter, then steps
 * frames or calls the behaviour directly. Image effects are watched through a second list, filled
 * by a sink that the derived fixture installs. Both lists and the sink outlive a test, so the
 * fixtures reset them each time.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/CameraRendering/ScriptRenderObjects.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptImageEffectHooks.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MonoBehaviourTests
{
using Managed::BehaviourTests::LoggingScript;

TEST_F(MonoBehaviourTest, LifecycleRunsAwakeOnEnableStartThenUpdatesEachFrame)
{
    // Awake and OnEnable run inside MakeScript, as the object is active. The first frame adds
    // Start, Update and LateUpdate and the second only the two updates: 2 + 3 + 2 = 7 entries.
    MakeScript(MakeGameObject(true));
    for (int frame = 0; frame < 2; ++frame)
        RunFrame();
    const std::vector<std::string> expected = {"Awake",      "OnEnable", "Start",     "Update",
                                               "LateUpdate", "Update",   "LateUpdate"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, InactiveGameObjectGetsNoAwakeUntilActivated)
{
    GameObject& gameObject = MakeGameObject(false);
    MonoBehaviour& behaviour = MakeScript(gameObject);
    // The managed instance exists by now, but adding the script to an inactive object has called
    // nothing on it.
    EXPECT_TRUE(ScriptCalls().empty());
    EXPECT_FALSE(behaviour.GetAwakeDone());
    // Activation brings the Awake and OnEnable that were held back; the frame after it adds the
    // rest.
    gameObject.Activate();
    RunFrame();
    const std::vector<std::string> expected = {"Awake", "OnEnable", "Start", "Update", "LateUpdate"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, AwakeThatThrowsDisablesTheBehaviourWithoutOnEnableOrStart)
{
    // Must be set before MakeScript, which already runs Awake. The flag is static, and SetUp
    // clears it for the next test.
    LoggingScript::s_ThrowInAwake = true;
    LogCapture log;
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    // Awake was attempted, so leaving the managers sends OnDisable.
    const std::vector<std::string> expected = {"Awake", "OnDisable"};
    EXPECT_EQ(ScriptCalls(), expected);
    EXPECT_FALSE(behaviour.GetEnabled());
    // One entry in total: the exception is reported once, and the frame that follows logs nothing
    // more.
    EXPECT_EQ(log.GetEntries().size(), 1u);
}

TEST_F(MonoBehaviourTest, DisablingSendsOnDisableAndReenablingOnlyOnEnable)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    ScriptCalls().clear();
    behaviour.SetEnabled(false);
    // This frame adds nothing to the list, since the behaviour is disabled.
    RunFrame();
    behaviour.SetEnabled(true);
    RunFrame();
    // Start is absent after re-enabling because it already ran in the first frame, before the list
    // was cleared.
    const std::vector<std::string> expected = {"OnDisable", "OnEnable", "Update", "LateUpdate"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, SendMessageConvertsAnIntToAFloatParameter)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    ScriptCalls().clear();
    const int32_t value = 3;
    // The box carries the type Int32, so the call itself has to turn 3 into the float the method
    // takes; the script then records "Receive 3.000000".
    ScriptingObjectPtr boxed =
        torvic_value_box(ScriptingClassFromName(ScriptingGetCorlib(), "System", "Int32"), &value);
    behaviour.CallMessageOrStartCoroutine(behaviour.FindInstanceMethod("Receive"), boxed);
    EXPECT_EQ(ScriptCalls(), std::vector<std::string>{"Receive " + std::to_string(3.0f)});
}

TEST_F(MonoBehaviourTest, SendMessageWithoutAValueToAOneParameterMethodIsRefused)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    ScriptCalls().clear();
    LogCapture log;
    // With null there is nothing to pass for the parameter, so the method is not run and one
    // message is logged instead.
    behaviour.CallMessageOrStartCoroutine(behaviour.FindInstanceMethod("Receive"), nullptr);
    EXPECT_TRUE(ScriptCalls().empty());
    ASSERT_EQ(log.GetEntries().size(), 1u);
    // Only the part about the parameter count is compared, so the rest of the message may vary.
    EXPECT_NE(log.GetEntries()[0].message.find("with no parameters but the function requires 1"), std::string::npos);
}

TEST_F(MonoBehaviourTest, InvokeRunsTheNamedMethodOnceInTheFirstTimedPass)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    ScriptCalls().clear();
    // Zero delay and zero repeat rate: due at once, and not repeated.
    behaviour.InvokeDelayed("Tick", 0.0f, 0.0f);
    EXPECT_TRUE(behaviour.IsInvoking("Tick"));
    EXPECT_FALSE(behaviour.IsInvoking("Tock"));
    // In the first frame "Tick" comes before "Update", so it ran in a delayed pass at the head of
    // the frame. The second frame shows that it doesn't run again.
    RunFrame();
    RunFrame();
    EXPECT_FALSE(behaviour.IsInvokingAll());
    const std::vector<std::string> expected = {"Tick", "Update", "LateUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, CancelledInvokeNeverRuns)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    // The delay of 0.01 s is shorter than the 0.02 s frame, so without the cancel "Tick" would
    // come due in the frame below.
    behaviour.InvokeDelayed("Tick", 0.01f, 0.01f);
    behaviour.InvokeDelayed("Receive", 0.0f, 0.0f);
    // Cancelling by name leaves the other pending call in place, which is why IsInvokingAll still
    // holds until CancelInvokeAll.
    behaviour.CancelInvoke("Tick");
    EXPECT_FALSE(behaviour.IsInvoking("Tick"));
    EXPECT_TRUE(behaviour.IsInvokingAll());
    behaviour.CancelInvokeAll();
    EXPECT_FALSE(behaviour.IsInvokingAll());
    ScriptCalls().clear();
    RunFrame();
    // No frame ran before this one, so Start is still to come, while Awake and OnEnable were
    // cleared from the list.
    const std::vector<std::string> expected = {"Start", "Update", "LateUpdate"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, DestroyingSendsOnDisableThenOnDestroy)
{
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    RunFrame();
    ScriptCalls().clear();
    behaviour.SetEnabled(false);
    // Calls the destruction step directly; the behaviour object itself stays alive until TearDown.
    behaviour.OnBeforeDestroy();
    const std::vector<std::string> expected = {"OnDisable", "OnDestroy"};
    EXPECT_EQ(ScriptCalls(), expected);
}

TEST_F(MonoBehaviourTest, PostLoadWakesScriptBehavioursAfterNativeComponentsInExecutionOrder)
{
    MonoScript& early = MakeScriptAsset("LoggingScript", -10);
    MonoScript& late = MakeScriptAsset("SecondScript", 10);
    // Put together without MakeGameObject and AddComponent, so nothing wakes early: the list is
    // never cleared here, yet "probe" has to be its first entry.
    GameObject& gameObject = Make<GameObject>();
    gameObject.SetSelfActiveForLoading(true);
    Transform& transform = Make<Transform>();
    GameObject::AppendComponentUnattached(gameObject, transform);
    // The earlier order has the smaller id, so that larger-id-first alone would wake it last.
    MonoBehaviour& first = Make<MonoBehaviour>();
    MonoBehaviour& second = Make<MonoBehaviour>();
    first.AssignScript(early.GetInstanceID());
    second.AssignScript(late.GetInstanceID());
    // The label is added to each recorded name, as in "Awake -10", and so tells the two scripts
    // apart.
    SetScriptLabel(first, "-10");
    SetScriptLabel(second, "10");
    ScriptOrderProbe& probe = Make<ScriptOrderProbe>();
    // Attached as second, first, probe, the reverse of the expected wake order, so attachment
    // order can't produce the result by chance.
    for (Vorun::Component* component : std::initializer_list<Vorun::Component*>{&second, &first, &probe})
        GameObject::AppendComponentUnattached(gameObject, *component);
    EXPECT_EQ(PostLoadQueue::BucketForType(MonoBehaviour::GetClassType()), PostLoadQueue::kScriptBehaviourBucket);

    // Script behaviours added before the native objects still wake after them.
    PostLoadQueue queue(kMemTempAlloc);
    for (Object* object : std::initializer_list<Object*>{&second, &first, &probe, &transform, &gameObject})
        queue.Add(*object);
    queue.RunAllOrdered(kDidLoadFromDisk);
    // Each behaviour gets its Awake and OnEnable together before the next one starts, rather than
    // all Awakes first.
    const std::vector<std::string> expected = {"probe", "Awake -10", "OnEnable -10", "Awake 10", "OnEnable 10"};
    EXPECT_EQ(ScriptCalls(), expected);
    EXPECT_EQ(first.GetExecutionOrder(), -10);
    EXPECT_EQ(second.GetExecutionOrder(), 10);
}

TEST_F(MonoBehaviourTest, OnRenderObjectRunsStartFirstAndNoLongerOnceDisabled)
{
    // Read before the create call, because afterwards a manager exists either way. One that was
    // there already is left in place at the end.
    const bool ownsRenderManager = GetRenderManager() == nullptr;
    CreateRenderManager();
    InstallScriptRenderObjectHooks();
    MonoBehaviour& behaviour = MakeScript(MakeGameObject(true));
    ScriptCalls().clear();
    // No frame has run, so the first callback has to run Start itself. The second doesn't repeat
    // it, and the third, after disabling, reaches no script.
    GetRenderManager()->InvokeOnRenderObjectCallbacks();
    GetRenderManager()->InvokeOnRenderObjectCallbacks();
    behaviour.SetEnabled(false);
    GetRenderManager()->InvokeOnRenderObjectCallbacks();
    if (ownsRenderManager)
        DestroyRenderManager();
    const std::vector<std::string> expected = {"Start", "OnRenderObject", "OnRenderObject", "OnDisable"};
    EXPECT_EQ(ScriptCalls(), expected);
}

// A script with "OnRenderImage": records its Start and the two wrappers it is handed.
struct ImageEffectScript : LoggingScript
{
    // Static, so a test can read them without access to the managed instance. Each call overwrites
    // them.
    static inline ScriptingObjectPtr s_Source = nullptr;
    static inline ScriptingObjectPtr s_Destination = nullptr;

    void OnRenderImage(Managed::VorunEngine::RenderTexture* source, Managed::VorunEngine::RenderTexture* destination)
    {
        Record("OnRenderImage");
        // Kept as plain object pointers and only compared, so the objects passed in needn't be
        // real render textures.
        s_Source = reinterpret_cast<ScriptingObjectPtr>(source);
        s_Destination = reinterpret_cast<ScriptingObjectPtr>(destination);
    }
};

// The class carries the named attribute classes on its "OnRenderImage".
ScriptingClassPtr ImageEffectScriptClass(const char* name, std::initializer_list<ScriptingClassPtr> attributes)
{
    ScriptingImagePtr image = torvic_image_create(kBehaviourTestAssembly);
    // A defined class outlives the test, and "PlainEffect" is asked for by several. A found class
    // is returned as it is and `attributes` is ignored, so a name must go with the same attributes
    // everywhere.
    if (ScriptingClassPtr existing = ScriptingClassFromName(image, kBehaviourTestNamespace, name))
        return existing;
    ScriptingClassPtr klass = torvic_class_define(image, kBehaviourTestNamespace, name,
                                                  GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<ImageEffectScript> builder(klass);
    builder.Method<&ImageEffectScript::Start>("Start");
    // The returned handle gives access to the method's attribute list, to which the loop adds one
    // new instance per attribute class.
    TorvicMemberAttributes method = builder.Method<&ImageEffectScript::OnRenderImage>("OnRenderImage");
    for (ScriptingClassPtr attribute : attributes)
        method.list->push_back({attribute, TorvicNewAttribute(attribute)});
    // Instances must have room for the whole C++ struct, as the methods run on them as their own
    // object.
    klass->instanceSize = static_cast<int32_t>(sizeof(ImageEffectScript));
    return klass;
}

// One call to the sink. A removal passes only the behaviour, so its `kind` is -1 and
// `transformsToLDR` false; `added` tells the two sorts apart.
struct ImageEffectCall
{
    MonoBehaviour* behaviour;
    int32_t kind;
    bool transformsToLDR;
    bool added;
};

// The sink's lambdas capture nothing, so they reach the list through this function. It is built on
// first use and kept between tests.
std::vector<ImageEffectCall>& ImageEffectCalls()
{
    static std::vector<ImageEffectCall> s_Calls;
    return s_Calls;
}

class MonoBehaviourImageEffectTest : public MonoBehaviourTest
{
  protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        ImageEffectCalls().clear();
        ImageEffectSink sink;
        sink.add = [](MonoBehaviour& behaviour, int32_t kind, bool toLDR) {
            ImageEffectCalls().push_back({&behaviour, kind, toLDR, true});
        };
        sink.remove = [](MonoBehaviour& behaviour) { ImageEffectCalls().push_back({&behaviour, -1, false, false}); };
        SetImageEffectSink(sink);
    }
    void TearDown() override
    {
        // The empty sink goes in first, so behaviours destroyed by the base TearDown are no longer
        // recorded.
        SetImageEffectSink(ImageEffectSink());
        MonoBehaviourTest::TearDown();
    }

    // Works like MakeScript but takes the class itself, so each test chooses the attributes. On an
    // active object the effect is registered before this returns.
    MonoBehaviour& MakeImageEffect(GameObject& gameObject, ScriptingClassPtr klass)
    {
        MonoBehaviour& behaviour = Make<MonoBehaviour>();
        behaviour.AssignScriptClass(klass);
        EXPECT_TRUE(AddComponent(gameObject, behaviour));
        return behaviour;
    }
};

TEST_F(MonoBehaviourImageEffectTest, RegistersItsKindFromTheMethodsAttributesWhileAdded)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    ASSERT_NE(core->ImageEffectOpaque, nullptr);
    struct Case
    {
        const char* className;
        std::initializer_list<ScriptingClassPtr> attributes;
        int32_t kind;
        bool transformsToLDR;
    };
    // Without an attribute the kind is 1, opaque gives 0 and after-scale gives 2. With both,
    // opaque wins although it is listed second. The LDR attribute sets only the flag and leaves
    // the kind at 1.
    const Case cases[] = {
        {"PlainEffect", {}, 1, false},
        {"OpaqueEffect", {core->ImageEffectOpaque}, 0, false},
        {"AfterScaleEffect", {core->ImageEffectAfterScale}, 2, false},
        {"OpaqueBeforeAfterScaleEffect", {core->ImageEffectAfterScale, core->ImageEffectOpaque}, 0, false},
        {"ToLDREffect", {core->ImageEffectTransformsToLDR}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        ImageEffectCalls().clear();
        MonoBehaviour& behaviour =
            MakeImageEffect(MakeGameObject(true), ImageEffectScriptClass(c.className, c.attributes));
        // Disabling takes the effect out again, so each case ends with exactly two calls: the add,
        // then the remove.
        behaviour.SetEnabled(false);
        ASSERT_EQ(ImageEffectCalls().size(), 2u);
        EXPECT_TRUE(ImageEffectCalls()[0].added);
        EXPECT_EQ(ImageEffectCalls()[0].behaviour, &behaviour);
        EXPECT_EQ(ImageEffectCalls()[0].kind, c.kind);
        EXPECT_EQ(ImageEffectCalls()[0].transformsToLDR, c.transformsToLDR);
        EXPECT_FALSE(ImageEffectCalls()[1].added);
        EXPECT_EQ(ImageEffectCalls()[1].behaviour, &behaviour);
    }
}

TEST_F(MonoBehaviourImageEffectTest, ScriptsWithoutTheMethodOrInactiveRegisterNothing)
{
    // The logging script has no "OnRenderImage", so neither adding nor disabling it may reach the
    // sink.
    MonoBehaviour& plain = MakeScript(MakeGameObject(true));
    plain.SetEnabled(false);
    // This class has the method, but its object is inactive, so it isn't registered.
    MakeImageEffect(MakeGameObject(false), ImageEffectScriptClass("PlainEffect", {}));
    EXPECT_TRUE(ImageEffectCalls().empty());
}

TEST_F(MonoBehaviourImageEffectTest, CallbackRunsStartOnceThenHandsOnTheWrappers)
{
    GameObject& gameObject = MakeGameObject(true);
    MonoBehaviour& behaviour = MakeImageEffect(gameObject, ImageEffectScriptClass("PlainEffect", {}));
    // A Transform will do as destination, since only the identity of its wrapper is checked.
    Object& destination = Make<Transform>();
    ScriptCalls().clear();
    // The callback is called directly, with no frame before it, so the first call also has to run
    // Start. The null source reaches the script as a null wrapper.
    behaviour.RenderImageCallback(nullptr, &destination);
    behaviour.RenderImageCallback(nullptr, &destination);
    const std::vector<std::string> expected = {"Start", "OnRenderImage", "OnRenderImage"};
    EXPECT_EQ(ScriptCalls(), expected);
    EXPECT_EQ(ImageEffectScript::s_Source, nullptr);
    EXPECT_EQ(ImageEffectScript::s_Destination, ScriptingWrapperForObject(&destination));
}
} // namespace MonoBehaviourTests
