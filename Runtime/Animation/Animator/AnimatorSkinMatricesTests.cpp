/*
 * Checks the skin matrix step against matrices built independently with the engine's Matrix4x4f
 * functions. The fixture sets up a small pose, a record that points into it and a mesh with bind
 * poses, and each test changes only the record fields it needs before the call. A log capture
 * opened ahead of the call shows which errors were reported. Covered are the root and bind pose
 * combinations, a missing pose, a misaligned output and a record without bones.
 */
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using vintral::float4;

constexpr int32_t kBoneCount = 3;

Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// The axis may have any length except zero, since it is divided by its length. Axis (0, 1, 0) with
// angle 0.7 gives (0, sin 0.35, 0, cos 0.35).
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length * s, y / length * s, z / length * s, std::cos(angle * 0.5f)};
}

// Expected values go through SetTRS instead of the float4 column code, so a mistake in that code
// is not repeated in the expectation.
Matrix4x4f Trs(const vintral::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), ToQuaternion(x.q), Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices3x4(a, b, out);
    return out;
}

// A global pose of four nodes (the skin bones map to nodes 3, 1 and 2) and a record over it; the
// output has one spare matrix in front so that a test can shift it off its 16-byte alignment.
class AnimatorSkinMatricesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The nodes differ in position, rotation and scale, and two have uneven scale, so a wrong
        // node or a wrong order of scale and rotation changes the result. Node 0 is not used by
        // any bone.
        const vintral::xform nodes[4] = {
            {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}},
            {{1, 2, 3}, AxisAngle(0, 1, 0, 0.7f), {1, 1, 1}},
            {{-2, 0.5f, 4}, AxisAngle(1, 1, 0, -1.2f), {2, 0.5f, 1.5f}},
            {{0.25f, -1, 0}, AxisAngle(0, 0, 1, 2.5f), {1, 3, 1}},
        };
        std::memcpy(m_Nodes, nodes, sizeof(nodes));
        m_Pose.m_Count = 4;
        m_Pose.m_X = m_Nodes;
        m_Record = {};
        m_Record.skeletonIndices = m_Indices;
        m_Record.boneCount = kBoneCount;
        // The bones write m_Storage[1] to m_Storage[3], and m_Storage[0] stays in front of them.
        m_Record.output = m_Storage + 1;
        // Starting from zero makes a written matrix recognizable, as its last element is 1.
        for (Matrix4x4f& m : m_Storage)
            m.SetZero();
        // The fixture holds this mesh reference itself. The record only borrows the pointer, and
        // WriteAnimatorSkinMatrices does not release it, so TearDown does.
        m_Mesh = VORUN_NEW(SharedMeshData, kMemTempAlloc)(kMemTempAlloc);
        for (int32_t i = 0; i < kBoneCount; ++i)
        {
            // Each bone gets its own bind pose, so a mixed-up index shows. Bone 2, for example,
            // has translation (1, -1, 2) and angle 0.9.
            vintral::xform bind;
            bind.t = {0.5f * static_cast<float>(i), -1, 2};
            bind.q = AxisAngle(1, 0, 1, 0.3f * static_cast<float>(i + 1));
            m_Mesh->bindPose.push_back(Trs(bind));
        }
    }

    void TearDown() override { ReleaseSharedMeshData(m_Mesh); }

    // Goes through the index table as the tested code does: bone 0 reads node 3.
    Matrix4x4f PoseMatrix(int32_t bone) const { return Trs(m_Nodes[m_Indices[bone]]); }

    void ExpectOutputs(const Matrix4x4f* expected, const Matrix4x4f* output) const
    {
        for (int32_t i = 0; i < kBoneCount; ++i)
        {
            // The product is compared with a tolerance, because the two ways of computing it round
            // differently.
            EXPECT_TRUE(CompareApproximately(output[i], expected[i], 1e-5f)) << "bone " << i;
            // The bottom row is exact, not merely close.
            EXPECT_EQ(output[i].Get(3, 0), 0.0f);
            EXPECT_EQ(output[i].Get(3, 1), 0.0f);
            EXPECT_EQ(output[i].Get(3, 2), 0.0f);
            EXPECT_EQ(output[i].Get(3, 3), 1.0f);
        }
    }

    // m_Pose.m_X points into this array, so it must live as long as the pose is used.
    alignas(16) vintral::xform m_Nodes[4];
    vintral::SkeletonPose m_Pose;
    // No bone has the index of its own node, so code that used i for the node, or the node for the
    // bind pose, would fail.
    const int16_t m_Indices[kBoneCount] = {3, 1, 2};
    alignas(16) Matrix4x4f m_Storage[kBoneCount + 1];
    AnimatorSkinningJobData m_Record;
    SharedMeshData* m_Mesh = nullptr;
};

