/*
 * Checks game objects and components together: adding, replacing and removing components,
 * activation through a transform hierarchy, message delivery, destruction from either side, and
 * the repair that CheckConsistency makes on loaded lists. The test classes are registered at
 * runtime initialization and report what happens to them into one shared list, Events(), which
 * many tests clear after their setup so that it holds just the calls under test. Tests of loaded
 * data push pairs straight into the container instead of calling AddComponent, to build states
 * such as a duplicate or a missing entry for the repair to find.
 */
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// One call seen by a test component. For a mask event, mode holds the new mask, and for a received
// message it is 0. The component is a raw pointer, to be followed only while that object lives.
struct ComponentEvent
{
    Object* component;
    std::string what;
    int32_t mode;
};
// One list shared by all test classes, so the order of calls across different components can be
// compared. It is a function-local static and therefore exists from the first use on.
std::vector<ComponentEvent>& Events()
{
    static std::vector<ComponentEvent> events;
    return events;
}
} // namespace

// Records its lifecycle calls; hooks let a test act from inside them.
class GOTestComponent : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(GOTestComponent)
  public:
    GOTestComponent(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    void OnCreatedOrLoaded(int32_t mode) override
    {
        Vorun::Component::OnCreatedOrLoaded(mode);
        Events().push_back({this, "awake", mode});
    }
    void Deactivate(int32_t mode) override
    {
        // Recorded before the hook runs, so the deactivation stands in the list ahead of whatever
        // the hook sets off.
        Events().push_back({this, "deactivate", mode});
        if (onDeactivate)
            onDeactivate();
    }
    uint32_t GetHandledMessageMask() const override { return handledMask; }
    void OnHandledMessagesChanged(uint32_t mask) override { Events().push_back({this, "mask", int32_t(mask)}); }

    // Returned by GetHandledMessageMask. A test sets it before AddComponent, so that the game
    // object finds it when it collects the masks of its components.
    uint32_t handledMask = 0;
    std::function<void()> onDeactivate;
};

// Stands in for the behaviour branch: a base class with one derived class.
class GOTestBehaviour : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(GOTestBehaviour)
  public:
    GOTestBehaviour(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
};

// The concrete class under the abstract GOTestBehaviour: a query for the base by type has to find
// it, while an exact query for the base must not.
class GOTestCamera : public GOTestBehaviour
{
    DECLARE_OBJECT_CLASS(GOTestCamera)
  public:
    GOTestCamera(MemLabelId label, ObjectCreationMode mode) : GOTestBehaviour(label, mode) {}
};

// A transform of a different exact class, needed to tell replacing and merging across classes from
// a second transform of the same class.
class GOTestRectTransform : public Transform
{
    DECLARE_OBJECT_CLASS(GOTestRectTransform)
  public:
    GOTestRectTransform(MemLabelId label, ObjectCreationMode mode) : Transform(label, mode) {}
};

// Handles "OnLayersChanged", "OnDidRemoveComponent" and "OnJointBreak"; may destroy its game
// object on receipt.
class GOTestReceiver : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(GOTestReceiver)
  public:
    GOTestReceiver(MemLabelId label, ObjectCreationMode mode) : Vorun::Component(label, mode) {}
    static void InitializeClass();
    static void Receive(Object* receiver, int32_t messageIndex, MessageData& data);

    // To be set after the last AddComponent of a test: adding a component also sends a message to
    // the receivers, and the game object would then be gone in the middle of the setup.
    bool destroysGameObject = false;
    // Payload of the latest message. For an added or removed component, tests compare it with the
    // address of that component.
    intptr_t lastData = 0;
};

namespace
{
// The five test classes take this number plus 1 to 5, so their ids stay distinct from one another.
constexpr PersistentTypeID kFirstGameObjectTestClassID = 910000;
}

