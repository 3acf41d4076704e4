/*
 * Checks skeletons, poses, masks and bone muscles against numbers worked out by hand or against a
 * second route, such as undoing a conversion or taking the same pose through matrices. Tests that
 * need a hierarchy share a four-node fixture, which owns the allocator its records come from. New
 * transforms start as identity, so a test sets just the fields it is about. Results subject to
 * rounding get a tolerance, while copies, ids and forced zeros are compared exactly.
 */
#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonMask.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SkeletonTests
{

using namespace vintral;
using memory::ChainedAllocator;

namespace
{
constexpr float kPi = 3.14159265358979f;

// Uses the half angle: a quarter turn about z gives (0, 0, 0.7071, 0.7071). The axis is not
// normalized, so callers pass a unit one.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// Compares lane by lane, so q and -q count as different although they are the same rotation; an
// expected quaternion needs the right sign too.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what = "")
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// root -> 1 -> 2, and 3 under the root.
struct Chain
{
    // Declared first, so it exists before the constructor body makes the records and outlives the
    // pointers to them.
    ChainedAllocator allocator{kMemAnimation};
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;
    explicit Chain(uint32_t axes = 0)
    {
        skeleton = MakeSkeleton(4, axes, allocator);
        // Each parent precedes its child, as PoseLocalToWorld requires. Node 3 is a side branch
        // that a path from node 2 must leave alone.
        const int32_t parents[] = {-1, 0, 1, 0};
        for (int i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = parents[i];
            // Ids 100 to 103 cannot be mistaken for node indices.
            skeleton->m_ID[i] = 100 + i;
        }
        local = NewSkeletonPose(*skeleton, allocator);
        global = NewSkeletonPose(*skeleton, allocator);
    }
};
} // namespace

TEST(Skeleton, MakeGivesUnparentedNodesAndPlaceholderAxes)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(2, 1, allocator);
    EXPECT_EQ(skeleton->m_Node[1].m_ParentId, -1);
    EXPECT_EQ(skeleton->m_Node[1].m_AxesId, -1);
    EXPECT_EQ(skeleton->m_ID[1], 0u);
    const Axes& axes = skeleton->m_AxesArray[0];
    // The placeholder minimum lies above the maximum; the tests that convert muscles through axes
    // set both first.
    EXPECT_EQ(axes.m_Limit.m_Min, float3(1, 1, 1));
    EXPECT_EQ(axes.m_Limit.m_Max, float3(-1, -1, -1));
    EXPECT_EQ(axes.m_Type, 3u);
    // Zero counts give a skeleton with null arrays, not a null skeleton.
    Skeleton* empty = MakeSkeleton(0, 0, allocator);
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());
}

TEST(SkeletonPose, LocalToWorldComposesParentsFirstAndScalesTranslationsOnly)
{
    Chain chain;
    xform* l = chain.local->m_X.Get();
    l[0].t = float3(1, 0, 0);
    l[0].q = AxisAngle(0, 0, 1, kPi / 2);
    // The uneven scale tells the order of operations apart: rotating (1, 1, 0) before scaling
    // would give (-2, 3, 0) instead of (-3, 2, 0).
    l[0].s = float3(2, 3, 1);
    l[1].t = float3(1, 1, 0);
    l[1].s = float3(0.5f, 1, 1);
    l[2].t = float3(0, 2, 0);
    l[2].q = AxisAngle(1, 0, 0, kPi / 2);
    l[3].t = float3(0, 0, 5);
    PoseLocalToWorld(*chain.skeleton, *chain.local, *chain.global);
    const xform* g = chain.global->m_X.Get();
    // Node 1: (1, 0, 0) + rotZ90((1, 1, 0) * (2, 3, 1)) = (1, 0, 0) + (-3, 2, 0).
    ExpectNear4(g[1].t, float4(-2, 2, 0, 0), 1e-5f, "node 1 t");
    // Scales multiply per axis with no regard to rotation: (2, 3, 1) * (0.5, 1, 1).
    ExpectNear4(g[1].s, float4(1, 3, 1, 0), 1e-6f, "node 1 s");
    // Node 2: g1.t + rotZ90((0, 2, 0) * (1, 3, 1)) = (-2, 2, 0) + (-6, 0, 0); no shear in q.
    ExpectNear4(g[2].t, float4(-8, 2, 0, 0), 1e-5f, "node 2 t");
    ExpectNear4(g[2].q, QuatMul(AxisAngle(0, 0, 1, kPi / 2), AxisAngle(1, 0, 0, kPi / 2)), 1e-6f, "node 2 q");
    // Node 3 hangs on the root: (1, 0, 0) + rotZ90((0, 0, 5) * (2, 3, 1)), and the turn about z
    // leaves z alone.
    ExpectNear4(g[3].t, float4(1, 0, 5, 0), 1e-5f, "node 3 t");

    // Back to local along the chain restores the locals.
    SkeletonPose* back = NewSkeletonPose(*chain.skeleton, chain.allocator);
    // Stop node 0 has no parent, so its global is copied as its local and all three nodes of the
    // chain are filled.
    PoseWorldToLocalPath(*chain.skeleton, *chain.global, *back, 2, 0);
    for (int i = 0; i < 3; ++i)
    {
        ExpectNear4(back->m_X[i].t, l[i].t, 1e-5f, "t");
        ExpectNear4(back->m_X[i].q, l[i].q, 1e-6f, "q");
        ExpectNear4(back->m_X[i].s, l[i].s, 1e-6f, "s");
    }
    // The path form recomputes exactly the chain it is given.
    SkeletonPose* path = NewSkeletonPose(*chain.skeleton, chain.allocator);
    // Stopping at node 1 leaves the root of this new pose at identity. Node 1 then equals its
    // local, and node 2 lands at (1, 1, 0) + (0, 2, 0) * (0.5, 1, 1) = (1, 3, 0).
    PoseLocalToWorldPath(*chain.skeleton, *chain.local, *path, 2, 1);
    ExpectNear4(path->m_X[2].t, float4(1, 3, 0, 0), 1e-5f, "path from node 1 under an identity root");
    ExpectNear4(path->m_X[3].t, float4(0, 0, 0, 0), 0.0f, "node 3 untouched");
}

