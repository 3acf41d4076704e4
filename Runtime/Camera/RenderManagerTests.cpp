/*
 * Drives the render manager's two kinds of walk, the "OnRenderObject" messages and the cameras,
 * and compares the calls they make with expected logs. What the walks call are plain function
 * pointers, which can't carry a test's state, so the recorders behind them reach the running test
 * through function-local statics. Hooks on the recorders let a test change the lists from inside a
 * walk. Each fixture installs its recorders in SetUp and takes them out in TearDown, because they
 * are set for the whole program and would otherwise reach the next test.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStack.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"
#include "Runtime/Camera/CameraSceneTestFixture.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUIPixelSnapping.h"
#include "Runtime/Camera/GUITestElement.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// A behaviour with a render-object node; its message runs a hook so a test can act from inside it.
class RenderObjectTestBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(RenderObjectTestBehaviour)
  public:
    // The node is built with its owner, since the manager's list holds nodes only and has to get
    // from a node to the behaviour it calls.
    RenderObjectTestBehaviour(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), renderObjectNode(this)
    {
    }
    // Both left empty so that enabling or disabling links nothing: a test links the node itself
    // and thereby decides the list order.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // What the recorder writes down for this behaviour; set after creation by the fixture's Make.
    std::string name;
    // Runs inside the behaviour's own message, after its name is recorded; left empty it does
    // nothing.
    std::function<void()> onRenderObject;
    BehaviourListNode renderObjectNode;
};

IMPLEMENT_OBJECT_CLASS(RenderObjectTestBehaviour, Behaviour, "Core", 931001, kClassFlagsNone)

namespace
{
// GoogleTest sets this up once before the first test and tears it down after the last, so objects
// of every fixture are made and destroyed within one object model.
class ObjectModelEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The one object model of this test program: the camera tests use it too.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                // Objects are produced from their registered type, so each class the tests create
                // has to be listed here.
                REGISTER_CLASS(RenderObjectTestBehaviour);
                REGISTER_CLASS(Camera);
                RegisterFlareLayerClass(registry);
                RegisterGUIElementClass(registry);
                RegisterGUILayerClass(registry);
                RegisterGUITestElementClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

// GoogleTest owns and deletes the environment. The variable exists for its initializer, which
// registers the environment before main runs the tests.
testing::Environment* const g_ObjectModelEnvironment = testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);

// A function-local static is built on first use and outlives each test, so a test has to clear it
// before relying on its content.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

void RecordOnRenderObject(Behaviour& behaviour)
{
    // The downcast holds because the tests link nodes of this one behaviour class only.
    auto& test = static_cast<RenderObjectTestBehaviour&>(behaviour);
    // Recorded before the hook runs, so a behaviour that unlinks itself from its hook still shows
    // up in that walk.
    Received().push_back(test.name);
    // A copy: the hook may re-link nodes, its own included.
    if (std::function<void()> hook = test.onRenderObject)
        hook();
}

class RenderManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        Received().clear();
        RenderManager::SetOnRenderObjectCall(&RecordOnRenderObject);
        CreateRenderManager();
    }
    void TearDown() override
    {
        // The manager goes first: its destructor detaches the nodes still linked, so the
        // behaviours destroyed below are no longer in a list.
        DestroyRenderManager();
        RenderManager::SetOnRenderObjectCall(nullptr);
        for (RenderObjectTestBehaviour* behaviour : m_Made)
            DestroySingleObject(behaviour);
    }

    // Makes a behaviour that is not linked yet and keeps it for TearDown to destroy. Tests use it
    // directly for a behaviour that is to join in the middle of a walk.
    RenderObjectTestBehaviour& Make(const char* name)
    {
        const RuntimeType* type = RenderObjectTestBehaviour::GetClassType();
        auto* behaviour = static_cast<RenderObjectTestBehaviour*>(
            Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->name = name;
        m_Made.push_back(behaviour);
        return *behaviour;
    }

    RenderObjectTestBehaviour& MakeLinked(const char* name)
    {
        RenderObjectTestBehaviour& behaviour = Make(name);
        GetRenderManager()->AddOnRenderObject(behaviour.renderObjectNode);
        return behaviour;
    }

    // Clears the record first, so the result holds the names of this one walk. It is returned by
    // value and stays unchanged when a later walk clears the record again.
    std::vector<std::string> Walk()
    {
        Received().clear();
        GetRenderManager()->InvokeOnRenderObjectCallbacks();
        return Received();
    }

    std::vector<RenderObjectTestBehaviour*> m_Made;
};

using Names = std::vector<std::string>;

TEST_F(RenderManagerTest, StartsEmptyAndExistsOnlyBetweenCreateAndDestroy)
{
    RenderManager& manager = *GetRenderManager();
    EXPECT_TRUE(manager.GetOnscreenCameras().empty());
    EXPECT_TRUE(manager.GetOffscreenCameras().empty());
    EXPECT_EQ(Walk(), Names{});
    DestroyRenderManager();
    EXPECT_EQ(GetRenderManager(), nullptr);
    // Made again so that TearDown finds a manager to destroy, as after any other test.
    CreateRenderManager();
    EXPECT_NE(GetRenderManager(), nullptr);
}

TEST_F(RenderManagerTest, BehavioursReceiveTheMessageInLinkOrderOnEveryWalk)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    MakeLinked("b");
    MakeLinked("c");
    EXPECT_EQ(Walk(), (Names{"a", "b", "c"}));
    // Linking again moves the node to the tail instead of linking it twice.
    GetRenderManager()->AddOnRenderObject(a.renderObjectNode);
    EXPECT_EQ(Walk(), (Names{"b", "c", "a"}));
    // The list was b, c, a; taking the tail out leaves b, c.
    a.renderObjectNode.RemoveFromList();
    EXPECT_EQ(Walk(), (Names{"b", "c"}));
}

TEST_F(RenderManagerTest, ChangesMadeDuringTheWalkKeepItSound)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderObjectTestBehaviour& b = MakeLinked("b");
    RenderObjectTestBehaviour& c = MakeLinked("c");
    RenderObjectTestBehaviour& late = Make("late");
    // a links a new behaviour, b unlinks itself, and b unlinks c before c's turn.
    a.onRenderObject = [&] { GetRenderManager()->AddOnRenderObject(late.renderObjectNode); };
    // Unlinks the node whose message is being sent and the one that would come next, the two
    // removals that a walk holding a plain iterator would trip over.
    b.onRenderObject = [&]
    {
        b.renderObjectNode.RemoveFromList();
        c.renderObjectNode.RemoveFromList();
    };
    // c is missing because b unlinked it before its turn, and late because it was linked after the
    // walk began. The list is now a, late.
    EXPECT_EQ(Walk(), (Names{"a", "b"}));
    // Without this, a would link late again in the second walk and so make it wait once more.
    a.onRenderObject = nullptr;
    EXPECT_EQ(Walk(), (Names{"a", "late"}));
}

// A node linked during the walk queues behind the ones already called, ahead of the waiting ones,
// and is first reached in the next walk.
TEST_F(RenderManagerTest, NodesLinkedDuringTheWalkQueueBehindTheCalledOnes)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderObjectTestBehaviour& b = MakeLinked("b");
    MakeLinked("c");
    RenderObjectTestBehaviour& late = Make("late");
    a.onRenderObject = [&] { GetRenderManager()->AddOnRenderObject(late.renderObjectNode); };
    // b moves a, already called, behind itself.
    b.onRenderObject = [&] { GetRenderManager()->AddOnRenderObject(a.renderObjectNode); };
    // Both links made during the walk leave its calls alone: late is not reached, and a, though
    // moved, is not called a second time.
    EXPECT_EQ(Walk(), (Names{"a", "b", "c"}));
    a.onRenderObject = nullptr;
    b.onRenderObject = nullptr;
    // How the order comes about: a is called and links late, giving a, late; b is called and
    // queues behind them, giving a, late, b; b's hook moves a to the end, giving late, b, a; c,
    // called last, closes the list.
    EXPECT_EQ(Walk(), (Names{"late", "b", "a", "c"}));
}

TEST_F(RenderManagerTest, DestroyingTheManagerDetachesTheLinkedNodes)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderObjectTestBehaviour& b = MakeLinked("b");
    // Destroyed with both nodes linked. The behaviours outlive the manager, so their nodes must
    // not keep pointing into its list.
    DestroyRenderManager();
    EXPECT_FALSE(a.renderObjectNode.IsInList());
    EXPECT_FALSE(b.renderObjectNode.IsInList());
    CreateRenderManager();
    EXPECT_EQ(Walk(), Names{});
}

TEST_F(RenderManagerTest, WithoutAnInstalledCallNothingIsSentAndTheListStays)
{
    RenderObjectTestBehaviour& a = MakeLinked("a");
    RenderManager::SetOnRenderObjectCall(nullptr);
    GetRenderManager()->InvokeOnRenderObjectCallbacks();
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(a.renderObjectNode.IsInList());
}

// Copies the list into a vector so that it can be compared with an expected sequence of ids.
std::vector<InstanceID> CameraIds(const RenderManager::CameraList& list) { return {list.begin(), list.end()}; }

// The list walks over a renderer scene with recording calls: each culling and call appends
// "<call> <camera name>" to the log.
class RenderManagerWalkTest : public CameraSceneTest
{
  protected:
    // The running test, or null between tests. Returned by reference so that SetUp and TearDown
    // can assign it.
    static RenderManagerWalkTest*& Current()
    {
        static RenderManagerWalkTest* s_Current = nullptr;
        return s_Current;
    }

    // Each culling that finishes ends with this callback, for the render manager's current camera.
    static void RecordCulling(const CullingVisibleLists&)
    {
        RenderManager& manager = *GetRenderManager();
        // The manager keeps an id, not a pointer, so the camera is looked up; the cast yields null
        // if the id is gone or belongs to another class.
        Camera* camera = dynamic_cast<Camera*>(LookUpRegistered(manager.GetCurrentCameraID()));
        ASSERT_NE(camera, nullptr);
        // The first camera of each stack names the stack: whether it is the frame's first, and
        // its last camera.
        const CameraStackRenderingState* state = manager.GetCurrentStackState();
        // A missing stack state is reported as a failure without ending the function, so the
        // culling is still logged and the null check below is needed.
        EXPECT_NE(state, nullptr);
        if (state != nullptr && state->GetFirstCamera() == camera && state->GetLastCamera() != nullptr)
            Current()->log.push_back(std::string(state->IsFirstStack() ? "first stack to " : "stack to ") +
                                     state->GetLastCamera()->GetGameObject().GetName());
        Current()->Log("cull", *camera, 0);
        // Last, so that a hook which disables the camera acts after its culling is in the log.
        if (Current()->onCull)
            Current()->onCull(*camera);
    }

    void SetUp() override
    {
        CameraSceneTest::SetUp();
        Current() = this;
        ASSERT_TRUE(RegisterCallback<const CullingVisibleLists&>(AfterCullingList(), &RecordCulling));
        // The stereo and render pipeline entries stay null, so the walk culls and renders the
        // cameras itself unless a test fills them in.
        RenderManagerCalls calls;
        calls.renderCamera =
            [](Camera& camera, CullResults& results, int32_t flags, RenderManagerCalls::RenderCallback callback)
        {
            // Both walks render with the per-frame flags; others are logged.
            Current()->Log("render", camera, flags == RenderManager::kRenderFlagsPerFrame ? 0 : flags);
            EXPECT_TRUE(results.isValid);
            // Taken during the call, while the results belong to this camera; the entries follow
            // the order of rendering.
            Current()->visibleWhenRendered.push_back(Visible(results));
            EXPECT_EQ(GetRenderManager()->GetCurrentCameraID(), camera.GetInstanceID());
            const CameraStackRenderingState* state = GetRenderManager()->GetCurrentStackState();
            EXPECT_TRUE(state != nullptr && state->GetLastCamera() != nullptr);
            // The stack's targets follow the camera being rendered (the last one's is the screen).
            EXPECT_TRUE(state != nullptr && state->GetCurrentCamera() == &camera);
            if (callback != nullptr)
                callback(camera);
            // Runs after the checks above, since the hook may add, disable or destroy cameras.
            if (Current()->onRender)
                Current()->onRender(camera);
        };
        calls.clearIntermediateRenderers = [](Camera& camera) { Current()->Log("clear", camera, 0); };
        calls.updateReflectionProbes = [] { Current()->log.push_back("probes"); };
        RenderManager::SetCalls(calls);
    }
    void TearDown() override
    {
        // The calls and the culling callback both use Current(), so they are taken out before it
        // becomes null.
        RenderManager::SetCalls(RenderManagerCalls());
        UnregisterCallback<const CullingVisibleLists&>(AfterCullingList(), &RecordCulling);
        Current() = nullptr;
        CameraSceneTest::TearDown();
    }

    // Any target other than none puts the camera in the off-screen list; the default puts it in
    // the on-screen one.
    Camera& Named(const char* name, float depth, InstanceID target = kInstanceIDNone)
    {
        Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), depth, target);
        camera.GetGameObject().SetName(name);
        return camera;
    }
    // Zero flags are left out of the entry. A render call with unexpected flags gets a number at
    // its end, such as "render a 1", and so fails the comparison with "render a".
    void Log(const char* call, Camera& camera, int32_t flags)
    {
        std::string entry = std::string(call) + " " + camera.GetGameObject().GetName();
        if (flags != 0)
            entry += " " + std::to_string(flags);
        log.push_back(entry);
    }
    std::vector<std::string> RenderedOnly() const
    {
        std::vector<std::string> rendered;
        for (const std::string& entry : log)
        {
            // rfind from position 0 matches only at the start of the entry. The prefix "render "
            // has seven characters, so "render a" gives "a".
            if (entry.rfind("render ", 0) == 0)
                rendered.push_back(entry.substr(7));
        }
        return rendered;
    }

    // SetUp and TearDown both go through here, so the callback is unregistered from the same list
    // it was registered in.
    static CallbackListStorage& AfterCullingList()
    {
        return GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling];
    }

    // Grows over several walks; a test that looks at one walk alone clears it first.
    std::vector<std::string> log;
    // What the render call found in the camera's culling results, per rendered camera.
    std::vector<std::vector<const BaseRenderer*>> visibleWhenRendered;
    // Both hooks are optional and run at the end of their recorder, while the manager's list walk
    // is still going on.
    std::function<void(Camera&)> onCull;
    std::function<void(Camera&)> onRender;
};

TEST_F(RenderManagerWalkTest, OffscreenCamerasThenEachDisplayInDepthAndAdditionOrder)
{
    // On screen the depths 0, 0 and -1 give the order c, a, b: c goes in before the first camera
    // of greater depth, and b after a, which has the same depth. The depth 5 of "target" counts in
    // the off-screen list only.
    Named("a", 0.0f);
    Camera& b = Named("b", 0.0f);
    Named("c", -1.0f);
    Named("target", 5.0f, InstanceID(4242));
    RenderManager& manager = *GetRenderManager();
    RenderManagerWalk::RenderOffscreenCameras(manager);
    // One stack per render target; each camera culls, renders, then loses its intermediate
    // renderers; the reflection probes update after the off-screen list.
    EXPECT_EQ(log, (Names{"first stack to target", "cull target", "render target", "clear target", "probes"}));
    EXPECT_EQ(manager.GetCurrentStackState(), nullptr);
    log.clear();
    RenderManagerWalk::RenderCameras(manager, 0);
    // All three cameras share one stack, named after its last camera, b. It counts as a first
    // stack again although the off-screen walk had one before it.
    EXPECT_EQ(log, (Names{"first stack to b", "cull c", "render c", "clear c", "cull a", "render a", "clear a",
                          "cull b", "render b", "clear b"}));
    EXPECT_EQ(manager.GetCurrentStackState(), nullptr);
    EXPECT_FALSE(manager.IsRendering());
    // The current camera is the last one rendered.
    EXPECT_EQ(manager.GetCurrentCameraID(), b.GetInstanceID());
    log.clear();
    // Cameras target display 0 only.
    RenderManagerWalk::RenderCameras(manager, 1);
    EXPECT_EQ(RenderedOnly(), Names{});
}

TEST_F(RenderManagerWalkTest, EachCameraIsCulledOnceAndRendersItsOwnResults)
{
    const BaseRenderer* renderer = AddRenderer(0, Vector3f(0.0f, 0.0f, 10.0f));
    Named("sees", 0.0f);
    // Past the renderer, which is behind it.
    Camera& past = MakeCamera(Vector3f(0.0f, 0.0f, 20.0f), 1.0f);
    past.GetGameObject().SetName("past");
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    EXPECT_EQ(log, (Names{"first stack to past", "cull sees", "render sees", "clear sees", "cull past", "render past",
                          "clear past"}));
    // One inner list per rendered camera: the renderer at z = 10 for "sees" at the origin, none
    // for "past" at z = 20.
    EXPECT_EQ(visibleWhenRendered,
              (std::vector<std::vector<const BaseRenderer*>>{{renderer}, std::vector<const BaseRenderer*>{}}));
}

TEST_F(RenderManagerWalkTest, TheCallerCallbackReachesOnScreenCameras)
{
    Named("a", 0.0f);
    // Static because a lambda with a capture would not convert to the callback's function pointer
    // type; set to zero separately so that a repeated run starts anew.
    static int s_Calls;
    s_Calls = 0;
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0, [](Camera&) { ++s_Calls; });
    EXPECT_EQ(s_Calls, 1);
}

TEST_F(RenderManagerWalkTest, ACameraDisabledWhileItCullsIsNotRendered)
{
    Named("a", 0.0f);
    Named("b", 1.0f);
    // Disabling happens between a's culling and its render call, the one gap in which a culled
    // camera can still drop out.
    onCull = [](Camera& camera)
    {
        if (camera.GetGameObject().GetName() == std::string("a"))
            camera.SetEnabled(false);
    };
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    EXPECT_EQ(RenderedOnly(), Names{"b"});
    EXPECT_NE(std::find(log.begin(), log.end(), "cull a"), log.end());
    // The intermediate renderers are emptied even though the camera was not rendered, so none stay
    // behind for a later frame.
    EXPECT_NE(std::find(log.begin(), log.end(), "clear a"), log.end());
}

TEST_F(RenderManagerWalkTest, ChangesMadeWhileRenderingApplyAfterTheWalk)
{
    Camera& a = Named("a", 0.0f);
    Camera& doomed = Named("doomed", 1.0f);
    Camera* added = nullptr;
    // Copied now, because the camera is freed during the walk and can't be asked for its id
    // afterwards.
    const InstanceID doomedID = doomed.GetInstanceID();
    onRender = [&](Camera& camera)
    {
        if (&camera != &a)
            return;
        // A camera added from a render script waits for the next walk; one destroyed while the
        // list renders leaves both lists by its id.
        added = &Named("added", -5.0f);
        // The high-level destroy deactivates a component before it is freed.
        doomed.SetEnabled(false);
        DestroySingleObject(&doomed);
        EXPECT_TRUE(GetRenderManager()->IsRendering());
    };
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    // The next walk renders a again; the hook would then add another camera and touch the freed
    // one.
    onRender = nullptr;
    EXPECT_EQ(RenderedOnly(), Names{"a"});
    ASSERT_NE(added, nullptr);
    // The queued changes are in: doomed has left, and added, at depth -5, stands before a at depth
    // 0.
    EXPECT_EQ(CameraIds(GetRenderManager()->GetOnscreenCameras()),
              (std::vector<InstanceID>{added->GetInstanceID(), a.GetInstanceID()}));
    EXPECT_EQ(LookUpRegistered(doomedID), nullptr);
    log.clear();
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    EXPECT_EQ(RenderedOnly(), (Names{"added", "a"}));
}

TEST_F(RenderManagerWalkTest, RemovingTheCurrentCameraOutsideRenderingMovesItToTheFirstOnScreenCamera)
{
    Camera& a = Named("a", 0.0f);
    Camera& b = Named("b", 1.0f);
    RenderManager& manager = *GetRenderManager();
    RenderManagerWalk::RenderCameras(manager, 0);
    ASSERT_EQ(manager.GetCurrentCameraID(), b.GetInstanceID());
    // Disabling removes the camera from the manager. The list still holds a, which becomes
    // current.
    b.SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCameraID(), a.GetInstanceID());
    // Removing a camera that is not current returns the current one and leaves it.
    EXPECT_EQ(manager.RemoveCamera(b), a.GetInstanceID());
    // Now the on-screen list is empty, so there is no camera left to make current.
    a.SetEnabled(false);
    EXPECT_EQ(manager.GetCurrentCameraID(), kInstanceIDNone);
}

TEST_F(RenderManagerWalkTest, ARenderPipelineTakesTheResolvingCamerasInstead)
{
    Named("a", 0.0f);
    Named("target", 0.0f, InstanceID(4242));
    static std::vector<size_t> s_Handed;
    s_Handed.clear();
    // Starts from the installed calls because SetCalls replaces them all; the recorders must stay
    // for the log to show that no culling or rendering took place.
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.hasRenderPipeline = [] { return true; };
    calls.renderWithPipeline = [](const dynamic_array<Camera*>& cameras) { s_Handed.push_back(cameras.size()); };
    RenderManager::SetCalls(calls);
    RenderManager& manager = *GetRenderManager();
    // An id that no camera has, put straight into the list. It must be dropped before the pipeline
    // gets the cameras.
    manager.GetOffscreenCameras().push_back(InstanceID(999999));
    RenderManagerWalk::RenderOffscreenCameras(manager);
    RenderManagerWalk::RenderCameras(manager, 0);
    RenderManagerWalk::RenderCameras(manager, 1);
    // No culling or rendering of its own, the probes still update for the off-screen list, and a
    // display without cameras hands nothing over.
    EXPECT_EQ(log, Names{"probes"});
    // The first 1 is "target" alone, without the id that resolves to nothing; the second is "a" on
    // display 0. Display 1 would have shown up as a third entry.
    EXPECT_EQ(s_Handed, (std::vector<size_t>{1, 1}));
}

TEST_F(RenderManagerWalkTest, MotionVectorsStorePreviousMatricesOnlyWhenACameraAsks)
{
    Camera& a = Named("a", 0.0f);
    RenderManager& manager = *GetRenderManager();
    Matrix4x4f current;
    // Puts a 2 in element (0, 0), which tells the stored matrix apart from the one the camera
    // starts with.
    current.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    a.SetCurrentViewProjection(current);
    EXPECT_FALSE(manager.HasCameraRequestingMotionVectors());
    manager.UpdatePreviousMatrices();
    EXPECT_NE(a.GetPreviousViewProjection().Get(0, 0), 2.0f);
    // Bit 4 asks for motion vectors; from here on the same update call stores the matrix it left
    // alone before.
    a.SetDepthTextureMode(4);
    EXPECT_TRUE(manager.HasCameraRequestingMotionVectors());
    manager.UpdatePreviousMatrices();
    EXPECT_EQ(a.GetPreviousViewProjection().Get(0, 0), 2.0f);
}

TEST_F(RenderManagerWalkTest, AScreenSizeChangeRecomputesAutomaticAspects)
{
    Camera& automatic = Named("automatic", 0.0f);
    Camera& fixed = Named("fixed", 1.0f);
    // Setting an aspect by hand ends the automatic one for this camera.
    fixed.SetAspect(3.0f);
    // A square screen, so the automatic aspect has to become 300 / 300 = 1.
    UpdateScreenSizeAndOrientation(300, 300, kLandscapeLeft);
    GetRenderManager()->OnScreenSizeChanged();
    EXPECT_FLOAT_EQ(automatic.GetAspect(), 1.0f);
    EXPECT_FLOAT_EQ(fixed.GetAspect(), 3.0f);
}

TEST(PrepareSceneForRendering, RunsTheInstalledStepsInOrder)
{
    static std::string s_Order;
    s_Order.clear();
    // Installed in the reverse of the expected order, so "plv" shows that the steps run by their
    // place in the enum and not by when they were installed.
    SetPrepareSceneStep(PrepareSceneStep::LightProbeProxyVolumes, [] { s_Order += "v"; });
    SetPrepareSceneStep(PrepareSceneStep::Lights, [] { s_Order += "l"; });
    SetPrepareSceneStep(PrepareSceneStep::ParticleSystems, [] { s_Order += "p"; });
    PrepareSceneForRendering();
    EXPECT_EQ(s_Order, "plv");
    // The steps are global and would stay for later tests. With all of them null the second run
    // also shows that a missing step is skipped, as the string does not grow.
    for (PrepareSceneStep step :
         {PrepareSceneStep::ParticleSystems, PrepareSceneStep::Lights, PrepareSceneStep::LightProbeProxyVolumes})
        SetPrepareSceneStep(step, nullptr);
    PrepareSceneForRendering();
    EXPECT_EQ(s_Order, "plv");
}

// The scene's main-thread services refuse a call from another thread.
TEST(SceneServicesDeathTest, MainThreadServicesOffTheMainThreadAbort)
{
    // Without asserts the calls would not abort and the death checks below would fail.
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style starts the test program anew for each death check instead of only forking it,
    // which suits code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<const char*, void (*)()> calls[] = {
        {"PrepareSceneForRendering", &PrepareSceneForRendering},
        {"DeletePerCameraIntermediateRenderers", [] { DeletePerCameraIntermediateRenderers(5); }},
        {"SnapPointToPixel", [] { SnapPointToPixel(Vector2f(1.5f, 2.5f)); }},
    };
    for (const auto& [name, call] : calls)
    {
        // The call aborts in a child process, so the loop goes on to the next one. The pattern
        // fixes the failed condition and its message but accepts any line number, and the name
        // tells which call did not abort.
        EXPECT_DEATH(
            RunOnAnotherThread(call),
            "\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsMainThread\\(\\)\\) failed: called off the main thread")
            << name;
    }
}
} // namespace