IMPLEMENT_OBJECT_CLASS(GOTestComponent, Vorun::Component, "Core", kFirstGameObjectTestClassID + 1, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(GOTestBehaviour, Vorun::Component, "Core", kFirstGameObjectTestClassID + 2, kClassAbstract)
IMPLEMENT_OBJECT_CLASS(GOTestCamera, GOTestBehaviour, "Core", kFirstGameObjectTestClassID + 3, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(GOTestRectTransform, Transform, "Core", kFirstGameObjectTestClassID + 4, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS_FULL(GOTestReceiver, Vorun::Component, "GOTestReceiver", "", "Core",
                            kFirstGameObjectTestClassID + 5, kClassFlagsNone,
                            (TypeCallbacks{&GOTestReceiver::InitializeClass, nullptr, nullptr}))

void GOTestReceiver::Receive(Object* receiver, int32_t messageIndex, MessageData& data)
{
    GOTestReceiver* self = static_cast<GOTestReceiver*>(receiver);
    Events().push_back({receiver, GetMessageHandler().GetMessageByIndex(messageIndex).GetName(), 0});
    self->lastData = data.data;
    // Comes last, after the event and the payload are stored. Destroying the game object cuts this
    // component's link to it but leaves the component alive, so a test can still inspect it.
    if (self->destroysGameObject)
        DestroySingleObject(self->GetGameObjectPtr());
}

void GOTestReceiver::InitializeClass()
{
    // One handler serves three messages: a layer change, which has no payload type, and the
    // removal and the addition of a component, which carry a Vorun::Component. Receive tells them
    // apart by the name it looks up from the index.
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnLayersChanged, &Receive, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidRemoveComponent, &Receive,
                                           Vorun::Component::GetClassType());
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidAddComponent, &Receive,
                                           Vorun::Component::GetClassType());
}

namespace
{
// Registered after the object tables exist (order 0) and before the test environment numbers
// the registry.
RegisterRuntimeInitializeAndCleanup g_GameObjectTestClasses(
    [](void*)
    {
        TypeRegistry& registry = GetTypeRegistry();
        REGISTER_CLASS(GOTestComponent);
        REGISTER_CLASS(GOTestBehaviour);
        REGISTER_CLASS(GOTestCamera);
        REGISTER_CLASS(GOTestRectTransform);
        REGISTER_CLASS(GOTestReceiver);
    },
    nullptr, 1);

// Keeps the ids of the objects made through Make, so that TearDown can destroy them even where a
// test has already destroyed some itself. Make does not run OnCreatedOrLoaded; MakeGameObject does
// that for game objects.
class GameObjectTest : public testing::Test
{
  protected:
    void SetUp() override { Events().clear(); }
    void TearDown() override
    {
        // Objects go first and the list is cleared after them, because destroying a component may
        // record further events with pointers to it.
        DestroyMadeObjects(m_Made);
        Events().clear();
    }

    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    GameObject& MakeGameObject(const char* name)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        return gameObject;
    }

    // An active game object with a transform, under the parent's transform when given.
    GameObject& MakeActiveWithTransform(const char* name, GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name);
        // EXPECT and not ASSERT, since a fatal assertion can be used only in a function that
        // returns void.
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        // The parent is set before activation, so that Activate already sees the final hierarchy.
        // Under an inactive parent it would set just the own flag.
        if (parent != nullptr)
            gameObject.QueryTransform()->SetParent(parent->QueryTransform());
        gameObject.Activate();
        return gameObject;
    }

    // Names the components behind the events of one kind, in order. An attached component answers
    // with the name of its game object, which is why the tests compare game object names. The
    // components must still be alive.
    std::vector<std::string> EventsOf(const char* what)
    {
        std::vector<std::string> names;
        for (const ComponentEvent& event : Events())
        {
            if (event.what == what)
                names.push_back(static_cast<Vorun::Component*>(event.component)->GetName());
        }
        return names;
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(GameObjectTest, QueryByTypeUsesClassRangesAndExactQueryDoesNot)
{
    GameObject& gameObject = MakeGameObject("go");
    GOTestComponent& plain = Make<GOTestComponent>();
    GOTestCamera& camera = Make<GOTestCamera>();
    Transform& transform = Make<Transform>();
    ASSERT_TRUE(AddComponent(gameObject, plain));
    ASSERT_TRUE(AddComponent(gameObject, camera));
    ASSERT_TRUE(AddComponent(gameObject, transform));

    // The transform was added last but is listed first. That leaves plain at 1 and camera at 2,
    // and a query for the common base Vorun::Component gives the transform, as the first match in
    // the list.
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &transform);
    EXPECT_EQ(GameObject::QueryComponentByType(gameObject, GOTestBehaviour::GetClassType()), &camera);
    EXPECT_EQ(GameObject::QueryComponentExactType(gameObject, GOTestBehaviour::GetClassType()), nullptr);
    EXPECT_EQ(GameObject::QueryComponentExactType(gameObject, GOTestCamera::GetClassType()), &camera);
    EXPECT_EQ(GameObject::QueryComponentByType(gameObject, Vorun::Component::GetClassType()), &transform);
    EXPECT_EQ(GameObject::QueryComponentByType(gameObject, GOTestReceiver::GetClassType()), nullptr);
    EXPECT_EQ(gameObject.GetComponentIndex(&camera), 2);
    EXPECT_EQ(gameObject.GetComponentIndex(nullptr), -1);
    EXPECT_EQ(camera.GetGameObjectPtr(), &gameObject);
    EXPECT_STREQ(camera.GetName(), "go");

    const ComponentPair missing = ComponentPair::FromComponent(nullptr);
    // A missing component is marked by the sign bit alone, so as an int32_t its index is negative
    // and cannot equal that of a real class.
    EXPECT_EQ(static_cast<uint32_t>(missing.typeIndex), 0x80000000u);
    EXPECT_EQ(missing.component, nullptr);
}

TEST_F(GameObjectTest, AddComponentRefusesASecondTransformOfTheSameClassAndReplacesOtherClasses)
{
    // The child gets both a parent and a child of its own, so that the replacement below has links
    // in both directions to carry over.
    GameObject& parent = MakeActiveWithTransform("parent");
    GameObject& gameObject = MakeActiveWithTransform("child", &parent);
    GameObject& grandChild = MakeActiveWithTransform("grandchild", &gameObject);
    GOTestReceiver& receiver = Make<GOTestReceiver>();
    ASSERT_TRUE(AddComponent(gameObject, receiver));
    Events().clear();

    LogCapture log;
    Transform& second = Make<Transform>();
    EXPECT_FALSE(AddComponent(gameObject, second));
    EXPECT_EQ(log.CountMessage("Can't add a Transform component because one is already added."), 1u);
    // A refused component is left without an owner, and the count stays at two: the transform and
    // the receiver.
    EXPECT_EQ(second.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);

    // Another exact class is accepted in place of the old transform. It takes over index 0, the
    // parent and the child, so the count stays at two and the parent still has one child.
    GOTestRectTransform& rect = Make<GOTestRectTransform>();
    ASSERT_TRUE(AddComponent(gameObject, rect));
    EXPECT_EQ(&gameObject.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(rect.GetParent(), parent.QueryTransform());
    ASSERT_EQ(parent.QueryTransform()->GetChildCount(), 1u);
    EXPECT_EQ(&parent.QueryTransform()->GetChild(0), &rect);
    ASSERT_EQ(rect.GetChildCount(), 1u);
    EXPECT_EQ(grandChild.QueryTransform()->GetParent(), &rect);
    // The payload belongs to the latest message, so this shows that the receiver was told about
    // rect after the swap. The single event also shows that the refused transform was not
    // announced.
    EXPECT_EQ(receiver.lastData, reinterpret_cast<intptr_t>(&rect));
    EXPECT_EQ(EventsOf("OnDidAddComponent").size(), 1u);
}

TEST_F(GameObjectTest, DeactivationWalksChildrenBeforeOwnComponentsAndUnlinksThem)
{
    GameObject& parent = MakeActiveWithTransform("parent");
    GameObject& child = MakeActiveWithTransform("child", &parent);
    GameObject& grandChild = MakeActiveWithTransform("grandchild", &child);
    for (GameObject* gameObject : {&parent, &child, &grandChild})
        ASSERT_TRUE(AddComponent(*gameObject, Make<GOTestComponent>()));
    ASSERT_TRUE(child.IsInActiveList());
    Events().clear();

    // The mode is arbitrary and is expected unchanged at each of the three components. The order
    // is depth first: a component is deactivated after those of the game objects below its own.
    parent.Deactivate(3);
    EXPECT_EQ(EventsOf("deactivate"), (std::vector<std::string>{"grandchild", "child", "parent"}));
    for (const ComponentEvent& event : Events())
        EXPECT_EQ(event.mode, 3);
    for (GameObject* gameObject : {&parent, &child, &grandChild})
    {
        EXPECT_FALSE(gameObject->IsActive());
        EXPECT_FALSE(gameObject->IsInActiveList());
    }
    // Deactivating the parent leaves the child's own flag alone, which is what lets the Activate
    // call below bring the whole branch back.
    EXPECT_TRUE(child.IsSelfActive());

    Events().clear();
    parent.Activate();
    // Awake calls come after the walk, children first, in mode 8.
    EXPECT_EQ(EventsOf("awake"), (std::vector<std::string>{"grandchild", "child", "parent"}));
    for (const ComponentEvent& event : Events())
        EXPECT_EQ(event.mode, kActivateAwake);
    EXPECT_TRUE(grandChild.IsActive());
    EXPECT_TRUE(grandChild.IsInActiveList());
}

TEST_F(GameObjectTest, ActivatingUnderAnInactiveParentOnlySetsTheOwnFlag)
{
    GameObject& parent = MakeActiveWithTransform("parent");
    GameObject& child = MakeActiveWithTransform("child", &parent);
    ASSERT_TRUE(AddComponent(child, Make<GOTestComponent>()));
    // The child is switched off by itself before the parent, so its own flag really is false when
    // Activate is called on it.
    child.Deactivate(0);
    parent.Deactivate(0);
    Events().clear();

    child.Activate();
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(child.IsInActiveList());
    // No awake call may arrive here: the child has its own flag set, but the parent still keeps it
    // inactive.
    EXPECT_TRUE(Events().empty());

    // Reparenting to the root activates it.
    child.QueryTransform()->SetParent(nullptr);
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(child.IsInActiveList());
}

TEST_F(GameObjectTest, ReentrantActivationAndActivationDuringDestructionAreRefused)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestComponent& component = Make<GOTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));
    // Calls back into the game object while it is still working through its components, which is
    // the reentrant case.
    component.onDeactivate = [&] { gameObject.Activate(); };

    LogCapture log;
    gameObject.Deactivate(0);
    EXPECT_EQ(log.CountMessage("GameObject is already being activated or deactivated."), 1u);
    // The refused call must not leave traces: the deactivation runs to its end and the state
    // returns to idle, so later changes are possible again.
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_EQ(gameObject.GetActivationState(), kGameObjectIdle);
    ASSERT_GE(log.GetEntries().size(), 1u);
    EXPECT_EQ(log.GetEntries()[0].instanceID, gameObject.GetInstanceID());

    // The hook is removed so that no later deactivation, including one during teardown, calls back
    // into the game object.
    component.onDeactivate = nullptr;
    gameObject.Deactivate(0);
    gameObject.PrepareForDestruction();
    // Cleared so that the count below covers just the attempt made after PrepareForDestruction.
    log.Clear();
    gameObject.Activate();
    EXPECT_EQ(log.CountMessage("GameObjects can not be made active when they are being destroyed."), 1u);
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
}

