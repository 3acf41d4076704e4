/*
 * Broadcasts an integer message to real game objects and checks, through the log that their probe
 * components write, who heard it and in what order. The fixture keeps batched deletion running for
 * the length of a test and remembers each receiver by instance id, so teardown can destroy
 * whatever the test left alive. The exact order matters to the tests, because a receiver can only
 * affect those that are called after it.
 */
#include "Runtime/Misc/GameObjectQueries.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectLifetimeTestClasses.h"
#include "Runtime/Transform/Transform.h"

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
        // Ids rather than pointers, since a test may already have destroyed some receivers: the
        // lookup then gives null, which DestroyObjectHighLevel ignores. This has to come before
        // batched deletion stops, as game objects are freed through it.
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
        // The value ends up in the log entry, so Broadcast(7) to "first" is heard as
        // "first:message 7".
        MessageData data;
        data.type = &BuiltinType::Int;
        data.data = value;
        SendMessageToEveryone(kOnLevelWasLoaded, data);
    }

    // The probes log deactivation and destruction as well, so other entries are dropped before the
    // order is compared.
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
    // Made last, so it has the lowest id and acts before its two targets are reached. Made before
    // them, it would be called too late to stop them hearing the message. "kept" shows that the
    // walk goes on past the missing ones.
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
    // Only the probe found first is armed. A single "self" entry in the log therefore shows that
    // the second probe stayed silent.
    self.QueryComponent<LifetimeProbe>()->destroyOnMessage = selfID;
    MakeReceiver("later");
    Broadcast(3);
    EXPECT_EQ((std::vector<std::string>{"later:message 3", "self:message 3"}), Heard());
    EXPECT_EQ(nullptr, LookUpRegistered(selfID));
}
} // namespace
