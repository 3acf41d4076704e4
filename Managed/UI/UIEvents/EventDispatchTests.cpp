// Dispatch over real objects and behaviours: which receivers are called, isolation of a throwing
// receiver, the upward walk, record checks, and selection through the event system.
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

#include "Managed/UI/UIComponentTestFixture.h"
#include "Managed/UI/UIPooledLists.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::EventDispatchTests
{
using namespace VorunEngine::UIEvents;

inline std::vector<std::string> g_Calls;

// Records each call as "<event> <object name>"; throws when told to; may select another object
// from inside its select call.
struct Recorder : UIComponentBase
{
    bool throws;
    EventSystem* reselectWith;
    VorunEngine::GameObject* reselectTarget;

    void Note(const char* event)
    {
        g_Calls.push_back(std::string(event) + " " + TorvicStringToUtf8(get_gameObject()->get_name()));
        if (throws)
            TorvicThrow(TorvicClassOf<System::InvalidOperationException>(), "receiver failed");
    }
    void HandlePointerClick(PointerEventInfo*) { Note("click"); }
    void HandleMove(AxisEventInfo*) { Note("move"); }
    void HandleDeselect(EventInfoBase*) { Note("deselect"); }
    void HandleSelect(EventInfoBase* info)
    {
        Note("select");
        if (reselectWith != nullptr)
            reselectWith->SelectObject(reselectTarget, info);
    }
};

TORVIC_CLASS("EventDispatchTests.dll", Recorder, UIComponentBase, "EventDispatchTests", "Recorder", kTorvicTypePublic)
{
    Implements<IPointerClickReceiver>();
    Implements<IMoveReceiver>();
    Implements<ISelectReceiver>();
    Implements<IDeselectReceiver>();
    Field("throws", &Recorder::throws);
    Field("reselectWith", &Recorder::reselectWith);
    Field("reselectTarget", &Recorder::reselectTarget);
    Virtual<&Recorder::HandlePointerClick>("HandlePointerClick");
    Virtual<&Recorder::HandleMove>("HandleMove");
    Virtual<&Recorder::HandleDeselect>("HandleDeselect");
    Virtual<&Recorder::HandleSelect>("HandleSelect");
}
} // namespace Managed::EventDispatchTests

namespace EventDispatchTests
{
namespace Api = Managed::VorunEngine;
using Api::UIEvents::EventDispatch;
using Api::UIEvents::EventSystem;
using Api::UIEvents::IPointerClickReceiver;
using Managed::EventDispatchTests::g_Calls;
using Managed::EventDispatchTests::Recorder;
using Calls = std::vector<std::string>;

class EventDispatchTest : public UIComponentTest
{
  protected:
    void SetUp() override
    {
        UIComponentTest::SetUp();
        g_Calls.clear();
        m_System = AddScript<EventSystem>(MakeObject("system"));
        m_Pointer = reinterpret_cast<Api::UIEvents::PointerEventInfo*>(
            torvic_object_new(TorvicClassOf<Api::UIEvents::PointerEventInfo>()));
        m_Pointer->Construct(m_System);
    }
    // The fixture destroys objects without disabling them; the system leaves the enabled list.
    void TearDown() override
    {
        m_System->set_enabled(false);
        UIComponentTest::TearDown();
    }
    Recorder* AddRecorder(GameObject& gameObject) { return AddScript<Recorder>(gameObject); }
    bool Click(Api::GameObject* target)
    {
        return EventDispatch::Execute<IPointerClickReceiver>(target, m_Pointer, EventDispatch::get_pointerClickCall());
    }