TEST_F(GameObjectTest, ActiveListsAreWalkedInActivationOrderPerTag)
{
    GameObject& first = MakeActiveWithTransform("first");
    GameObject& tagged = MakeGameObject("tagged");
    // The tag is set before activation, so the game object goes into the tagged list from the
    // start.
    tagged.SetTag(5);
    tagged.Activate();
    GameObject& second = MakeActiveWithTransform("second");

    struct Collected
    {
        std::vector<GameObject*> found;
    };
    // Captures nothing, so the result travels through userData. It returns true each time to let
    // the walk go on to the next game object.
    auto collect = [](GameObject& gameObject, void* userData)
    {
        static_cast<Collected*>(userData)->found.push_back(&gameObject);
        return true;
    };
    Collected untagged;
    GameObject::VisitActiveGameObjects(false, collect, &untagged);
    Collected taggedList;
    GameObject::VisitActiveGameObjects(true, collect, &taggedList);
    EXPECT_EQ(taggedList.found, (std::vector<GameObject*>{&tagged}));
    // The untagged result is searched, not compared as a whole, so other active game objects in
    // that list would not upset the test. The iterators come from one vector, so comparing them
    // compares list order.
    auto firstAt = std::find(untagged.found.begin(), untagged.found.end(), &first);
    auto secondAt = std::find(untagged.found.begin(), untagged.found.end(), &second);
    ASSERT_NE(firstAt, untagged.found.end());
    ASSERT_NE(secondAt, untagged.found.end());
    EXPECT_LT(firstAt, secondAt);
    EXPECT_EQ(std::find(untagged.found.begin(), untagged.found.end(), &tagged), untagged.found.end());
}