TEST(SkeletonPose, OneNodeCopiesTheRoot)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* skeleton = MakeSkeleton(1, 0, allocator);
    SkeletonPose* local = NewSkeletonPose(*skeleton, allocator);
    SkeletonPose* global = NewSkeletonPose(*skeleton, allocator);
    local->m_X[0].t = float3(4, 5, 6);
    // With one node the loop over children does not run, which leaves just the root copy.
    PoseLocalToWorld(*skeleton, *local, *global);
    EXPECT_EQ(global->m_X[0].t, float3(4, 5, 6));
}

TEST(SkeletonPose, ATinyParentScaleGivesZeroNeverInfinity)
{
    // An exact zero and a tiny value of either sign: plain division would turn the offset 3 into
    // 3e10 for 1e-10, where 0 is expected.
    const float scales[] = {0.0f, 1e-10f, -1e-10f};
    for (float tiny : scales)
    {
        Chain chain;
        chain.global->m_X[0].s = float3(tiny, 2, 1);
        chain.global->m_X[1].t = float3(3, 4, 0);
        chain.global->m_X[1].s = float3(5, 4, 1);
        // Node and stop node are both 1, so one local is computed, from the two globals set above.
        PoseWorldToLocalPath(*chain.skeleton, *chain.global, *chain.local, 1, 1);
        const xform& l = chain.local->m_X[1];
        EXPECT_EQ(l.t.x, 0.0f) << tiny;
        // The y axis still divides by its own scale, 4 / 2 = 2, so one collapsed axis does not
        // spoil the others.
        EXPECT_EQ(l.t.y, 2.0f) << tiny;
        EXPECT_EQ(l.s.x, 0.0f) << tiny;
        EXPECT_EQ(l.s.y, 2.0f) << tiny;
    }
}

TEST(SkeletonPose, WorldRotationMirrorsUnderNegativeParentScale)
{
    Chain chain;
    chain.local->m_X[0].s = float3(-1, 1, 1);
    // The last lane makes the length 1: 0.01 + 0.04 + 0.09 + 0.86 = 1. The root's rotation is
    // identity, so the result shows the sign flips alone.
    chain.local->m_X[1].q = float4(0.1f, 0.2f, 0.3f, 0.927362f);
    const float4 r = NodeWorldRotation(*chain.skeleton, *chain.local, 1);
    ExpectNear4(r, float4(0.1f, -0.2f, -0.3f, 0.927362f), 1e-6f);
}

