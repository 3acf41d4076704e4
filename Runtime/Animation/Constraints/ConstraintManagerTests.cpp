/*
 * Runs small constraint scenes through whole frames and checks where the targets end up, with
 * further tests for record filling and for SetLocalTRS. A global environment starts the object
 * model with the constraint classes registered; the fixture then optionally starts the job system.
 * Tests build scenes with MakeObject and Constrain, call Frame, which goes through the same
 * player-loop slot as the game, and compare transforms. Ids of made objects are kept so that
 * TearDown can destroy them before the job system stops.
 */
#include "Runtime/Animation/Constraints/AimConstraint.h"
#include "Runtime/Animation/Constraints/BuildConstraintJobData.h"
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Animation/Constraints/ParentConstraint.h"
#include "Runtime/Animation/Constraints/PositionConstraint.h"
#include "Runtime/Animation/Constraints/RotationConstraint.h"
#include "Runtime/Animation/Constraints/ScaleConstraint.h"
#include "Runtime/Animation/Constraints/SetLocalTRS.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The player registers none of these; the tests do.
class ConstraintEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                REGISTER_CLASS(ConstraintBehaviour);
                REGISTER_CLASS(PositionConstraint);
                REGISTER_CLASS(RotationConstraint);
                REGISTER_CLASS(ScaleConstraint);
                REGISTER_CLASS(ParentConstraint);
                REGISTER_CLASS(AimConstraint);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Created during static initialisation, so it is registered before the tests run. GoogleTest takes
// ownership and deletes it.
testing::Environment* const g_ConstraintEnvironment = testing::AddGlobalTestEnvironment(new ConstraintEnvironment);

// Compares by component; the text in what tells apart several checks within one test.
void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what = "", float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Every scene runs with real job workers and with none (work then runs on the calling thread).
class ConstraintManagerTest : public testing::TestWithParam<bool>
{
  protected:
    void SetUp() override
    {
        if (GetParam())
            InitializeJobSystem();
        // Frame needs the manager and its loop slot, so a scene without them stops here.
        ASSERT_NE(GetConstraintManager(), nullptr);
    }
    void TearDown() override
    {
        // The first pass destroys everything but game objects, the second whatever is left. Ids
        // are resolved afresh each time, so an object already destroyed along with another gives
        // null and is skipped.
        for (int pass = 0; pass < 2; ++pass)
            for (InstanceID id : m_Made)
            {
                Object* object = ResolvePPtr(id);
                if (object != nullptr && (pass == 1 || !object->Is(GameObject::GetClassType())))
                    DestroySingleObject(object);
            }
        if (GetParam())
            ShutdownJobSystem();
    }

    // Produces an object of the class and notes its id for TearDown. The class must be registered.
    template <typename T> T& Make()
    {
        Object* object = Object::Produce(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object->GetInstanceID());
        return *static_cast<T*>(object);
    }

    // Position is local to the parent, as it is set after SetParent. Activation comes last, when
    // the object already has its Transform; with active false it is left out.
    Transform& MakeObject(const Vector3f& position, Transform* parent = nullptr, bool active = true)
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        Transform& transform = Make<Transform>();
        EXPECT_TRUE(AddComponent(gameObject, transform));
        if (parent != nullptr)
            transform.SetParent(parent);
        transform.SetLocalPosition(position);
        if (active)
            gameObject.Activate();
        return transform;
    }

    // Gives each source weight 1 and adds the constraint to the target's game object. An empty
    // list makes a constraint that is not evaluatable.
    template <typename T> T& Constrain(Transform& target, std::vector<Transform*> sources)
    {
        T& constraint = Make<T>();
        for (Transform* source : sources)
            constraint.m_Sources.push_back({source->GetInstanceID(), 1.0f});
        EXPECT_TRUE(AddComponent(target.GetGameObject(), constraint));
        return constraint;
    }

    static void Frame() { GetPlayerLoopCallbacks().updateFunctions[kPreLateUpdateConstraintManagerUpdate](); }

    std::vector<InstanceID> m_Made;
};

// Bool() yields false and true, so each TEST_P runs once without and once with the job system.
INSTANTIATE_TEST_SUITE_P(Workers, ConstraintManagerTest, testing::Bool());

TEST_P(ConstraintManagerTest, TheFirstCollectedOfOneObjectRunsFirst)
{
    Transform& first = MakeObject(Vector3f(1, 2, 3));
    Transform& second = MakeObject(Vector3f(9, 9, 9));
    Transform& target = MakeObject(Vector3f(0, 0, 0));
    Constrain<PositionConstraint>(target, {&first});
    PositionConstraint& onlyX = Constrain<PositionConstraint>(target, {&second});
    // Mask 1 leaves y and z to the other constraint. In the reverse order the full-axis one would
    // write last and the target would end at (1, 2, 3).
    onlyX.m_AxisMask = 1;
    Frame();
    // A (order 2) then B (order 1): B overrides x only.
    ExpectNear(target.GetPosition(), Vector3f(9, 2, 3));
}