TEST_F(GameObjectTest, SetLayerValidatesTheRangeAndNotifiesComponents)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    ASSERT_TRUE(AddComponent(gameObject, Make<GOTestReceiver>()));
    Events().clear();
    LogCapture log;

    // 31 is the highest layer accepted. With 32 the layer stays at 31, the error is logged once
    // and no second message goes out, so the event count remains at one.
    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    EXPECT_EQ(EventsOf("OnLayersChanged").size(), 1u);
    gameObject.SetLayer(32);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    EXPECT_EQ(EventsOf("OnLayersChanged").size(), 1u);
    EXPECT_EQ(log.CountMessage("A game object can only be in one layer. The layer needs to be in the range [0...31]"),
              1u);
}

TEST_F(GameObjectTest, DeliveryStopsWhenAReceiverDestroysTheGameObject)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestReceiver& destroyer = Make<GOTestReceiver>();
    GOTestReceiver& later = Make<GOTestReceiver>();
    ASSERT_TRUE(AddComponent(gameObject, destroyer));
    ASSERT_TRUE(AddComponent(gameObject, later));
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnJointBreak));
    destroyer.destroysGameObject = true;
    Events().clear();

    MessageData data;
    // The first receiver destroys the game object while the message is being delivered. The loop
    // over the components has to notice that and stop, so later gets no event, and both receivers
    // lose their link.
    GameObject::SendMessageAny(gameObject, kOnLayersChanged, data);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].component, &destroyer);
    EXPECT_EQ(destroyer.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(later.GetGameObjectPtr(), nullptr);
}

