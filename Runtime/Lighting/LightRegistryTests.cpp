/*
 * Checks the registry's list order, its listener events and its lazy transform refresh against
 * real lights built by the fixture. A recording listener turns each callback into a string, so a
 * test can compare both the kind and the order of events. The transform tests first process
 * pending changes to get a clean start, then move a light several times and check that one refresh
 * picks up the final position.
 */
#include "Runtime/Lighting/LightRegistry.h"

#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Lighting/LightTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingListener : public LightListener
{
  public:
    // The instance ID in each string tells apart events from different lights.
    void OnLightAdded(Light& light) override { events.push_back("added:" + Name(light)); }
    void OnLightRemoved(Light& light) override { events.push_back("removed:" + Name(light)); }
    void OnLightChanged(Light& light) override { events.push_back("changed:" + Name(light)); }
    static std::string Name(Light& light) { return std::to_string(light.GetInstanceID()); }
    std::vector<std::string> events;
};

class LightRegistryTest : public LightTest
{
  protected:
    LightRegistry& Registry() { return *GetLightRegistry(); }
    std::vector<Light*> Listed()
    {
        std::vector<Light*> lights;
        Registry().ForEachLight([&](Light& light) { lights.push_back(&light); });
        return lights;
    }
    static Transform& TransformOf(Light& light) { return *light.GetGameObject().QueryComponent<Transform>(); }
};

TEST_F(LightRegistryTest, AddingTwiceKeepsOneEntryAtTheEnd)
{
    Light& a = MakeLight();
    Light& b = MakeLight();
    // Both lights are already listed when the listener is registered, so it records only the
    // repeated add.
    RecordingListener listener;
    Registry().AddListener(listener);
    Registry().AddLight(a);
    EXPECT_EQ(Listed(), (std::vector<Light*>{&b, &a}));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"added:" + RecordingListener::Name(a)}));
    Registry().RemoveListener(listener);
}

TEST_F(LightRegistryTest, RemovingAnUnlinkedLightOnlyClearsInterestAndNotifies)
{
    Light& light = MakeLight(Vector3f(0.0f, 0.0f, 0.0f), false);
    EXPECT_FALSE(light.IsInList());
    // Nothing has moved; the answer is false purely because the light is not listed.
    EXPECT_FALSE(Registry().IsLightTransformUnchanged(light));
    RecordingListener listener;
    Registry().AddListener(listener);
    Registry().RemoveLight(light);
    EXPECT_FALSE(light.IsInList());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"removed:" + RecordingListener::Name(light)}));
    const TransformAccess access = TransformOf(light).GetTransformAccess();
    EXPECT_FALSE(TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index,
                                                              Registry().GetTransformChangeSystem()));
    // Change events do not depend on being listed: the setter still reaches the listener.
    light.SetIntensity(2.0f);
    EXPECT_EQ(listener.events.back(), "changed:" + RecordingListener::Name(light));
    // The listener is a local, so it has to be unregistered before it goes out of scope.
    Registry().RemoveListener(listener);
}

TEST_F(LightRegistryTest, ALightMovedThreeTimesIsRefreshedOnce)
{
    Light& light = MakeLight();
    Light& still = MakeLight(Vector3f(5.0f, 0.0f, 0.0f));
    // Uses up changes left over from creating the lights, so that the checks below see only the
    // moves made here.
    Registry().ProcessChangedTransforms();
    EXPECT_TRUE(Registry().IsLightTransformUnchanged(light));
    RecordingListener listener;
    Registry().AddListener(listener);
    Transform& transform = TransformOf(light);
    transform.SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    transform.SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    transform.SetPosition(Vector3f(3.0f, 4.0f, 0.0f));
    EXPECT_FALSE(Registry().IsLightTransformUnchanged(light));
    // Change bits are kept per transform, so moving one light leaves the other's answer alone.
    EXPECT_TRUE(Registry().IsLightTransformUnchanged(still));
    // Readers bring the light up to date; the light's data is refreshed once.
    const SharedLightData* before = &light.GetLightData();
    light.EnsureTransformUpToDate();
    EXPECT_TRUE(Registry().IsLightTransformUnchanged(light));
    // The same address shows that the refresh wrote into the existing data instead of replacing
    // it.
    EXPECT_EQ(&light.GetLightData(), before);
    const Matrix4x4f& world = light.GetLightData().m_LocalToWorld;
    // Column 3 holds the translation, so rows 0 and 1 give x and y of the last position, (3, 4,
    // 0).
    EXPECT_EQ(world.Get(0, 3), 3.0f);
    EXPECT_EQ(world.Get(1, 3), 4.0f);
    // The refresh has already consumed the pending change, so asking the dispatch directly finds
    // none.
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(GetTransformChangeDispatch().GetAndClearChangedTransforms(Registry().GetTransformChangeSystem(), changed),
              0u);
    // A refresh notifies nobody; the listener heard nothing.
    EXPECT_TRUE(listener.events.empty());
    Registry().RemoveListener(listener);
}

TEST_F(LightRegistryTest, PreparingTheSceneRefreshesTheMovedLights)
{
    Light& light = MakeLight();
    Registry().ProcessChangedTransforms();
    Transform& transform = TransformOf(light);
    transform.SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    transform.SetPosition(Vector3f(2.0f, 7.0f, 0.0f));
    EXPECT_FALSE(Registry().IsLightTransformUnchanged(light));
    // Scene preparation has to do the refresh itself, as nothing has read the light since the
    // moves.
    PrepareSceneForRendering();
    EXPECT_TRUE(Registry().IsLightTransformUnchanged(light));
    EXPECT_EQ(light.GetLightData().m_LocalToWorld.Get(1, 3), 7.0f);
}
} // namespace
