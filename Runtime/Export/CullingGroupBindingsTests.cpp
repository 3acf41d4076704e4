/*
 * Runs the managed culling group's Dispose, Finalize and state-changed callback against real
 * native groups in the shared group list. MakeGroup links a native group and a managed wrapper in
 * both directions and gives the wrapper a delegate to a Listener, whose calls pass through
 * EventAction into m_Events. A test moves spheres or disposes groups, calls Cull for the one test
 * camera and reads the recorded events. The list outlives each test, so TearDown disposes the
 * wrappers, destroys the queued groups and expects an empty list.
 */
#include "Runtime/Export/CullingGroupBindings.h"

#include "Managed/EngineApi/core/CoreModuleCullingGroup.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingGroupList.h"
#include "Runtime/Camera/CullingGroupTestSupport.h"
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace Managed::CullingGroupTests
{
// The test's state-changed callback: each call runs the test's action with the group's record
// the listener was made for and the event.
std::function<void(void*, const VorunEngine::CullingGroupEvent&)>& EventAction()
{
    // One action for the whole process. SetUp stores a lambda that captures the fixture, so
    // TearDown has to empty it before the fixture goes away.
    static std::function<void(void*, const VorunEngine::CullingGroupEvent&)> s_Action;
    return s_Action;
}

struct Listener : System::Object
{
    // Serves as an identity to compare with; the listener never reads through it.
    void* group;
    void OnStateChanged(VorunEngine::CullingGroupEvent event)
    {
        // Calling an empty std::function throws, so events that arrive while no action is set are
        // dropped.
        if (EventAction())
            EventAction()(group, event);
    }
};

// The method has to be registered for TorvicMethodOf to find it when MakeGroup builds the
// delegate.
TORVIC_CLASS("CullingGroupTests.dll", Listener, System::Object, "CullingGroupTests", "Listener", kTorvicTypePublic)
{
    Field("group", &Listener::group);
    Method<&Listener::OnStateChanged>("OnStateChanged");
}
} // namespace Managed::CullingGroupTests