TEST_F(GameObjectTest, SendMessageWarnsInsideARestrictedScopeAndStillDelivers)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestReceiver& receiver = Make<GOTestReceiver>();
    ASSERT_TRUE(AddComponent(gameObject, receiver));
    Events().clear();
    LogCapture log;

    // The previous restrictions are kept and put back right after the call, before the
    // expectations, so that they do not reach into other tests.
    const uint32_t previous = SetExecutionRestrictions(kExecutionRestrictionSendMessageWarns);
    MessageData data;
    receiver.SendMessageAny(kOnLayersChanged, data);
    SetExecutionRestrictions(previous);
    EXPECT_EQ(log.CountMessage("SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"), 1u);
    EXPECT_EQ(Events().size(), 1u);

    // Delivers to this one component directly; the count of two is the event from above plus this
    // one.
    SendMessageToComponent(receiver, kOnLayersChanged, data);
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(GameObjectTest, RemovingAComponentNotifiesTheOthersAndRecomputesTheMask)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestComponent& handler = Make<GOTestComponent>();
    handler.handledMask = 0x6;
    GOTestReceiver& receiver = Make<GOTestReceiver>();
    ASSERT_TRUE(AddComponent(gameObject, handler));
    ASSERT_TRUE(AddComponent(gameObject, receiver));
    // The receiver adds no bits of its own, so the mask is that of the handler alone. Its addition
    // changes nothing, and the handler has been told about the mask once.
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0x6u);
    ASSERT_EQ(EventsOf("mask").size(), 1u);
    Events().clear();

    // The index is looked up first because the list also holds the transform. After the removal
    // the remaining receiver learns which component went, and the mask falls from 0x6 to 0 with
    // the handler.
    GameObject::RemoveComponentAtIndex(gameObject, static_cast<size_t>(gameObject.GetComponentIndex(&handler)));
    EXPECT_EQ(handler.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(receiver.lastData, reinterpret_cast<intptr_t>(&handler));
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
    EXPECT_EQ(gameObject.GetComponentIndex(&handler), -1);
    // The removed component is no longer told about mask changes.
    EXPECT_TRUE(EventsOf("mask").empty());
}

TEST_F(GameObjectTest, DestroyingEitherSideLeavesNoDanglingLink)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestComponent& first = Make<GOTestComponent>();
    GOTestComponent& second = Make<GOTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, first));
    ASSERT_TRUE(AddComponent(gameObject, second));

    DestroySingleObject(&first);
    // Three entries become two, and second moves up from index 2 to index 1. From here on the
    // reference first must not be used.
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.GetComponentIndex(&second), 1);
    DestroySingleObject(&gameObject);
    // The component survives its game object. Without an owner, its name falls back to the class
    // name.
    EXPECT_EQ(second.GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(second.GetName(), "GOTestComponent");
}

