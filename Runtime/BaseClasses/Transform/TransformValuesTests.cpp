/*
 * Tests reading and writing transform values: conversion between local and world space, behaviour
 * under mirrored, zero and non-uniform scales, and which change systems a write reaches. Change
 * tests register their systems before making nodes, collect once to drop the marks from setup,
 * then write and collect again. The tests of world reads and world setters share a three-level
 * chain whose scales and rotations make simple shortcuts fail, and compare the separate read
 * functions with the matrices or read back what was set.
 */
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/BaseClasses/Transform/TransformTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class TransformValues : public TransformTest
{
  protected:
    // root (rotated, non-uniformly scaled) -> middle (mirrored) -> leaf.
    void MakeChain()
    {
        root = &MakeNode("root");
        middle = &MakeNode("middle", root);
        leaf = &MakeNode("leaf", middle);
        // A non-uniform scale above rotated children brings shear into the leaf's matrix, and the
        // negative x scale of the middle node adds a mirror.
        root->SetLocalTRS(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.3f, -0.7f, 1.1f)), Vector3f(2, 3, 0.5f));
        middle->SetLocalTRS(Vector3f(-4, 0.5f, 2), EulerToQuaternion(Vector3f(1.2f, 0.4f, -0.2f)),
                            Vector3f(-1.5f, 1, 2));
        leaf->SetLocalTRS(Vector3f(0.25f, -1, 5), EulerToQuaternion(Vector3f(-0.5f, 0.9f, 0.1f)), Vector3f(1, 1, 1));
    }

    // These stay null until MakeChain runs, so a test has to call it before using them.
    Transform* root = nullptr;
    Transform* middle = nullptr;
    Transform* leaf = nullptr;
};

TEST_F(TransformValues, WritingTheSameValueMarksAndQueuesNothing)
{
    ScopedChangeSystem system(kChangeLocalValue);
    Transform& node = MakeNode("node");
    // Drops the marks made by creating the node, so the next collection shows the write alone.
    system.Collect();
    node.SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(system.Collect(), std::vector<std::string>{"node"});
    node.SetLocalPosition(Vector3f(1, 2, 3));
    // The hierarchy must not even have been queued; an empty collection alone would not show that.
    EXPECT_EQ(node.GetTransformAccess().hierarchy->queueIndex, kHierarchyNotQueued);
    EXPECT_TRUE(system.Collect().empty());
}

TEST_F(TransformValues, DegenerateRotationsBecomeTheIdentity)
{
    ScopedChangeSystem system(kChangeLocalValue);
    Transform& node = MakeNode("node");
    // A quaternion of length zero has no direction to normalize to.
    node.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(node.GetLocalRotation(), Quaternionf::identity);
    system.Collect();
    // Normalizing (0, 0, 0, 2) gives (0, 0, 0, 1), which is the value already stored, so this
    // write must not mark anything.
    node.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(node.GetLocalRotation(), Quaternionf::identity);
    EXPECT_TRUE(system.Collect().empty());
}

TEST_F(TransformValues, NegativeParentScaleMirrorsTheChildRotation)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child", &parent);
    const Quaternionf parentRotation = EulerToQuaternion(Vector3f(0.2f, 0.5f, -0.3f));
    const Quaternionf childRotation = EulerToQuaternion(Vector3f(0.7f, -0.1f, 0.4f));
    parent.SetLocalRotation(parentRotation);
    parent.SetLocalScale(Vector3f(-1, 1, 1));
    child.SetLocalRotation(childRotation);
    // Mirroring along x keeps the turn about the x axis and reverses those about y and z, hence
    // the two changed signs.
    const Quaternionf mirrored(childRotation.x, -childRotation.y, -childRotation.z, childRotation.w);
    EXPECT_TRUE(CompareApproximately(child.GetRotation(), parentRotation * mirrored));
    // The rotation agrees with the matrix once the mirror is put back as a scale.
    Matrix4x4f fromRotation;
    // With mirror M, the matrix parentRotation * M * childRotation equals parentRotation * (M *
    // childRotation * M) * M. The bracket is the mirrored rotation, and the last M returns here as
    // the scale (-1, 1, 1).
    fromRotation.SetTRS(child.GetPosition(), child.GetRotation(), Vector3f(-1, 1, 1));
    EXPECT_TRUE(CompareApproximately(fromRotation, child.GetLocalToWorldMatrix(), 1e-5f));
}