namespace
{
using ManagedCullingGroup = Managed::VorunEngine::CullingGroup;
using Managed::CullingGroupTests::EventAction;
using Managed::CullingGroupTests::Listener;

// No camera object is made for this ID. It only has to be the same in MakeGroup and in Cull, so
// that the groups take part in the pass.
constexpr InstanceID kCamera = 7001;
// Has to equal the text logged by CullingGroupFinalizerFailure, since the tests count messages by
// it.
constexpr char kNotDisposed[] = "Culling group was not disposed. You have to call Dispose explicitly from the main "
                                "thread. This will likely result in a crash.";

struct RecordedEvent
{
    const void* group;
    int32_t index;
    int previous;
    int current;
    bool operator==(const RecordedEvent& other) const
    {
        return group == other.group && index == other.index && previous == other.previous && current == other.current;
    }
    // Found by the test framework when a comparison fails; it leaves out the group pointer.
    friend void PrintTo(const RecordedEvent& e, std::ostream* out)
    {
        *out << "{" << e.index << ": " << e.previous << " -> " << e.current << "}";
    }
};

class CullingGroupBindingsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        RegisterAllInternalCalls();
        ASSERT_NE(GetCullingGroupList(), nullptr);
        EventAction() = [this](void* group, const Managed::VorunEngine::CullingGroupEvent& event)
        {
            // The event is recorded before the test's own reaction runs, so an event whose
            // callback disposes a group is still counted.
            m_Events.push_back({group, event.m_Index, event.m_PrevState, event.m_ThisState});
            if (m_OnEvent)
                m_OnEvent(group);
        };
    }
    void TearDown() override
    {
        EventAction() = nullptr;
        // Some wrappers were already disposed by their test; disposing those again does no more
        // than clear a null pointer.
        for (ManagedCullingGroup* wrapper : m_Wrappers)
            Call<&ManagedCullingGroup::Dispose>(wrapper);
        // Groups handed over by the finaliser wait for the next cull. No cull follows here, so
        // they are destroyed by hand before the count is checked.
        GetCullingGroupList()->DestroyQueuedGroups();
        EXPECT_EQ(GetCullingGroupList()->GetCount(), 0u);
    }

    // A managed group over the spheres (kept by the test) with one threshold of 4, targeting
    // kCamera, with the test's callback.
    ManagedCullingGroup* MakeGroup(std::vector<Vector4f>& spheres)
    {
        auto* wrapper = reinterpret_cast<ManagedCullingGroup*>(torvic_object_new(TorvicClassOf<ManagedCullingGroup>()));
        CullingGroup* group = CullingGroup::Create();
        group->SetWrapper(reinterpret_cast<ScriptingObjectPtr>(wrapper));
        // The group reads the caller's array instead of a copy, so a test can move a sphere
        // between two culls. The vector must outlive the group's last cull and must not be
        // resized.
        group->SetSpheres(spheres.data(), uint32_t(spheres.size()));
        const float threshold = 4.0f;
        // One threshold makes two bands: 0 before it and 1 beyond it.
        group->SetThresholds(&threshold, 1);
        group->SetKeepBeyondLastBand(true);
        group->SetTargetCamera(kCamera);
        group->SetEnabled(true);
        // The other half of the link: SetWrapper leads from the group to the managed object, and
        // this pointer leads back for Dispose and Finalize.
        wrapper->nativeGroup = group;
        auto* listener = reinterpret_cast<Listener*>(torvic_object_new(TorvicClassOf<Listener>()));
        listener->group = group;
        auto* callback = reinterpret_cast<Managed::VorunEngine::CullingGroupStateChangedHandler*>(
            torvic_object_new(TorvicClassOf<Managed::VorunEngine::CullingGroupStateChangedHandler>()));
        // The delegate is put together by hand from the listener and its registered method.
        callback->m_target = listener;
        callback->method = TorvicMethodOf<&Listener::OnStateChanged>();
        wrapper->stateChanged = callback;
        m_Wrappers.push_back(wrapper);
        return wrapper;
    }
    // Invokes a managed method as the runtime would and returns the exception it raised, or null
    // if there was none. The exception is not logged, so it cannot disturb a test that reads the
    // log.
    template <auto F> static ScriptingObjectPtr Call(ManagedCullingGroup* wrapper)
    {
        ScriptingInvocation invocation(reinterpret_cast<ScriptingObjectPtr>(wrapper), TorvicMethodOf<F>());
        invocation.logException = false;
        ScriptingObjectPtr exception = nullptr;
        invocation.Invoke(&exception);
        return exception;
    }
    static void Cull() { GetCullingGroupList()->CullAndSendEvents(BoxCullingParameters(), kCamera, JobFence()); }

    std::vector<RecordedEvent> m_Events;
    // Empty in tests that merely record events.
    std::function<void(void*)> m_OnEvent;
    std::vector<ManagedCullingGroup*> m_Wrappers;
};

TEST_F(CullingGroupBindingsTest, BecomingVisibleIsReportedInTheFirstBatchAndTheRestInTheSecond)
{
    std::vector<Vector4f> spheres = {{20, 0, 0, 1}, {0, 0, 0, 1}, {3, 0, 0, 0}};
    ManagedCullingGroup* wrapper = MakeGroup(spheres);
    const void* group = wrapper->nativeGroup;
    // All previous states are 0 because this is the first cull. In a state, 0x80 marks a visible
    // sphere and the low bits hold its band, so 0x81 is visible in band 1 and 0x01 is hidden in
    // band 1.
    Cull();
    // Sphere 0 hidden beyond the band (1), sphere 1 visible in band 0, sphere 2 visible in band 1.
    EXPECT_EQ(m_Events, (std::vector<RecordedEvent>{{group, 1, 0, 0x80}, {group, 2, 0, 0x81}, {group, 0, 0, 0x01}}));

    m_Events.clear();
    // The two spheres trade places: sphere 0 goes from hidden (0x01) to visible (0x80) and is
    // reported first, while sphere 1 goes the other way and follows. Sphere 2 stays put and is not
    // reported.
    spheres[0] = Vector4f(0, 0, 1, 1);
    spheres[1] = Vector4f(30, 0, 0, 1);
    Cull();
    EXPECT_EQ(m_Events, (std::vector<RecordedEvent>{{group, 0, 0x01, 0x80}, {group, 1, 0x80, 0x01}}));
    m_Events.clear();
    Cull();
    EXPECT_TRUE(m_Events.empty()) << "nothing changed";
}