TEST_F(GameObjectTest, ComponentDefaults)
{
    GOTestComponent& component = Make<GOTestComponent>();
    LogCapture log;
    // A component without an enabled flag counts as enabled. SetEnabled does nothing but log, and
    // SetName is without effect while there is no game object to name.
    EXPECT_FALSE(component.HasEnabledFlag());
    EXPECT_TRUE(component.GetEnabled());
    component.SetEnabled(false);
    EXPECT_EQ(log.CountMessage("Component of class 'GOTestComponent' does not support SetEnabled calls. Do not call "
                               "SetEnabled on this class."),
              1u);
    component.SetName("ignored");
    EXPECT_STREQ(component.GetName(), "GOTestComponent");
}

// Loaded data: a list filled as loading does, then the repair.
struct LoadedListCase
{
    const char* name;
    // Fills the list of a new game object. The second argument makes a component of the given
    // class and has its id tracked for teardown.
    std::function<void(GameObject&, std::function<Vorun::Component&(const RuntimeType*)>)> fill;
    bool persistent;
    std::vector<const char*> messages;
    size_t expectedCount;
    const RuntimeType* expectedFirst;
};

TEST_F(GameObjectTest, CheckConsistencyRepairsLoadedLists)
{
    // Links both sides directly, as loaded data would, without the checks and notifications of
    // AddComponent.
    auto attached = [](GameObject& gameObject, Vorun::Component& component)
    {
        gameObject.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(&component));
        component.SetGameObjectInternal(&gameObject);
    };
    const std::vector<LoadedListCase> cases = {
        {"duplicate",
         [&](GameObject& go, auto make)
         {
             // Made once and listed twice. Three entries go in, and the repair has to leave the
             // transform and one entry of the component.
             Vorun::Component& component = make(GOTestComponent::GetClassType());
             attached(go, make(Transform::GetClassType()));
             attached(go, component);
             attached(go, component);
         },
         false,
         {"Object GameObject (named 'loaded') has multiple entries of the same GOTestComponent component. Removing "
          "it!"},
         2,
         Transform::GetClassType()},
        {"missing component",
         [&](GameObject& go, auto make)
         {
             attached(go, make(Transform::GetClassType()));
             go.GetComponentContainerForLoading().push_back(ComponentPair{});
         },
         false,
         {"Component could not be loaded when loading game object. Cleaning up!"},
         1,
         Transform::GetClassType()},
        {"broken reference",
         [&](GameObject& go, auto make)
         {
             // The transform is attached properly while the camera is listed without an owner. The
             // repair keeps it and sets the link, so both entries remain.
             attached(go, make(Transform::GetClassType()));
             go.GetComponentContainerForLoading().push_back(
                 ComponentPair::FromComponent(&make(GOTestCamera::GetClassType())));
         },
         false,
         {"Component (GOTestCamera) has a broken GameObject reference. Fixing!"},
         2,
         Transform::GetClassType()},
        {"no transform",
         [&](GameObject& go, auto make) { attached(go, make(GOTestComponent::GetClassType())); },
         false,
         {"Transform component could not be found on game object. Adding one!"},
         2,
         Transform::GetClassType()},
        {"transform and rect transform",
         [&](GameObject& go, auto make)
         {
             // The plain component is listed ahead of both transforms. After the merge the rect
             // transform survives and must have moved to index 0, leaving two of the three
             // entries.
             attached(go, make(GOTestComponent::GetClassType()));
             attached(go, make(Transform::GetClassType()));
             attached(go, make(GOTestRectTransform::GetClassType()));
         },
         false,
         {"GameObject has multiple Transform components! Merged into single one."},
         2,
         GOTestRectTransform::GetClassType()},
        {"two transforms in a prefab",
         [&](GameObject& go, auto make)
         {
             // With the persistent flag set, the repair only reports the second transform and
             // keeps both entries.
             attached(go, make(Transform::GetClassType()));
             attached(go, make(Transform::GetClassType()));
         },
         true,
         {"Prefab has multiple Transform components! Removing them automatically would not be safe."},
         2,
         Transform::GetClassType()},
    };

    for (const LoadedListCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject& gameObject = Make<GameObject>();
        gameObject.SetName("loaded");
        auto make = [&](const RuntimeType* type) -> Vorun::Component&
        {
            Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
            m_Made.push_back(object->GetInstanceID());
            return *static_cast<Vorun::Component*>(object);
        };
        testCase.fill(gameObject, make);
        // Set after the fill and before the repair, which treats several transforms differently
        // for a persistent game object. The flag is taken back at the end of the loop body for
        // teardown.
        Object::SetIsPersistent(&gameObject, testCase.persistent);

        LogCapture log;
        gameObject.CheckConsistency();
        std::vector<std::string> logged;
        for (const CapturedLogEntry& entry : log.GetEntries())
        {
            logged.push_back(entry.message);
            EXPECT_EQ(entry.instanceID, gameObject.GetInstanceID());
        }
        // The full list is compared, so a message too many, one missing or a changed order all
        // fail the case.
        EXPECT_EQ(logged, std::vector<std::string>(testCase.messages.begin(), testCase.messages.end()));
        ASSERT_EQ(gameObject.GetComponentCount(), testCase.expectedCount);
        EXPECT_EQ(gameObject.GetComponentAtIndex(0).GetTypeDescriptor(), testCase.expectedFirst);
        // Whatever the damage was, the repaired list must satisfy the same rule: each entry points
        // back at the game object, and its cached type index fits its component.
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            EXPECT_EQ(gameObject.GetComponentAtIndex(i).GetGameObjectPtr(), &gameObject);
            EXPECT_EQ(gameObject.GetComponentTypeIndexAtIndex(i),
                      static_cast<int32_t>(gameObject.GetComponentAtIndex(i).GetTypeDescriptor()->runtimeTypeIndex));
        }
        Object::SetIsPersistent(&gameObject, false);
    }
}

