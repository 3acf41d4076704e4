/*
 * Turns a global skeleton pose into one matrix per skin bone. Pose transforms and the inverse of
 * the root become column matrices, are multiplied in the order root inverse, pose, bind pose, and
 * are then stored as 16 floats each. The root inverse is computed once per call and shared by the
 * bones, while node and bind pose are looked up for each bone. Missing poses and misaligned
 * outputs are logged, and the outputs are written in both cases.
 */
#include "Runtime/Animation/Animator/AnimatorSkinMatrices.h"

#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/AnimatorSkinningJobData.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdint>
#include <cstring>

namespace
{
using vintral::float4;

// An affine matrix as four columns; the w lanes of the first three are 0 and of the last 1.
struct Columns
{
    float4 c0, c1, c2, c3;
};

constexpr Columns kIdentity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// The w of v decides whether the translation counts: 0 for an axis, which ignores c3, and 1 for a
// position, which adds it.
float4 Transform(const Columns& m, const float4& v) { return m.c0 * v.x + m.c1 * v.y + m.c2 * v.z + m.c3 * v.w; }

Columns Multiply(const Columns& a, const Columns& b)
{
    // Each column of the product is a column of b carried through a, so the result applies b first
    // and a second. The w lanes stay 0, 0, 0, 1 when both inputs have them so.
    return {Transform(a, b.c0), Transform(a, b.c1), Transform(a, b.c2), Transform(a, b.c3)};
}

Columns PoseColumns(const vintral::xform& x)
{
    // Each axis is rotated and then scaled by its own factor, so scale acts before rotation. With
    // scale (2, 1, 1) and a quarter turn about z, the first column is (0, 2, 0, 0).
    return {vintral::XYZ(vintral::QuatRotate(x.q, float4(1, 0, 0, 0)) * x.s.x),
            vintral::XYZ(vintral::QuatRotate(x.q, float4(0, 1, 0, 0)) * x.s.y),
            vintral::XYZ(vintral::QuatRotate(x.q, float4(0, 0, 1, 0)) * x.s.z),
            {x.t.x, x.t.y, x.t.z, 1.0f}};
}

// The rotation of the conjugate root quaternion, and minus that rotation of the root position.
Columns InverseRoot(const float4& rotation, const float4& position)
{
    // The conjugate inverts a rotation only for a unit quaternion, so the root rotation must be
    // normalized.
    const float4 conjugate = vintral::QuatConj(rotation);
    Columns inverse{vintral::XYZ(vintral::QuatRotate(conjugate, float4(1, 0, 0, 0))),
                    vintral::XYZ(vintral::QuatRotate(conjugate, float4(0, 1, 0, 0))),
                    vintral::XYZ(vintral::QuatRotate(conjugate, float4(0, 0, 1, 0))), kIdentity.c3};
    // The inverse of p -> R p + t is R^-1 p - R^-1 t, hence the rotated and negated position. With
    // no rotation and position (4, -3, 0.5) the last column becomes (-4, 3, -0.5, 1).
    const float4 moved = -vintral::QuatRotate(conjugate, vintral::XYZ(position));
    inverse.c3 = {moved.x, moved.y, moved.z, 1.0f};
    return inverse;
}

Columns MatrixColumns(const Matrix4x4f& m)
{
    // The floats lie column by column, so the translation is d[12] to d[14].
    const float* d = m.GetPtr();
    return {
        {d[0], d[1], d[2], d[3]}, {d[4], d[5], d[6], d[7]}, {d[8], d[9], d[10], d[11]}, {d[12], d[13], d[14], d[15]}};
}

void Store(const Columns& m, Matrix4x4f& out)
{
    // The bottom row is written as constants, so rounding in the products cannot reach it.
    const float data[16] = {m.c0.x, m.c0.y, m.c0.z, 0.0f, m.c1.x, m.c1.y, m.c1.z, 0.0f,
                            m.c2.x, m.c2.y, m.c2.z, 0.0f, m.c3.x, m.c3.y, m.c3.z, 1.0f};
    std::memcpy(out.GetPtr(), data, sizeof(data));
}
} // namespace

void WriteAnimatorSkinMatrices(const AnimatorSkinningJobData& record, const vintral::SkeletonPose* globalPose,
                               const float4& rootRotation, const float4& rootPosition)
{
    // A negative bone count or a null output gives 0, so neither loop below runs.
    const int32_t count = record.boneCount > 0 && record.output != nullptr ? record.boneCount : 0;
    if (globalPose == nullptr)
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < count; ++i)
            Store(kIdentity, record.output[i]);
        return;
    }
    // Tested once before the loop, so the error does not repeat per bone. It changes nothing in
    // the writing, which goes through memcpy in Store.
    if ((reinterpret_cast<uintptr_t>(record.output) & 15u) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    const Columns inverseRoot = InverseRoot(rootRotation, rootPosition);
    const SharedMeshData* mesh = record.sharedMeshData;
    VORUN_ASSERT(mesh == nullptr || static_cast<int32_t>(mesh->bindPose.size()) >= count,
                 "fewer bind poses than bones");
    for (int32_t i = 0; i < count; ++i)
    {
        // The renderer mapped its bones against this animator's skeleton, and a rebind clears
        // the mapping before the pose changes shape.
        const int32_t node = record.skeletonIndices[i];
        VORUN_ASSERT(node >= 0 && static_cast<uint32_t>(node) < globalPose->m_Count, "skin bone outside the pose");
        Columns m = PoseColumns(globalPose->m_X[node]);
        if (record.worldMatrices == 0)
        {
            // With a root at (4, 0, 0) and a bone at (5, 0, 0), both unrotated and unscaled, the
            // translation becomes (1, 0, 0). The root inverse must stand on the left, or the
            // offset would be taken in the bone's axes.
            m = Multiply(inverseRoot, m);
            // Bind poses are indexed by bone i, not by skeleton node. Standing on the right, the
            // bind pose is applied to a vertex first.
            if (mesh != nullptr)
                m = Multiply(m, MatrixColumns(mesh->bindPose[static_cast<size_t>(i)]));
        }
        Store(m, record.output[i]);
    }
}