TEST_F(AnimatorSkinMatricesTest, OutputsFollowTheRootInverseAndBindPosesUnlessRaw)
{
    struct Case
    {
        const char* name;
        bool worldMatrices;
        bool bindPoses;
        bool movedRoot;
    };
    // The last case has the same moved root and bind poses as the one before it, so a raw output
    // that applied either would differ from the plain pose.
    const Case cases[] = {
        {"identity root", false, false, false},
        {"moved root", false, false, true},
        {"moved root with bind poses", false, true, true},
        {"raw pose ignores root and bind poses", true, true, true},
    };
    const float4 rootRotation = AxisAngle(0.3f, 1, -0.5f, 1.9f);
    // The w of 7 is deliberately not a neutral value: the expected inverse takes only x, y and z,
    // so a fourth lane leaking into the result would show.
    const float4 rootPosition{4, -3, 0.5f, 7};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Record.sharedMeshData = c.bindPoses ? m_Mesh : nullptr;
        m_Record.worldMatrices = c.worldMatrices ? 1 : 0;
        const float4 rotation = c.movedRoot ? rootRotation : vintral::kQuaternionIdentity;
        const float4 position = c.movedRoot ? rootPosition : float4{0, 0, 0, 0};
        Matrix4x4f inverseRoot;
        inverseRoot.SetTRInverse(Vector3f(position.x, position.y, position.z), ToQuaternion(rotation));
        Matrix4x4f expected[kBoneCount];
        for (int32_t i = 0; i < kBoneCount; ++i)
        {
            expected[i] = PoseMatrix(i);
            if (c.worldMatrices)
                continue;
            // Same order as the tested code: root inverse on the left, bind pose on the right.
            // World matrices skip both through the continue above.
            expected[i] = Multiply(inverseRoot, expected[i]);
            if (c.bindPoses)
                expected[i] = Multiply(expected[i], m_Mesh->bindPose[static_cast<size_t>(i)]);
        }
        LogCapture log;
        WriteAnimatorSkinMatrices(m_Record, &m_Pose, rotation, position);
        ExpectOutputs(expected, m_Record.output);
        // No message at all also confirms that the fixture's normal output passes the alignment
        // test.
        EXPECT_EQ(log.GetCount(), 0u);
    }
}

TEST_F(AnimatorSkinMatricesTest, WithoutAPoseEveryOutputIsIdentity)
{
    LogCapture log;
    // The root position is not zero, so applying it to the fallback matrices would break the
    // comparison with identity.
    WriteAnimatorSkinMatrices(m_Record, nullptr, vintral::kQuaternionIdentity, float4{1, 2, 3, 0});
    const Matrix4x4f expected[kBoneCount] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    ExpectOutputs(expected, m_Record.output);
    EXPECT_EQ(log.CountMessage("no animated pose. thread failure."), 1u);
}

TEST_F(AnimatorSkinMatricesTest, AMisalignedOutputIsReportedOnceAndStillWritten)
{
    // Four bytes past an aligned matrix, inside storage that holds all the bones.
    alignas(16) unsigned char bytes[sizeof(Matrix4x4f) * (kBoneCount + 1)];
    // The array is aligned to 16, so this address leaves a remainder of 4. The three matrices end
    // four bytes into the fourth slot, still inside the array.
    auto* output = reinterpret_cast<Matrix4x4f*>(bytes + 4);
    m_Record.output = output;
    LogCapture log;
    WriteAnimatorSkinMatrices(m_Record, &m_Pose, vintral::kQuaternionIdentity, float4{0, 0, 0, 0});
    EXPECT_EQ(log.CountMessage("Skin matrices must be 16-byte aligned"), 1u);
    // Three bones are written but the total is one message, which shows that the report is per
    // call and that nothing else was logged.
    EXPECT_EQ(log.GetCount(), 1u);
    for (int32_t i = 0; i < kBoneCount; ++i)
    {
        Matrix4x4f written;
        // The bytes are copied into an aligned matrix before comparing, so the check does not read
        // a matrix through the shifted pointer. With an identity root and no mesh, the plain pose
        // matrix is expected.
        std::memcpy(written.GetPtr(), bytes + 4 + sizeof(Matrix4x4f) * static_cast<size_t>(i), sizeof(written));
        EXPECT_TRUE(CompareApproximately(written, PoseMatrix(i), 1e-5f)) << "bone " << i;
    }
}

TEST_F(AnimatorSkinMatricesTest, NoBonesWriteNothing)
{
    m_Record.boneCount = 0;
    LogCapture log;
    WriteAnimatorSkinMatrices(m_Record, &m_Pose, vintral::kQuaternionIdentity, float4{0, 0, 0, 0});
    // The missing pose is still logged here, since that report does not depend on the bone count.
    // Only the storage is checked, and it must stay zero, spare matrix included.
    WriteAnimatorSkinMatrices(m_Record, nullptr, vintral::kQuaternionIdentity, float4{0, 0, 0, 0});
    for (const Matrix4x4f& m : m_Storage)
        EXPECT_EQ(m, Matrix4x4f().SetZero());
}
} // namespace