TEST_F(GameObjectTest, LoadedComponentsOfAnotherGameObjectAreRejected)
{
    GameObject& owner = MakeActiveWithTransform("owner");
    GOTestComponent& foreign = Make<GOTestComponent>();
    ASSERT_TRUE(AddComponent(owner, foreign));
    GameObject& loaded = MakeGameObject("loaded");
    loaded.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(&Make<Transform>()));
    loaded.GetComponentAtIndex(0).SetGameObjectInternal(&loaded);
    // Unlike a component with no owner, which the repair would adopt, this one already belongs to
    // another game object. It is taken off the loaded list, keeps its real owner and is marked
    // through its hide flags.
    loaded.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(&foreign));

    LogCapture log;
    loaded.CheckConsistency();
    EXPECT_EQ(log.CountMessage("Failed to load component (GOTestComponent)! Removing it!"), 1u);
    EXPECT_EQ(loaded.GetComponentCount(), 1u);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &owner);
    EXPECT_EQ(foreign.GetHideFlags(), kHideFlagsOfRejectedComponent);
}

TEST_F(GameObjectTest, MergedTransformsKeepTheHierarchy)
{
    GameObject& parent = MakeActiveWithTransform("parent");
    GameObject& loaded = MakeGameObject("loaded");
    Transform& plain = Make<Transform>();
    GOTestRectTransform& rect = Make<GOTestRectTransform>();
    for (Transform* transform : {static_cast<Transform*>(&plain), static_cast<Transform*>(&rect)})
    {
        loaded.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(transform));
        transform->SetGameObjectInternal(&loaded);
    }
    // All the hierarchy links are on the plain transform, which the merge gives up. The rect
    // transform starts with none, so what it has afterwards was handed over.
    plain.SetParent(parent.QueryTransform());
    GameObject& child = MakeActiveWithTransform("child");
    child.QueryTransform()->SetParent(&plain);

    LogCapture log;
    loaded.CheckConsistency();
    ASSERT_EQ(loaded.GetComponentCount(), 1u);
    EXPECT_EQ(&loaded.GetComponentAtIndex(0), &rect);
    EXPECT_EQ(rect.GetParent(), parent.QueryTransform());
    // A count of one shows that rect took the place of plain under the parent and was not added
    // beside it.
    ASSERT_EQ(parent.QueryTransform()->GetChildCount(), 1u);
    EXPECT_EQ(&parent.QueryTransform()->GetChild(0), &rect);
    EXPECT_EQ(child.QueryTransform()->GetParent(), &rect);
}