TEST(SkeletonPose, AffineFormScalesTheRotationColumns)
{
    Chain chain;
    chain.local->m_X[0].q = AxisAngle(0, 0, 1, kPi / 2);
    chain.local->m_X[0].s = float3(2, 1, 1);
    chain.local->m_X[1].t = float3(1, 0, 0);
    SkeletonAffinePose* localAffine = NewAffinePose(*chain.skeleton, chain.allocator);
    SkeletonAffinePose* globalAffine = NewAffinePose(*chain.skeleton, chain.allocator);
    PoseToAffine(*chain.local, *localAffine);
    // The root turns the x axis onto y and doubles it.
    ExpectNear4(localAffine->m_X[0].col0, float4(0, 2, 0, 0), 1e-6f);
    AffineLocalToWorld(*chain.skeleton, *localAffine, *globalAffine);
    PoseLocalToWorld(*chain.skeleton, *chain.local, *chain.global);
    // Both routes put node 1 at (0, 2, 0): its offset (1, 0, 0) is doubled by the root's scale,
    // then turned onto y.
    ExpectNear4(globalAffine->m_X[1].col3, chain.global->m_X[1].t, 1e-6f);
}

TEST(Skeleton, NodeIdLookupsAndMaps)
{
    ChainedAllocator allocator(kMemAnimation);
    Skeleton* a = MakeSkeleton(3, 0, allocator);
    Skeleton* b = MakeSkeleton(3, 0, allocator);
    const uint32_t idsA[] = {7, 9, 11};
    // Id 9 occurs twice in b and id 11 not at all, which covers the duplicate and the missing
    // case.
    const uint32_t idsB[] = {9, 7, 9};
    for (int i = 0; i < 3; ++i)
    {
        a->m_ID[i] = idsA[i];
        b->m_ID[i] = idsB[i];
    }
    // The first match wins, so id 9 gives node 0 and not node 2.
    EXPECT_EQ(FindNodeById(*b, 9), 0);
    EXPECT_EQ(FindNodeById(*b, 11), -1);
    int32_t map[3];
    IndexMapByNodeID(map, *a, *b);
    // The map holds, for each node of a, its node in b: id 7 is node 1 there, id 9 node 0, and id
    // 11 has none.
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[2], -1);
    const int32_t twoToOne[3] = {2, -1, 2};
    int32_t inverse[3];
    InvertNodeMap(inverse, twoToOne, *a, *b);
    // Nodes 0 and 2 both map to 2, and the later one is kept. Targets that nothing maps to get -1.
    EXPECT_EQ(inverse[0], -1);
    EXPECT_EQ(inverse[1], -1);
    EXPECT_EQ(inverse[2], 2);
}