    EventSystem* m_System = nullptr;
    Api::UIEvents::PointerEventInfo* m_Pointer = nullptr;
};

TEST_F(EventDispatchTest, ExecuteCallsOnlyTheLiveEnabledReceiversOfALiveActiveObject)
{
    struct Case
    {
        const char* name;
        bool objectActive;
        bool secondEnabled;
        bool firstThrows;
        bool expectedResult;
        Calls expectedCalls;
    };
    const Case cases[] = {
        {"both enabled", true, true, false, true, {"click target", "click target"}},
        {"second disabled", true, false, false, true, {"click target"}},
        {"inactive object", false, true, false, false, {}},
        // The throw is logged and the second receiver is still called.
        {"first throws", true, true, true, true, {"click target", "click target"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Calls.clear();
        GameObject& target = MakeObject("target");
        Recorder* first = AddRecorder(target);
        Recorder* second = AddRecorder(target);
        first->throws = c.firstThrows;
        second->set_enabled(c.secondEnabled);
        first->get_gameObject()->SetActive(c.objectActive);
        LogCapture log;
        EXPECT_EQ(Click(first->get_gameObject()), c.expectedResult);
        EXPECT_EQ(g_Calls, c.expectedCalls);
        ASSERT_EQ(log.GetCount(), c.firstThrows ? 1u : 0u);
        if (c.firstThrows)
        {
            EXPECT_NE(log.GetEntries()[0].message.find("receiver failed"), std::string::npos)
                << log.GetEntries()[0].message;
        }
    }
}

TEST_F(EventDispatchTest, ExecuteOnNullOrAnObjectWithoutReceiversIsFalse)
{
    EXPECT_FALSE(Click(nullptr));
    EXPECT_FALSE(Click(m_System->get_gameObject()));
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(EventDispatchTest, AWrongRecordTypeIsLoggedAsAnArgumentErrorNamingBothTypes)
{
    GameObject& target = MakeObject("target");
    Recorder* recorder = AddRecorder(target);
    LogCapture log;
    // The move call wants an axis record; a pointer record is refused before the receiver runs.
    EXPECT_TRUE(EventDispatch::Execute<Api::UIEvents::IMoveReceiver>(recorder->get_gameObject(), m_Pointer,
                                                                     EventDispatch::get_moveCall()));
    EXPECT_TRUE(g_Calls.empty());
    ASSERT_EQ(log.GetCount(), 1u);
    const std::string message = log.GetEntries()[0].message;
    EXPECT_NE(message.find("ArgumentException"), std::string::npos) << message;
    EXPECT_NE(message.find("PointerEventInfo"), std::string::npos) << message;
    EXPECT_NE(message.find("AxisEventInfo"), std::string::npos) << message;
}

TEST_F(EventDispatchTest, UpwardExecutionStopsAtTheNearestObjectWithAReceiver)
{
    GameObject& root = MakeObject("root");
    GameObject& middle = MakeObject("middle", &root);
    GameObject& leaf = MakeObject("leaf", &middle);
    Recorder* atRoot = AddRecorder(root);
    Recorder* atMiddle = AddRecorder(middle);
    // The leaf's own receiver is disabled, so it does not count.
    Recorder* atLeaf = AddRecorder(leaf);
    atLeaf->set_enabled(false);
    Api::GameObject* leafObject = atLeaf->get_gameObject();

    EXPECT_EQ(EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(leafObject), atMiddle->get_gameObject());
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_EQ(EventDispatch::ExecuteUpwards<IPointerClickReceiver>(leafObject, m_Pointer,
                                                                   EventDispatch::get_pointerClickCall()),
              atMiddle->get_gameObject());
    EXPECT_EQ(g_Calls, (Calls{"click middle"}));

    // With the middle one disabled the walk goes on to the root.
    g_Calls.clear();
    atMiddle->set_enabled(false);
    EXPECT_EQ(EventDispatch::ExecuteUpwards<IPointerClickReceiver>(leafObject, m_Pointer,
                                                                   EventDispatch::get_pointerClickCall()),
              atRoot->get_gameObject());
    EXPECT_EQ(g_Calls, (Calls{"click root"}));

    // With none in the chain nobody is called.
    g_Calls.clear();
    atRoot->set_enabled(false);
    EXPECT_EQ(EventDispatch::ExecuteUpwards<IPointerClickReceiver>(leafObject, m_Pointer,
                                                                   EventDispatch::get_pointerClickCall()),
              nullptr);
    EXPECT_EQ(EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(leafObject), nullptr);
    EXPECT_EQ(EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(nullptr), nullptr);
    EXPECT_TRUE(g_Calls.empty());
}

// A root that is null under the engine-object test (no wrapper, or a wrapper whose native object
// is gone) has an empty chain and no receiver; a missing chain list is a null reference.
TEST_F(EventDispatchTest, ARootWithoutANativeObjectHasNoChainAndNoReceiver)
{
    GameObject& parent = MakeObject("parent");
    GameObject& child = MakeObject("child", &parent);
    AddRecorder(parent);
    Api::GameObject* childObject = WrapperOf<Api::GameObject>(child);
    auto* unbound = reinterpret_cast<Api::GameObject*>(torvic_object_new(TorvicClassOf<Api::GameObject>()));
    using Transforms = Managed::VorunEngine::UI::PooledLists<Api::Transform*>;
    EventDispatch::TransformList* chain = Transforms::Get();

    EventDispatch::CollectAncestorChain(childObject, chain);
    EXPECT_EQ(chain->get_Count(), 2) << "the child, then its parent";
    for (Api::GameObject* root : {static_cast<Api::GameObject*>(nullptr), unbound})
    {
        EventDispatch::CollectAncestorChain(childObject, chain);
        EXPECT_EQ(CorlibRaisedClassName([&] { EventDispatch::CollectAncestorChain(root, chain); }), "");
        EXPECT_EQ(chain->get_Count(), 0) << "the earlier chain is cleared";
        EXPECT_EQ(EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(root), nullptr);
    }
    EXPECT_EQ(CorlibRaisedClassName([&] { EventDispatch::CollectAncestorChain(childObject, nullptr); }),
              "NullReferenceException");
    Transforms::Release(chain);
}

TEST_F(EventDispatchTest, SelectionDeselectsTheOldAndSelectsTheNewButNotTheSameAgain)
{
    Recorder* a = AddRecorder(MakeObject("a"));
    Recorder* b = AddRecorder(MakeObject("b"));
    m_System->SelectObject(a->get_gameObject(), m_Pointer);
    m_System->SelectObject(b->get_gameObject(), m_Pointer);
    m_System->SelectObject(b->get_gameObject(), m_Pointer);
    EXPECT_EQ(g_Calls, (Calls{"select a", "deselect a", "select b"}));
    EXPECT_EQ(m_System->get_selectedObject(), b->get_gameObject());
    EXPECT_FALSE(m_System->get_isSelecting());
}

TEST_F(EventDispatchTest, RecordsReachTheSelectionThroughTheirEventSystem)
{
    Recorder* a = AddRecorder(MakeObject("a"));
    auto* info = reinterpret_cast<Api::UIEvents::EventInfoBase*>(
        torvic_object_new(TorvicClassOf<Api::UIEvents::EventInfoBase>()));
    info->Construct(m_System);
    info->set_selectedObject(a->get_gameObject());
    EXPECT_EQ(m_System->get_selectedObject(), a->get_gameObject());
    EXPECT_EQ(info->get_selectedObject(), a->get_gameObject());
    EXPECT_EQ(info->get_activeInputModule(), nullptr);
    EXPECT_EQ(g_Calls, (Calls{"select a"}));
}

TEST_F(EventDispatchTest, ASelectionWithoutRecordUsesTheOneSharedRecordOfItsSystem)
{
    Recorder* a = AddRecorder(MakeObject("a"));
    Api::UIEvents::EventInfoBase* shared = m_System->get_sharedEventInfo();
    EXPECT_EQ(shared->eventSystem, m_System);
    shared->Use();
    m_System->SelectObject(a->get_gameObject());
    EXPECT_EQ(g_Calls, (Calls{"select a"}));
    EXPECT_EQ(m_System->get_sharedEventInfo(), shared);
    EXPECT_TRUE(shared->get_used());
}

TEST_F(EventDispatchTest, ASelectionFromInsideASelectReceiverIsRefusedWithAnError)
{
    Recorder* a = AddRecorder(MakeObject("a"));
    Recorder* b = AddRecorder(MakeObject("b"));
    a->reselectWith = m_System;
    a->reselectTarget = b->get_gameObject();
    LogCapture log;
    m_System->SelectObject(a->get_gameObject(), m_Pointer);
    EXPECT_EQ(g_Calls, (Calls{"select a"}));
    EXPECT_EQ(m_System->get_selectedObject(), a->get_gameObject());
    EXPECT_FALSE(m_System->get_isSelecting());
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("select b while"), std::string::npos) << log.GetEntries()[0].message;
}

TEST_F(EventDispatchTest, AThrowingSelectReceiverStillClearsTheSelectingFlag)
{
    Recorder* a = AddRecorder(MakeObject("a"));
    Recorder* b = AddRecorder(MakeObject("b"));
    a->throws = true;
    LogCapture log;
    m_System->SelectObject(a->get_gameObject(), m_Pointer);
    EXPECT_FALSE(m_System->get_isSelecting());
    m_System->SelectObject(b->get_gameObject(), m_Pointer);
    EXPECT_EQ(g_Calls, (Calls{"select a", "deselect a", "select b"}));
    EXPECT_EQ(m_System->get_selectedObject(), b->get_gameObject());
}
} // namespace EventDispatchTests