TEST_F(GameObjectTest, OnlyAMergeAcrossClassesHandsOverTheLocalValues)
{
    struct Case
    {
        const char* name;
        std::vector<const RuntimeType*> transforms;
        // Index into transforms of the survivor and of the one whose local position it ends with.
        size_t survivor;
        size_t valuesOf;
    };
    // The positions are x = 1, 2, 3 in list order. Two plain transforms keep the first and its x =
    // 1. A rect transform survives in either order and takes over the other's value: 1 when listed
    // second, 2 when listed first. In the last case it takes 1 from the first merge, and the third
    // transform's x = 3 is then dropped.
    const Case cases[] = {
        {"two transforms", {Transform::GetClassType(), Transform::GetClassType()}, 0, 0},
        {"transform, then rect transform", {Transform::GetClassType(), GOTestRectTransform::GetClassType()}, 1, 0},
        {"rect transform, then transform", {GOTestRectTransform::GetClassType(), Transform::GetClassType()}, 0, 1},
        {"after a merge across classes",
         {Transform::GetClassType(), GOTestRectTransform::GetClassType(), Transform::GetClassType()},
         1,
         0},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        GameObject& loaded = MakeGameObject("loaded");
        std::vector<Transform*> transforms;
        for (size_t i = 0; i < testCase.transforms.size(); ++i)
        {
            const RuntimeType* type = testCase.transforms[i];
            Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
            m_Made.push_back(object->GetInstanceID());
            Transform* transform = static_cast<Transform*>(object);
            // The index plus one keeps each value different from zero and from the others, so the
            // final position tells whose it was.
            transform->SetLocalPosition(Vector3f(float(i + 1), 0.0f, 0.0f));
            loaded.GetComponentContainerForLoading().push_back(ComponentPair::FromComponent(transform));
            transform->SetGameObjectInternal(&loaded);
            transforms.push_back(transform);
        }

        LogCapture log;
        loaded.CheckConsistency();
        // Logged once per game object, even in the case with three transforms and two merges.
        EXPECT_EQ(log.CountMessage("GameObject has multiple Transform components! Merged into single one."), 1u);
        ASSERT_EQ(loaded.GetComponentCount(), 1u);
        ASSERT_EQ(&loaded.GetComponentAtIndex(0), transforms[testCase.survivor]);
        EXPECT_EQ(transforms[testCase.survivor]->GetLocalPosition(), Vector3f(float(testCase.valuesOf + 1), 0, 0));
    }
}

TEST_F(GameObjectTest, DependenciesAreTheComponentsOfAGameObjectAndTheGameObjectOfAComponent)
{
    // Collects the ids it is asked about, in order, and returns them unchanged, so nothing is
    // remapped.
    struct Marked : GenerateIDFunctor
    {
        std::vector<InstanceID> ids;
        InstanceID MapInstanceID(InstanceID id, uint32_t) override
        {
            ids.push_back(id);
            return id;
        }
    };
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestComponent& component = Make<GOTestComponent>();
    ASSERT_TRUE(AddComponent(gameObject, component));

    Marked byGameObject;
    gameObject.MarkDependencies(byGameObject);
    EXPECT_EQ(byGameObject.ids,
              (std::vector<InstanceID>{gameObject.QueryTransform()->GetInstanceID(), component.GetInstanceID()}));

    Marked byComponent;
    component.MarkDependencies(byComponent);
    // An unattached component still reports its owner reference, as kInstanceIDNone. The functor
    // is shared with the attached component, hence the two ids in the expected list.
    GOTestComponent& unattached = Make<GOTestComponent>();
    unattached.MarkDependencies(byComponent);
    EXPECT_EQ(byComponent.ids, (std::vector<InstanceID>{gameObject.GetInstanceID(), kInstanceIDNone}));
}

TEST_F(GameObjectTest, ComponentCheckConsistencyRelistsAnUnlistedComponent)
{
    GameObject& gameObject = MakeActiveWithTransform("go");
    GOTestComponent& component = Make<GOTestComponent>();
    // Sets the owner link alone, so the component names a game object whose list does not contain
    // it.
    component.SetGameObjectInternal(&gameObject);
    LogCapture log;
    component.CheckConsistency();
    EXPECT_EQ(log.CountMessage("CheckConsistency: GameObject does not reference component GOTestComponent. Fixing."),
              1u);
    EXPECT_EQ(gameObject.GetComponentIndex(&component), 1);
    // The second run must find nothing to do: the log stays at one entry, and the component is not
    // listed again.
    component.CheckConsistency();
    EXPECT_EQ(log.GetCount(), 1u);
}
} // namespace
