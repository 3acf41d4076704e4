#include "Runtime/Misc/ObjectLifetime/GameObjectQueries.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ObjectLifetime/BatchDeleteObjects.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetime/ObjectLifetimeTestClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class SendMessageToEveryoneTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        GetLifetimeLog().clear();
        StartBatchDelete();
    }
    void TearDown() override
    {
        for (InstanceID id : m_Made)
            DestroyObjectHighLevel(LookUpRegistered(id));
        StopBatchDelete();
    }

    // Game objects made later have lower ids and so hear the message first.
    GameObject& MakeReceiver(const char* name, int probes = 1)
    {
        GameObject& gameObject = *static_cast<GameObject*>(Object::Produce(
            GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, MakeComponent<Transform>()));
        for (int i = 0; i < probes; ++i)
            EXPECT_TRUE(AddComponent(gameObject, MakeComponent<LifetimeProbe>()));
        gameObject.Activate();
        m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    template <typename T> static T& MakeComponent()
    {
        return *static_cast<T*>(
            Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    static LifetimeProbe& ProbeOf(GameObject& gameObject) { return *gameObject.QueryComponent<LifetimeProbe>(); }

    static void Broadcast(int32_t value)
    {
        MessageData data;
        data.type = &BuiltinType::Int;
        data.data = value;
        SendMessageToEveryone(kOnLevelWasLoaded, data);
    }

    static std::vector<std::string> Heard()
    {
        std::vector<std::string> heard;
        for (const std::string& entry : GetLifetimeLog())
        {
            if (entry.find(":message") != std::string::npos)
                heard.push_back(entry);
        }
        return heard;
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(SendMessageToEveryoneTest, EveryGameObjectActiveInTheHierarchyHearsIt)
{
    MakeReceiver("first");
    GameObject& inactive = MakeReceiver("inactive");
    inactive.SetActive(false);
    MakeReceiver("second");
    Broadcast(7);
    EXPECT_EQ((std::vector<std::string>{"second:message 7", "first:message 7"}), Heard());
}

TEST_F(SendMessageToEveryoneTest, GameObjectsDestroyedOrDeactivatedByAnEarlierReceiverArePassedOver)
{
    GameObject& destroyed = MakeReceiver("destroyed");
    GameObject& deactivated = MakeReceiver("deactivated");
    MakeReceiver("kept");
    GameObject& actor = MakeReceiver("actor");
    ProbeOf(actor).destroyOnMessage = destroyed.GetInstanceID();
    ProbeOf(actor).deactivateOnMessage = deactivated.GetInstanceID();
    Broadcast(1);
    EXPECT_EQ((std::vector<std::string>{"actor:message 1", "kept:message 1"}), Heard());
}

TEST_F(SendMessageToEveryoneTest, AReceiverDestroyingItsOwnGameObjectEndsTheDeliveryToIt)
{
    // The first probe destroys its game object; the second, already unregistered, hears nothing.
    GameObject& self = MakeReceiver("self", 2);
    // The deletion thread may free the game object once it is destroyed: keep only its id.
    const InstanceID selfID = self.GetInstanceID();
    self.QueryComponent<LifetimeProbe>()->destroyOnMessage = selfID;
    MakeReceiver("later");
    Broadcast(3);
    EXPECT_EQ((std::vector<std::string>{"later:message 3", "self:message 3"}), Heard());
    EXPECT_EQ(nullptr, LookUpRegistered(selfID));
}

class GameObjectQueriesTest : public testing::Test
{
  protected:
    void SetUp() override { StartBatchDelete(); }
    void TearDown() override
    {
        for (InstanceID id : m_Made)
            DestroyObjectHighLevel(LookUpRegistered(id));
        StopBatchDelete();
    }

    GameObject& MakeNode(const char* name, GameObject* parent = nullptr, uint16_t tag = 0)
    {
        GameObject& gameObject = *static_cast<GameObject*>(Object::Produce(
            GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.SetName(name);
        gameObject.OnCreatedOrLoaded(0);
        gameObject.SetTag(tag);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform.SetParent(parent->QueryTransform(), Transform::kLocalPositionStays));
        }
        gameObject.Activate();
        if (parent == nullptr)
            m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    template <typename T> static T& Make()
    {
        return *static_cast<T*>(
            Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    template <typename T> static T& Attach(GameObject& gameObject)
    {
        T& component = Make<T>();
        EXPECT_TRUE(AddComponent(gameObject, component));
        return component;
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledCameraTaggedFiveInTagListOrder)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    TestCamera& untagged = Attach<TestCamera>(MakeNode("untagged"));
    TestCamera& disabled = Attach<TestCamera>(MakeNode("disabled", nullptr, 5));
    disabled.SetEnabled(false);
    TestCamera& first = Attach<TestCamera>(MakeNode("first", nullptr, 5));
    Attach<TestCamera>(MakeNode("second", nullptr, 5));
    // The tagged list is walked in the order the game objects became active.
    EXPECT_EQ(FindMainCamera(), &first);
    (void)untagged;
}

TEST_F(GameObjectQueriesTest, ObjectsAreDescribedByNameAndEngineClass)
{
    GameObject& lamp = MakeNode("Lamp");
    EXPECT_STREQ(ObjectToString(&Attach<TestLight>(lamp)).c_str(), "Lamp (VorunEngine.Light)");
    EXPECT_STREQ(ObjectToString(&lamp).c_str(), "Lamp (VorunEngine.GameObject)");
    EXPECT_STREQ(ObjectToString(nullptr).c_str(), "null");
}

TEST_F(GameObjectQueriesTest, ComponentSearchesWalkParentsAndChildren)
{
    GameObject& root = MakeNode("root");
    GameObject& middle = MakeNode("middle", &root);
    GameObject& hidden = MakeNode("hidden", &middle);
    GameObject& leaf = MakeNode("leaf", &middle);
    TestLight& rootLight = Attach<TestLight>(root);
    TestLight& hiddenLight = Attach<TestLight>(hidden);
    TestLight& leafLight = Attach<TestLight>(leaf);
    hidden.SetActive(false);

    EXPECT_EQ(GameObject::FindComponentInParents(leaf, TestLight::GetClassType()), &leafLight);
    EXPECT_EQ(GameObject::FindComponentInParents(middle, TestLight::GetClassType()), &rootLight);
    EXPECT_EQ(GameObject::FindComponentInParents(root, TestCamera::GetClassType()), nullptr);

    dynamic_array<Vorun::Component*> active(kMemTempAlloc);
    GetComponentsInChildren(root, false, TestLight::GetClassType(), active);
    EXPECT_EQ(std::vector<Vorun::Component*>(active.begin(), active.end()),
              (std::vector<Vorun::Component*>{&rootLight, &leafLight}));
    dynamic_array<Vorun::Component*> all(kMemTempAlloc);
    GetComponentsInChildren(root, true, Vorun::Component::GetClassType(), all);
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all[3], hidden.QueryTransform());
    EXPECT_EQ(all[4], &hiddenLight);

    EXPECT_EQ(FindComponentOfTypeOrScript(leaf, TestLight::GetClassType(), nullptr), &leafLight);
}

TEST_F(GameObjectQueriesTest, TagNamesRaiseTheirTwoExceptions)
{
    EnsureTestScriptingRuntime();
    TagManager& tags = Make<TagManager>();
    tags.Reset();
    GetManagerContext().managers[kTagManager] = &tags;

    EXPECT_EQ(TagFromString(ScriptingStringNew("MainCamera")), 5);
    const struct
    {
        ScriptingStringPtr name;
        const char* exceptionClass;
        const char* message;
    } cases[] = {
        {nullptr, "System.ArgumentException", "Tag: tag name is null or empty."},
        {ScriptingStringNew(""), "System.ArgumentException", "Tag: tag name is null or empty."},
        {ScriptingStringNew("Nowhere"), "VorunEngine.VorunException", "Tag: Nowhere is not defined."},
    };
    for (const auto& c : cases)
    {
        ScriptingObjectPtr exception = ExceptionRaisedBy([&] { TagFromString(c.name); });
        EXPECT_EQ(ManagedExceptionClassName(exception), c.exceptionClass);
        EXPECT_EQ(ManagedExceptionMessage(exception), c.message);
    }
    GetManagerContext().managers[kTagManager] = nullptr;
    DestroySingleObject(&tags);
}
} // namespace