TEST_F(TransformValues, ZeroScaleInvertsToZeroNotInfinity)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child", &parent);
    parent.SetLocalScale(Vector3f(0, 1, 1));
    child.SetLocalPosition(Vector3f(3, 4, 5));
    const Matrix4x4f inverse = child.GetWorldToLocalMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(inverse[i])) << i;
    // The parent is at the origin and unrotated, so each axis is just multiplied by the inverse
    // scale: 7 * 0, 8 * 1 and 9 * 1.
    const Vector3f local = parent.InverseTransformPoint(Vector3f(7, 8, 9));
    EXPECT_EQ(local.x, 0.0f);
    ExpectNear(local, Vector3f(0, 8, 9));
    // Values very near zero count as zero whatever their sign, while 4 inverts normally to 0.25.
    EXPECT_EQ(InverseScaleSafe(1e-10f), 0.0f);
    EXPECT_EQ(InverseScaleSafe(-1e-10f), 0.0f);
    EXPECT_FLOAT_EQ(InverseScaleSafe(4.0f), 0.25f);
}

TEST_F(TransformValues, SetPositionStoresTheParentSpaceValue)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child", &parent);
    parent.SetPosition(Vector3f(10, 0, 0));
    EXPECT_EQ(parent.GetLocalPosition(), Vector3f(10, 0, 0));
    parent.SetLocalScale(Vector3f(2, 2, 2));
    // In the space of a parent at x = 10 with scale 2, the world x of 12 becomes (12 - 10) / 2 =
    // 1.
    child.SetPosition(Vector3f(12, 0, 0));
    ExpectNear(child.GetLocalPosition(), Vector3f(1, 0, 0));
    ExpectNear(child.GetPosition(), Vector3f(12, 0, 0));
}

TEST_F(TransformValues, LossyScaleMultipliesUnrotatedScales)
{
    Transform& parent = MakeNode("parent");
    Transform& child = MakeNode("child", &parent);
    parent.SetLocalScale(Vector3f(2, 2, 2));
    child.SetLocalScale(Vector3f(1, 2, 3));
    // Without rotation the scales multiply per axis: 2 * 1, 2 * 2 and 2 * 3.
    ExpectNear(child.GetWorldScaleLossy(), Vector3f(2, 4, 6));
}

TEST_F(TransformValues, WorldReadsAgreeWithTheMatrices)
{
    MakeChain();
    const Matrix4x4f toWorld = leaf->GetLocalToWorldMatrix();
    const Matrix4x4f toLocal = leaf->GetWorldToLocalMatrix();
    Matrix4x4f product;
    MultiplyMatrices3x4(toWorld, toLocal, product);
    EXPECT_TRUE(CompareApproximately(product, Matrix4x4f::identity, 1e-4f));

    // The world position is where the matrix sends the local origin.
    ExpectNear(leaf->GetPosition(), toWorld.MultiplyPoint3(Vector3f(0, 0, 0)));
    const Vector3f point(0.5f, -2, 3);
    ExpectNear(leaf->TransformPoint(point), toWorld.MultiplyPoint3(point));
    ExpectNear(leaf->InverseTransformPoint(leaf->TransformPoint(point)), point);
    const Vector3f direction = Normalize(Vector3f(1, 2, -1));
    ExpectNear(leaf->InverseTransformDirection(leaf->TransformDirection(direction)), direction);
    // Directions ignore scale, so a unit vector keeps its length even through the scaled chain.
    EXPECT_NEAR(Magnitude(leaf->TransformDirection(direction)), 1.0f, 1e-5f);

    Vector3f position;
    Quaternionf rotation;
    leaf->GetPositionAndRotation(position, rotation);
    ExpectNear(position, leaf->GetPosition());
    EXPECT_TRUE(CompareApproximately(rotation, leaf->GetRotation()));
    // Rotation and scale matrix: the world rotation times the remaining scale and shear.
    Matrix3x3f worldRotation;
    QuaternionToMatrix3x3(rotation, worldRotation);
    // The scale matrix must carry the shear as well as the scale, or the product would miss the
    // off-diagonal entries of the world matrix.
    const Matrix3x3f rebuilt = worldRotation * leaf->GetWorldScaleMatrix();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(rebuilt.Get(row, col), toWorld.Get(row, col), 1e-4f);

    const Matrix4x4f noScale = leaf->GetLocalToWorldMatrixNoScale();
    Matrix4x4f noScaleInverse = leaf->GetWorldToLocalMatrixNoScale(), identity;
    MultiplyMatrices3x4(noScale, noScaleInverse, identity);
    EXPECT_TRUE(CompareApproximately(identity, Matrix4x4f::identity, 1e-5f));
}