TEST(BoneMuscles, MusclesMapToTheLimits)
{
    struct Case
    {
        float value, minimum, maximum, angle;
    };
    // A positive muscle scales the maximum, 0.5 * 0.4 = 0.2, and a negative one the minimum's
    // size. In the last case the minimum is above zero and the value passes through as the angle.
    const Case cases[] = {
        {-1.0f, -0.7f, 0.4f, -0.7f}, {1.0f, -0.7f, 0.4f, 0.4f}, {0.5f, -0.7f, 0.4f, 0.2f},
        {-1.0f, 0.0f, 0.4f, 0.0f},   {1.0f, -0.7f, 0.0f, 0.0f}, {-0.5f, 0.3f, 0.4f, -0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(AngleFromMuscle(c.value, c.minimum, c.maximum), c.angle) << c.value;
        // A zero limit turns a muscle of 1 into angle 0, from which the 1 cannot be recovered, so
        // the inverse is checked with two nonzero limits only.
        if (c.minimum != 0.0f && c.maximum != 0.0f)
        {
            EXPECT_FLOAT_EQ(MuscleFromAngle(c.angle, c.minimum, c.maximum), c.value) << c.value;
        }
    }
}

TEST(BoneMuscles, WriteAndReadAgree)
{
    for (uint32_t type : {0u, 1u, 2u})
    {
        Chain chain(1);
        // MakeSkeleton leaves every node without axes; this sends node 1 through the one entry.
        chain.skeleton->m_Node[1].m_AxesId = 0;
        Axes& axes = chain.skeleton->m_AxesArray[0];
        axes.m_Type = type;
        axes.m_PreQ = AxisAngle(0, 1, 0, 0.4f);
        axes.m_PostQ = AxisAngle(1, 0, 0, -0.3f);
        axes.m_Sgn = float3(1, -1, 1);
        axes.m_Limit.m_Min = float3(-1.0f, -0.5f, -1.2f);
        axes.m_Limit.m_Max = float3(0.8f, 0.6f, 1.5f);

        // Zero muscles give the pre rotation times the conjugated post rotation.
        WriteBoneMuscles(*chain.skeleton, *chain.local, float4(), 1);
        ExpectNear4(chain.local->m_X[1].q, QuatMul(axes.m_PreQ, QuatConj(axes.m_PostQ)), 1e-6f);

        // Three different sizes, mixed signs and uneven limits make a swapped lane or limit show
        // up in the round trip.
        const float4 v(0.5f, -0.75f, 0.25f, 0.0f);
        WriteBoneMuscles(*chain.skeleton, *chain.local, v, 1);
        ExpectNear4(ReadBoneMuscles(*chain.skeleton, *chain.local, 1), v, 2e-5f, "round trip");
    }
}

TEST(BoneMuscles, AnAngleBeyondPiWrapsBeforeHalving)
{
    Chain chain(1);
    chain.skeleton->m_Node[1].m_AxesId = 0;
    Axes& axes = chain.skeleton->m_AxesArray[0];
    axes.m_Type = 0;
    axes.m_Limit.m_Min = float3(-1, -1, -1);
    // A full muscle now gives 4 radians, more than pi.
    axes.m_Limit.m_Max = float3(4, 1, 1);
    WriteBoneMuscles(*chain.skeleton, *chain.local, float4(1, 0, 0, 0), 1);
    // The wrapped half angle is about -1.14 instead of 2. Both describe the same rotation, but the
    // quaternions have opposite signs, which the lane comparison tells apart.
    const float h = (4.0f - 2.0f * kPi) * 0.5f;
    ExpectNear4(chain.local->m_X[1].q, float4(std::sin(h), 0, 0, std::cos(h)), 1e-6f);

    // Without axes the vector is a half tangent.
    chain.skeleton->m_Node[2].m_AxesId = -1;
    // tan(angle / 2) = 1 means an angle of pi / 2, hence the quarter turn expected below.
    WriteBoneMuscles(*chain.skeleton, *chain.local, float4(1, 0, 0, 0), 2);
    ExpectNear4(chain.local->m_X[2].q, AxisAngle(1, 0, 0, kPi / 2), 1e-6f);
    ExpectNear4(ReadBoneMuscles(*chain.skeleton, *chain.local, 2), float4(1, 0, 0, 0), 1e-6f);
}

TEST(BoneMuscles, TheSinePolynomialAndItsTurnsReduction)
{
    double worstPolynomial = 0.0;
    for (int i = -1000; i <= 1000; ++i)
    {
        // y counts turns, so the sweep runs from -90 to 90 degrees.
        const double y = 0.25 * i / 1000.0;
        worstPolynomial = std::fmax(worstPolynomial, std::fabs(QuarterTurnSine(y) - std::sin(2.0 * M_PI * y)));
    }
    EXPECT_LT(worstPolynomial, 1.4e-8);

    // In single precision the reduction to turns costs a few units in the last place of the angle.
    float worst = 0.0f;
    for (int i = -2000; i <= 2000; ++i)
    {
        // Covers -10 to 10 radians, over one and a half turns each way, so the reduction to a
        // single turn is exercised.
        const float angle = static_cast<float>(i) * 0.005f;
        float s, c;
        SinCos(angle, s, c);
        // The reference is computed in double and rounded once, so the difference is nearly all
        // SinCos's own error.
        worst = std::fmax(worst, std::fabs(s - static_cast<float>(std::sin(static_cast<double>(angle)))));
        worst = std::fmax(worst, std::fabs(c - static_cast<float>(std::cos(static_cast<double>(angle)))));
    }
    EXPECT_LT(worst, 1.5e-6f);
}

TEST(BoneMuscles, KeepBoneDirectionRestoresTheDirectionAndKeepsTheTwist)
{
    Chain chain(1);
    chain.skeleton->m_Node[1].m_AxesId = 0;
    chain.skeleton->m_AxesArray[0].m_PostQ = AxisAngle(0, 1, 0, 0.2f);
    const float4 oldRotation = AxisAngle(0, 0, 1, 0.3f);
    float4 newRotation = QuatMul(AxisAngle(0, 1, 0, 0.8f), AxisAngle(1, 0, 0, 0.5f));
    KeepBoneDirection(*chain.skeleton, oldRotation, newRotation, 1);
    const float4 post = chain.skeleton->m_AxesArray[0].m_PostQ;
    // The bone direction is the x axis carried through the rotation times the post rotation.
    ExpectNear4(QuatRotate(QuatMul(newRotation, post), float4(1, 0, 0, 0)),
                QuatRotate(QuatMul(oldRotation, post), float4(1, 0, 0, 0)), 1e-5f);
    float4 unchanged = newRotation;
    // Node 2 has no axes, so its rotation must come back exactly equal.
    KeepBoneDirection(*chain.skeleton, oldRotation, unchanged, 2);
    EXPECT_EQ(unchanged, newRotation);
}

TEST(Skeleton, ValidateRefusesWhatTheOperationsWouldReadOutOfRange)
{
    struct Case
    {
        const char* what;
        int32_t node;
        int32_t parent;
        int32_t axes;
        uint32_t poseCount;
        bool valid;
    };
    // The fixture has one axes entry, so index 0 is the last valid one and 1 the first refused.
    // Other nodes keep axes -1 in the sound case, which shows that -1 is accepted.
    const Case cases[] = {
        {"sound", 2, 1, 0, 4, true},
        {"parent is the node", 2, 2, -1, 4, false},
        {"parent after the node", 1, 3, -1, 4, false},
        {"root with a parent", 0, 0, -1, 4, false},
        {"parent below -1", 3, -2, -1, 4, false},
        {"axes index at the count", 2, 1, 1, 4, false},
        {"axes index below -1", 2, 1, -3, 4, false},
        {"pose too short", 2, 1, -1, 3, false},
    };
    for (const Case& c : cases)
    {
        Chain chain(1);
        chain.skeleton->m_Node[c.node].m_ParentId = c.parent;
        chain.skeleton->m_Node[c.node].m_AxesId = c.axes;
        // Lowers the count alone; the array still has four entries.
        chain.local->m_Count = c.poseCount;
        // Starting from a non-null text shows that success resets the reason to null.
        const char* reason = "unset";
        EXPECT_EQ(ValidateSkeleton(*chain.skeleton, chain.local, &reason), c.valid) << c.what;
        EXPECT_EQ(reason == nullptr, c.valid) << c.what;
    }
}

TEST(Skeleton, BinaryRoundTripKeepsOneIdPerNode)
{
    Chain chain(1);
    chain.skeleton->m_Node[2].m_AxesId = 0;
    chain.skeleton->m_AxesArray[0].m_Length = 2.5f;
    auto bytes = InMemoryTransfer::WriteStreamOf(
        [&](auto& transfer)
        {
            // The user data carries the allocator from which the reading side below takes its
            // arrays.
            transfer.SetUserData(static_cast<memory::Allocator*>(&chain.allocator));
            transfer.Transfer("Base", *chain.skeleton);
        });
    // Nodes, ids (counted in the stream) and axes: 4 + 32, 4 + 16, 4 + (16 + 16 + 12 + 24 + 8).
    EXPECT_EQ(bytes.size(), 36u + 20u + 80u);
    ChainedAllocator allocator(kMemAnimation);
    Skeleton read;
    bool failed = true;
    InMemoryTransfer::ReadStreamOf(
        bytes,
        [&](auto& transfer)
        {
            transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
            transfer.Transfer("Base", read);
        },
        0, &failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(read.m_Count, 4u);
    EXPECT_EQ(read.m_Node[3].m_ParentId, 0);
    EXPECT_EQ(read.m_ID[3], 103u);
    EXPECT_EQ(read.m_AxesArray[0].m_Length, 2.5f);
    EXPECT_TRUE(ValidateSkeleton(read, nullptr));

    // A stored id list shorter than the nodes still leaves one id per node, and marks the read.
    const uint32_t idsAt = 36;
    // Changes the low byte of a little-endian count, from 4 to 1.
    bytes[idsAt] = 1;
    // The count takes bytes 36 to 39 and the first id 40 to 43. Erasing 44 to 55 drops the other
    // three ids and keeps the axes directly behind the list.
    bytes.erase(bytes.begin() + idsAt + 8, bytes.begin() + idsAt + 20);
    Skeleton shortIds;
    InMemoryTransfer::ReadStreamOf(
        bytes,
        [&](auto& transfer)
        {
            transfer.SetUserData(static_cast<memory::Allocator*>(&allocator));
            transfer.Transfer("Base", shortIds);
        },
        0, &failed);
    EXPECT_TRUE(failed) << "a corrupt read";
    ASSERT_EQ(shortIds.m_Count, 4u);
    // The stored id survives and the missing ones read as 0.
    EXPECT_EQ(shortIds.m_ID[0], 100u);
    EXPECT_EQ(shortIds.m_ID[3], 0u);
}

TEST(SkeletonMask, CopiesItsElements)
{
    ChainedAllocator allocator(kMemAnimation);
    const SkeletonMaskElement elements[] = {{5, 0.5f}, {6, 1.0f}};
    SkeletonMask* mask = NewSkeletonMask(2, elements, allocator);
    ASSERT_EQ(mask->m_Count, 2u);
    // Checks the second element, so a copy of just the first would not pass.
    EXPECT_EQ(mask->m_Data[1].m_PathHash, 6u);
    EXPECT_EQ(mask->m_Data[1].m_Weight, 1.0f);
    FreeSkeletonMask(mask, allocator);
}

} // namespace SkeletonTests