TEST_F(CullingGroupBindingsTest, ACallbackMayDisposeAnotherGroup)
{
    std::vector<Vector4f> first = {{0, 0, 0, 1}};
    std::vector<Vector4f> second = {{0, 0, 0, 1}};
    ManagedCullingGroup* a = MakeGroup(first);
    ManagedCullingGroup* b = MakeGroup(second);
    void* aGroup = a->nativeGroup;
    m_OnEvent = [&](void* group)
    {
        // Acts on the first event from group a. The null check keeps later events from disposing b
        // a second time.
        if (group == aGroup && b->nativeGroup != nullptr)
        {
            EXPECT_EQ(Call<&ManagedCullingGroup::Dispose>(b), nullptr);
        }
    };
    Cull();
    EXPECT_EQ(b->nativeGroup, nullptr);
    // By the time Cull returns, b has left the list, although it was disposed in the middle of the
    // sending.
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 1u);
    ASSERT_EQ(m_Events.size(), 1u) << "the disposed group gets no events";
    EXPECT_EQ(m_Events[0].group, aGroup);
    // Disposing again only clears the pointer.
    EXPECT_EQ(Call<&ManagedCullingGroup::Dispose>(b), nullptr);
}

TEST_F(CullingGroupBindingsTest, AGroupDisposedInItsFirstBatchIsDestroyedAfterBothPasses)
{
    // One sphere for each batch: the first becomes visible and the second is hidden, so an
    // undisturbed cull would send two events.
    std::vector<Vector4f> spheres = {{0, 0, 0, 1}, {20, 0, 0, 1}};
    ManagedCullingGroup* wrapper = MakeGroup(spheres);
    m_OnEvent = [&](void*)
    {
        if (wrapper->nativeGroup != nullptr)
        {
            EXPECT_EQ(Call<&ManagedCullingGroup::Dispose>(wrapper), nullptr);
        }
    };
    Cull();
    // Dispose clears the wrapper's pointer at once, inside the callback, while the native group
    // has to last until the sending is done.
    EXPECT_EQ(wrapper->nativeGroup, nullptr);
    EXPECT_EQ(m_Events.size(), 1u) << "its second pass is not sent";
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 0u);
}

TEST_F(CullingGroupBindingsTest, TheFinaliserReportsAnUndisposedGroupAndTheMainThreadDestroysIt)
{
    std::vector<Vector4f> spheres = {{0, 0, 0, 1}};
    ManagedCullingGroup* wrapper = MakeGroup(spheres);
    LogCapture log;
    // Calls the internal call directly on a plain thread, which plays the part of the finaliser.
    // The join makes its writes visible before the checks read them.
    std::thread finaliser([wrapper] { CullingGroupFinalizerFailure(reinterpret_cast<ScriptingObjectPtr>(wrapper)); });
    finaliser.join();
    ASSERT_EQ(log.CountMessage(kNotDisposed), 1u);
    EXPECT_FALSE(log.GetEntries()[0].onMainThread) << "logged where the finaliser runs";
    // The pointer is cleared on the finaliser's thread although the group still exists; from here
    // on the queue alone leads to it.
    EXPECT_EQ(wrapper->nativeGroup, nullptr);
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 1u) << "only the main thread touches the list";
    Cull();
    EXPECT_EQ(GetCullingGroupList()->GetCount(), 0u) << "destroyed before the cull";
    EXPECT_TRUE(m_Events.empty());

    // A finalised group that was disposed reports nothing.
    std::vector<Vector4f> more = {{0, 0, 0, 1}};
    ManagedCullingGroup* disposed = MakeGroup(more);
    EXPECT_EQ(Call<&ManagedCullingGroup::Dispose>(disposed), nullptr);
    // Dispose left a null pointer, so the finaliser finds no group, and the count of messages
    // stays at 1.
    EXPECT_EQ(Call<&ManagedCullingGroup::Finalize>(disposed), nullptr);
    EXPECT_EQ(log.CountMessage(kNotDisposed), 1u);
    ManagedCullingGroup* undisposed = MakeGroup(more);
    // Here the finaliser runs on the test's own thread and reports again. No cull follows, so the
    // queued group is destroyed in TearDown.
    EXPECT_EQ(Call<&ManagedCullingGroup::Finalize>(undisposed), nullptr);
    EXPECT_EQ(log.CountMessage(kNotDisposed), 2u);
    EXPECT_EQ(undisposed->nativeGroup, nullptr);
}
} // namespace
