/*
 * Drives a cache owned by the fixture, not the process-wide one, with real transforms, and checks
 * counts, pending ids, positions and sample bounds. A global environment brings up the job system
 * and the object model once for the run, because the tests produce real objects and Update
 * refreshes positions in job batches. Tests that move or load a transform call Update before they
 * expect the cache to show it.
 */
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ProbeAnchorEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeJobSystem();
        InitializeObjectModel([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        // The reverse of SetUp, so the job system still runs while the object model is taken down.
        CleanupObjectModel();
        ShutdownJobSystem();
    }
};
// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes it.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ProbeAnchorEnvironment);

class ProbeAnchorCacheTest : public testing::Test
{
  protected:
    void TearDown() override
    {
        // Newest first, so a transform goes before its game object and a child before a parent
        // made earlier. The cache member is still alive here, as the fixture is destroyed after
        // TearDown.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroySingleObject(*it);
    }
    // Passing an id lets a test bring to life an anchor the cache already holds as pending.
    Transform& MakeTransform(const Vector3f& position, InstanceID id = kInstanceIDNone)
    {
        auto* gameObject = static_cast<GameObject*>(
            Object::Produce(nullptr, GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(gameObject);
        gameObject->Reset();
        auto* transform = static_cast<Transform*>(
            Object::Produce(nullptr, Transform::GetClassType(), id, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(transform);
        transform->Reset();
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a reference.
        EXPECT_TRUE(AddComponent(*gameObject, *transform));
        transform->SetPosition(position);
        return *transform;
    }
    // Reads the position-change interest only, not the one for hierarchy changes.
    bool Interested(Transform& transform) const
    {
        const TransformAccess access = transform.GetTransformAccess();
        return TransformChangeDispatch::GetSystemInterested(*access.hierarchy, access.index, m_Cache.GetChangeSystem());
    }
    ProbeAnchorCache m_Cache;
    std::vector<Object*> m_Made;
};

TEST_F(ProbeAnchorCacheTest, ASharedAnchorIsTrackedUntilItsLastRelease)
{
    Transform& anchor = MakeTransform(Vector3f(1.0f, 2.0f, 3.0f));
    const InstanceID id = anchor.GetInstanceID();
    m_Cache.AddRef(kInstanceIDNone);
    EXPECT_EQ(m_Cache.GetTrackedCount(), 0u);
    m_Cache.AddRef(id);
    m_Cache.AddRef(id);
    EXPECT_EQ(m_Cache.GetRefCount(id), 2);
    EXPECT_TRUE(Interested(anchor));
    EXPECT_EQ(m_Cache.GetPosition(anchor).y, 2.0f);
    m_Cache.Release(id);
    EXPECT_EQ(m_Cache.GetRefCount(id), 1);
    // One reference is left, so the interest must survive the first release.
    EXPECT_TRUE(Interested(anchor));
    m_Cache.Release(id);
    EXPECT_EQ(m_Cache.GetTrackedCount(), 0u);
    EXPECT_FALSE(Interested(anchor));
    // Releasing what is not tracked does nothing.
    m_Cache.Release(id);
    EXPECT_EQ(m_Cache.GetTrackedCount(), 0u);
}

TEST_F(ProbeAnchorCacheTest, AnAnchorNotLoadedYetWaitsUntilAnUpdateResolvesIt)
{
    const InstanceID id = 0x7fff0002;
    m_Cache.AddRef(id);
    EXPECT_TRUE(m_Cache.IsPending(id));
    EXPECT_EQ(m_Cache.GetRefCount(id), 1);
    // With no transform to find, this Update must leave the id waiting.
    m_Cache.Update();
    EXPECT_TRUE(m_Cache.IsPending(id));
    Transform& anchor = MakeTransform(Vector3f(4.0f, 5.0f, 6.0f), id);
    ASSERT_EQ(anchor.GetInstanceID(), id);
    m_Cache.Update();
    EXPECT_FALSE(m_Cache.IsPending(id));
    // Resolving fills the entry AddRef made, so the count neither restarts nor grows.
    EXPECT_EQ(m_Cache.GetRefCount(id), 1);
    EXPECT_EQ(m_Cache.GetPosition(anchor).z, 6.0f);
    EXPECT_TRUE(Interested(anchor));

    // A pending anchor released before it loads leaves nothing behind.
    m_Cache.AddRef(0x7fff0004);
    m_Cache.Release(0x7fff0004);
    EXPECT_FALSE(m_Cache.IsPending(0x7fff0004));
}

TEST_F(ProbeAnchorCacheTest, MovingTheParentMovesTheAnchorAtTheNextUpdate)
{
    Transform& parent = MakeTransform(Vector3f(10.0f, 0.0f, 0.0f));
    Transform& anchor = MakeTransform(Vector3f(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(anchor.SetParent(&parent, Transform::kLocalPositionStays));
    // The parent is at x 10 without rotation or scale, so the anchor's world x is 10 + 1 = 11.
    anchor.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    m_Cache.AddRef(anchor.GetInstanceID());
    m_Cache.Update();
    EXPECT_FLOAT_EQ(m_Cache.GetPosition(anchor).x, 11.0f);

    parent.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // A quarter turn about y: the local (1, 0, 0), scaled to (2, 0, 0), turns to (0, 0, -2), and
    // the parent's offset makes it (0, 3, -2).
    parent.SetLocalRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    parent.SetLocalPosition(Vector3f(0.0f, 3.0f, 0.0f));
    // The transform has moved, but the cache gives the old position until Update runs.
    EXPECT_FLOAT_EQ(m_Cache.GetPosition(anchor).x, 11.0f);
    m_Cache.Update();
    const Vector3f tracked = m_Cache.GetPosition(anchor);
    // The transform's own result checks the cache's separate walk up the hierarchy.
    const Vector3f actual = anchor.GetPosition();
    EXPECT_NEAR(tracked.x, actual.x, 1e-5f);
    EXPECT_NEAR(tracked.y, 3.0f, 1e-5f);
    EXPECT_NEAR(tracked.z, actual.z, 1e-5f);
    EXPECT_NEAR(tracked.z, -2.0f, 1e-5f);
    m_Cache.Release(anchor.GetInstanceID());
}

TEST_F(ProbeAnchorCacheTest, SampleBoundsAreTheRendererBoundsOrTheAnchorCentre)
{
    const AABB bounds(Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.5f, 2.0f, 0.5f));
    AABB out;
    // Starting at 0 shows that the call itself writes the -1 values.
    int32_t index = 0, importance = 0;
    m_Cache.GetSampleBounds(nullptr, bounds, out, index, importance);
    EXPECT_EQ(out.m_Center.x, 1.0f);
    EXPECT_EQ(out.m_Extent.y, 2.0f);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);

    Transform& anchor = MakeTransform(Vector3f(-3.0f, 0.0f, 7.0f));
    m_Cache.AddRef(anchor.GetInstanceID());
    index = importance = 0;
    m_Cache.GetSampleBounds(&anchor, bounds, out, index, importance);
    // The centre comes from the anchor and the extent from the renderer; no probe was stated for
    // this anchor, so the index stays -1.
    EXPECT_EQ(out.m_Center.x, -3.0f);
    EXPECT_EQ(out.m_Center.z, 7.0f);
    EXPECT_EQ(out.m_Extent.y, 2.0f);
    EXPECT_EQ(index, -1);
    m_Cache.Release(anchor.GetInstanceID());
}
} // namespace