TEST_F(TransformValues, WorldSettersRoundTripThroughMirroredParents)
{
    MakeChain();
    // The literal has a squared length of 0.79, so it is normalized to be a rotation that can be
    // compared with what is read back.
    const Quaternionf wanted = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.5f));
    leaf->SetRotation(wanted);
    EXPECT_TRUE(CompareApproximately(leaf->GetRotation(), wanted));
    leaf->SetPosition(Vector3f(-3, 8, 1));
    // The tolerance is wider than the default because the value goes through the inverse of two
    // scaled parents and back again, gathering rounding error.
    ExpectNear(leaf->GetPosition(), Vector3f(-3, 8, 1), 1e-3f);
    leaf->SetPositionAndRotation(Vector3f(2, 2, 2), Quaternionf::identity);
    ExpectNear(leaf->GetPosition(), Vector3f(2, 2, 2), 1e-3f);
    EXPECT_TRUE(CompareApproximately(leaf->GetRotation(), Quaternionf::identity));
    // A root takes world values unchanged.
    root->SetRotation(wanted);
    // Compared exactly, since a root has no parent space to convert through.
    EXPECT_EQ(root->GetLocalRotation(), wanted);
}

// Which systems a write marks on the written transform and on its child.
TEST_F(TransformValues, WritesMarkTheKindsTheyAffect)
{
    // One system per kind, all registered before the first node, because a system is interested
    // only in transforms that enter a hierarchy afterwards.
    ScopedChangeSystem position(kChangeWorldPosition), rotation(kChangeWorldRotation), scale(kChangeWorldScale),
        local(kChangeLocalValue);
    // Names are in alphabetical order because Collect sorts them.
    const std::vector<std::string> none, parentOnly{"parent"}, both{"child", "parent"}, childOnly{"child"};
    // The four lists are what each system should collect after the write to the parent. Turning or
    // scaling the parent leaves its own position alone but may move the child, so only the child
    // appears under position. The local list never names the child, whose stored values are
    // untouched. The last case passes a mask with every bit set, which excludes all systems.
    const struct
    {
        const char* write;
        void (*apply)(Transform&);
        std::vector<std::string> position, rotation, scale, local;
    } cases[] = {
        {"position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 0, 0)); }, both, none, none, parentOnly},
        {"rotation", [](Transform& t) { t.SetLocalRotation(EulerToQuaternion(Vector3f(0, 1, 0))); }, childOnly, both,
         none, parentOnly},
        {"scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, childOnly, childOnly, both, parentOnly},
        {"world position", [](Transform& t) { t.SetPosition(Vector3f(0, 5, 0)); }, both, none, none, parentOnly},
        {"excluding", [](Transform& t) { t.SetLocalPositionExcluding(Vector3f(0, 0, 9), ~uint64_t(0)); }, none, none,
         none, none},
    };
    for (const auto& c : cases)
    {
        Transform& parent = MakeNode("parent");
        MakeNode("child", &parent);
        // Every round makes a new pair with the same names, so marks from its creation have to be
        // dropped or they would look like results of the write.
        for (ScopedChangeSystem* system : {&position, &rotation, &scale, &local})
            system->Collect();
        c.apply(parent);
        parent.QueueChanges();
        EXPECT_EQ(position.Collect(), c.position) << c.write;
        EXPECT_EQ(rotation.Collect(), c.rotation) << c.write;
        EXPECT_EQ(scale.Collect(), c.scale) << c.write;
        EXPECT_EQ(local.Collect(), c.local) << c.write;
    }
}

TEST_F(TransformValues, ExtraBitsReachTheGivenSystems)
{
    ScopedChangeSystem animation(kChangeAnimationWrite);
    Transform& parent = MakeNode("parent");
    MakeNode("child", &parent);
    animation.Collect();
    // The extra mask holds just the bit of this system, and the system must then see both the
    // written transform and its child.
    parent.SetLocalRotationWithExtraBits(EulerToQuaternion(Vector3f(0, 0, 1)), animation.Bit());
    parent.QueueChanges();
    EXPECT_EQ(animation.Collect(), (std::vector<std::string>{"child", "parent"}));
}

TEST_F(TransformValues, HasChangedIsSetOnEntryAndClearedByScripts)
{
    Transform& node = MakeNode("node");
    // The flag is already set on a new node, so it must be cleared before a write can be shown to
    // set it again.
    EXPECT_TRUE(node.GetHasChanged());
    node.SetHasChanged(false);
    EXPECT_FALSE(node.GetHasChanged());
    node.SetLocalPosition(Vector3f(0, 1, 0));
    EXPECT_TRUE(node.GetHasChanged());
}
} // namespace