TEST_P(ConstraintManagerTest, DependenciesAndDescendantsAreEvaluatedFirst)
{
    Transform& source = MakeObject(Vector3f(4, 5, 6));
    Transform& follower = MakeObject(Vector3f(0, 0, 0));
    Transform& followerOfFollower = MakeObject(Vector3f(0, 0, 0));
    // Made in the order that would be wrong without the dependency pass.
    Constrain<PositionConstraint>(followerOfFollower, {&follower});
    // This constraint gets order 2 because the other depends on it. With equal orders both would
    // share a group, and the second follower would read the first one's old place, (0, 0, 0).
    Constrain<PositionConstraint>(follower, {&source});

    // A child constrained to the source under a parent constrained elsewhere: the parent's
    // constraint runs first, so the child ends on the source in one frame.
    Transform& parentSource = MakeObject(Vector3f(10, 0, 0));
    Transform& parent = MakeObject(Vector3f(0, 0, 0));
    Transform& child = MakeObject(Vector3f(0, 1, 0), &parent);
    Constrain<PositionConstraint>(child, {&source});
    // The constrained child lifts this constraint to order 2. Were the child placed first, the
    // parent's later move by 10 would carry it on to (14, 5, 6).
    Constrain<PositionConstraint>(parent, {&parentSource});

    Frame();
    ExpectNear(follower.GetPosition(), Vector3f(4, 5, 6), "follower");
    ExpectNear(followerOfFollower.GetPosition(), Vector3f(4, 5, 6), "follower of the follower");
    ExpectNear(parent.GetPosition(), Vector3f(10, 0, 0), "parent");
    ExpectNear(child.GetPosition(), Vector3f(4, 5, 6), "child");
    // World (4, 5, 6) less the parent's (10, 0, 0).
    ExpectNear(child.GetLocalPosition(), Vector3f(-6, 5, 6), "child local");
}

TEST_P(ConstraintManagerTest, EachKindPlacesItsTarget)
{
    Transform& source = MakeObject(Vector3f(0, 0, 5));
    // A quarter turn about y, which takes the z axis to the x axis.
    source.SetLocalRotation(Quaternionf(0.0f, 0.70710678f, 0.0f, 0.70710678f));
    Transform& rotated = MakeObject(Vector3f(0, 0, 0));
    Constrain<RotationConstraint>(rotated, {&source});
    Transform& parented = MakeObject(Vector3f(0, 0, 0));
    ParentConstraint& parent = Constrain<ParentConstraint>(parented, {&source});
    // One offset entry for the one source, as the two lists are paired by index.
    parent.m_TranslationOffsets.push_back(Vector3f(0, 0, 1));
    parent.m_RotationOffsets.push_back(Vector3f(0, 0, 0));
    Transform& scaled = MakeObject(Vector3f(0, 0, 0));
    ScaleConstraint& scale = Constrain<ScaleConstraint>(scaled, {&source});
    // The source has scale 1, so the offset of 2 alone sets the expected result.
    scale.m_ScaleOffset = Vector3f(2, 2, 2);
    Transform& aimed = MakeObject(Vector3f(0, 0, 0));
    Constrain<AimConstraint>(aimed, {&source});
    Frame();
    const Quaternionf r = rotated.GetLocalRotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(Dot(r, source.GetLocalRotation())), 1.0f, 1e-5f);
    // The offset (0, 0, 1) turned by the source's quarter turn about y.
    ExpectNear(parented.GetPosition(), Vector3f(1, 0, 5), "parent");
    // The power's polynomial is a few parts in a thousand off for a world scale a rounding below 1.
    ExpectNear(scaled.GetLocalScale(), Vector3f(2, 2, 2), "scale", 1e-2f);
    // The source lies straight ahead on z, so the turned aim vector still points along z.
    ExpectNear(RotateVectorByQuat(aimed.GetLocalRotation(), Vector3f(0, 0, 1)), Vector3f(0, 0, 1), "aim");
}

// Neither constraint passes IsEvaluatable, one by its flag and one by its empty list. Update
// therefore collects no entries and returns early, leaving both objects at their starting
// positions.
TEST_P(ConstraintManagerTest, InactiveNonConstraintAndSourcelessMembersTakeNoPart)
{
    Transform& source = MakeObject(Vector3f(3, 0, 0));
    Transform& target = MakeObject(Vector3f(1, 1, 1));
    PositionConstraint& inactive = Constrain<PositionConstraint>(target, {&source});
    inactive.m_Active = false;
    Transform& lonely = MakeObject(Vector3f(2, 2, 2));
    Constrain<PositionConstraint>(lonely, {});
    Frame();
    ExpectNear(target.GetPosition(), Vector3f(1, 1, 1));
    ExpectNear(lonely.GetPosition(), Vector3f(2, 2, 2));
}

TEST_P(ConstraintManagerTest, FillingFollowsTheEvaluationMode)
{
    Transform& source = MakeObject(Vector3f(1, 0, 0));
    Transform& target = MakeObject(Vector3f(0, 0, 0));
    PositionConstraint& constraint = Constrain<PositionConstraint>(target, {&source});
    constraint.m_Weight = 0.3f;
    constraint.m_AxisMask = 1;
    constraint.m_RestTranslation = Vector3f(5, 5, 5);
    constraint.m_TranslationOffset = Vector3f(1, 1, 1);
    struct Case
    {
        int32_t mode;
        float weight;
        int32_t axes;
        float rest, offset;
    };
    // Mode 0 takes the component's weight, mask, rest and offset. Mode 2 forces weight 1 and mode
    // 1 keeps 0.3, but both open all axes and drop rest and offset. Mode 3 differs from mode 1
    // only in keeping the offset.
    for (const Case& c :
         {Case{0, 0.3f, 1, 5, 1}, Case{2, 1.0f, 7, 0, 0}, Case{3, 0.3f, 7, 0, 1}, Case{1, 0.3f, 7, 0, 0}})
    {
        constraint.m_EvaluationMode = c.mode;
        ConstraintJobData record;
        BuildPositionConstraintJobData(record, constraint);
        EXPECT_EQ(record.weight, c.weight) << c.mode;
        EXPECT_EQ(record.translationAxes, c.axes) << c.mode;
        EXPECT_EQ(record.rest.translation.x, c.rest) << c.mode;
        EXPECT_EQ(record.offset.translation.x, c.offset) << c.mode;
    }
    constraint.m_EvaluationMode = 0;
    // A NaN weight has to become 0, so that it cannot spread into the blended result. Mode 2 would
    // not read the weight at all.
    constraint.m_Weight = std::nanf("");
    ConstraintJobData record;
    BuildPositionConstraintJobData(record, constraint);
    EXPECT_EQ(record.weight, 0.0f);
}

TEST_P(ConstraintManagerTest, AParentConstraintPairsTheSourcesThatResolveWithTheirOffsets)
{
    Transform& first = MakeObject(Vector3f(1, 0, 0));
    Transform& last = MakeObject(Vector3f(3, 0, 0));
    Transform& target = MakeObject(Vector3f(0, 0, 0));
    ParentConstraint& constraint = Constrain<ParentConstraint>(target, {&first});
    // This id resolves to no transform, which puts a gap in the middle of the list.
    constraint.m_Sources.push_back({kInstanceIDNone, 1.0f});
    constraint.m_Sources.push_back({last.GetInstanceID(), 1.0f});
    constraint.m_TranslationOffsets = {};
    for (float x : {10.0f, 20.0f, 30.0f})
    {
        constraint.m_TranslationOffsets.push_back(Vector3f(x, 0, 0));
        constraint.m_RotationOffsets.push_back(Vector3f(0, 0, 0));
    }
    ConstraintJobData record;
    BuildParentConstraintJobData(record, constraint);
    ASSERT_EQ(record.sources.size(), 2u);
    EXPECT_EQ(record.sourceTranslationOffsets[0].x, 10.0f);
    // The second slot holds the third source's 30; the 20 belongs to the source that was skipped.
    EXPECT_EQ(record.sourceTranslationOffsets[1].x, 30.0f);
}

// Each constraint's dependency set holds both constraints, itself included through the cycle. Both
// start at 1 and gain 1 twice, so they end at 3 in one group and swap places.
TEST_P(ConstraintManagerTest, MutualDependenciesTerminate)
{
    Transform& a = MakeObject(Vector3f(1, 0, 0));
    Transform& b = MakeObject(Vector3f(2, 0, 0));
    Constrain<PositionConstraint>(a, {&b});
    Constrain<PositionConstraint>(b, {&a});
    Frame();
    // Each takes both adjusted orders, so the two share one group and read each other's old place.
    ExpectNear(a.GetPosition(), Vector3f(2, 0, 0));
    ExpectNear(b.GetPosition(), Vector3f(1, 0, 0));
}

TEST(SetLocalTRS, ReportsWhetherAnythingChanged)
{
    TransformHierarchy* h = TransformHierarchy::Create(1, kMemTempAlloc);
    // A single root node filled by hand; -1 marks that it has no parent.
    h->parentIndex[0] = -1;
    h->trs[0].localPosition = Vector3f(1, 2, 3);
    h->trs[0].localRotation = Quaternionf::identity;
    h->trs[0].localScale = Vector3f(1, 1, 1);
    // Writing the values already stored reports no change.
    EXPECT_FALSE(SetLocalTRS(*h, 0, Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 1, 1), 0));
    // The z position differs, and the rotation of length 2 is stored normalised, as identity.
    EXPECT_TRUE(SetLocalTRS(*h, 0, Vector3f(1, 2, 4), Quaternionf(0, 0, 0, 2), Vector3f(1, 1, 1), 0));
    EXPECT_EQ(h->trs[0].localRotation, Quaternionf::identity);
    // A zero quaternion cannot be normalised and is stored as identity, so the change reported
    // here comes from the scale.
    EXPECT_TRUE(SetLocalTRS(*h, 0, Vector3f(1, 2, 4), Quaternionf(0, 0, 0, 0), Vector3f(2, 1, 1), 0));
    EXPECT_EQ(h->trs[0].localRotation, Quaternionf::identity);
    TransformHierarchy::Destroy(h);
}
} // namespace
