/*
 * Converts poses between parent-relative and skeleton space, for a whole skeleton or for the chain
 * from one node up to a stop node, and makes and frees the pose records. The whole-pose passes go
 * once through the nodes in index order and read the parent's finished result, so node 0 must be
 * the root and parents must come before their children. The path functions follow parent ids
 * instead and end at the stop node or at a root. Node indices are used unchecked.
 */
#include "Runtime/Animation/Vintral/SkeletonPose.h"

#include "Runtime/Animation/Vintral/Skeleton.h"

#include <algorithm>

namespace vintral
{
namespace
{
#if VORUN_VINTRAL_HAS_SSE
// The aligned load needs v on a 16-byte boundary.
__m128 Load(const float4& v) { return _mm_load_ps(&v.x); }
#define VORUN_VINTRAL_SHUFFLE(v, x, y, z, w)                                                                           \
    _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), _MM_SHUFFLE(w, z, y, x)))
// Takes three shuffles instead of four: a * b.yzx - a.yzx * b holds the cross product in zxy
// order, and the last shuffle puts it back. For (1, 0, 0) and (0, 1, 0), c is (1, 0, 0) and the
// result (0, 0, 1).
__m128 Cross(__m128 a, __m128 b)
{
    const __m128 aYZX = VORUN_VINTRAL_SHUFFLE(a, 1, 2, 0, 3);
    const __m128 bYZX = VORUN_VINTRAL_SHUFFLE(b, 1, 2, 0, 3);
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
    return VORUN_VINTRAL_SHUFFLE(c, 1, 2, 0, 3);
}
// parent ∘ child on four lanes; the same terms as Compose.
void ComposeInto(const xform& parent, const xform& child, xform& out)
{
    const __m128 pq = Load(parent.q);
    const __m128 cq = Load(child.q);
    // _mm_set_epi32 lists the highest lane first, so the 0 clears w and keeps the quaternion's
    // real part out of the vector terms.
    const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 u = _mm_and_ps(pq, xyzMask);
    const __m128 w = VORUN_VINTRAL_SHUFFLE(pq, 3, 3, 3, 3);
    const __m128 v = _mm_and_ps(_mm_mul_ps(Load(child.t), Load(parent.s)), xyzMask);
    const __m128 uv = Cross(u, v);
    // Rotates v as v + w t + u x t with t = 2 (u x v), which holds for a unit parent rotation
    // only.
    const __m128 t = _mm_add_ps(uv, uv);
    const __m128 rotated = _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(t, w)), Cross(u, t));
    // The child's t and q are read before any store and its s just before its own, so out may be
    // the child itself.
    _mm_store_ps(&out.t.x, _mm_add_ps(Load(parent.t), rotated));
    // Hamilton product as sums of a's lanes times signed shuffles of b:
    // aw b + ax (bw, -bz, by, -bx) + ay (bz, bw, -bx, -by) + az (-by, bx, bw, -bz).
    const __m128 ax = VORUN_VINTRAL_SHUFFLE(pq, 0, 0, 0, 0);
    const __m128 ay = VORUN_VINTRAL_SHUFFLE(pq, 1, 1, 1, 1);
    const __m128 az = VORUN_VINTRAL_SHUFFLE(pq, 2, 2, 2, 2);
    // INT32_MIN is the sign bit alone, so the xor negates a lane. signX hits y and w: (bw, bz, by,
    // bx) becomes (bw, -bz, by, -bx).
    const __m128 signX = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));
    const __m128 signY = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
    const __m128 signZ = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, INT32_MIN));
    const __m128 bx = _mm_xor_ps(VORUN_VINTRAL_SHUFFLE(cq, 3, 2, 1, 0), signX);
    const __m128 by = _mm_xor_ps(VORUN_VINTRAL_SHUFFLE(cq, 2, 3, 0, 1), signY);
    const __m128 bz = _mm_xor_ps(VORUN_VINTRAL_SHUFFLE(cq, 1, 0, 3, 2), signZ);
    __m128 q = _mm_mul_ps(w, cq);
    q = _mm_add_ps(q, _mm_mul_ps(ax, bx));
    q = _mm_add_ps(q, _mm_mul_ps(ay, by));
    q = _mm_add_ps(q, _mm_mul_ps(az, bz));
    _mm_store_ps(&out.q.x, q);
    _mm_store_ps(&out.s.x, _mm_mul_ps(Load(parent.s), Load(child.s)));
}
#undef VORUN_VINTRAL_SHUFFLE
#else
void ComposeInto(const xform& parent, const xform& child, xform& out) { out = Compose(parent, child); }
#endif

int32_t ParentOf(const Skeleton& skeleton, int32_t node) { return skeleton.m_Node[node].m_ParentId; }

// The columns of l go through the 3x3 part of p; p's translation is added to the last column
// alone, since the others are directions.
AffineX ComposeAffine(const AffineX& p, const AffineX& l)
{
    auto apply = [&p](const float4& c) { return p.col0 * c.x + p.col1 * c.y + p.col2 * c.z; };
    AffineX out;
    out.col0 = apply(l.col0);
    out.col1 = apply(l.col1);
    out.col2 = apply(l.col2);
    out.col3 = p.col3 + apply(l.col3);
    return out;
}
} // namespace

SkeletonPose* NewSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = NewBlobRecord<SkeletonPose>(allocator);
    if (pose == nullptr)
        return nullptr;
    pose->m_X.Set(NewBlobArray<xform>(allocator, skeleton.m_Count));
    // A failed array gives a pose with count 0, not null, so a caller has to look at the count as
    // well as the pointer.
    pose->m_Count = pose->m_X.IsNull() ? 0 : skeleton.m_Count;
    return pose;
}

void FreeSkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

SkeletonAffinePose* NewAffinePose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonAffinePose* pose = NewBlobRecord<SkeletonAffinePose>(allocator);
    if (pose == nullptr)
        return nullptr;
    pose->m_X.Set(NewBlobArray<AffineX>(allocator, skeleton.m_Count));
    pose->m_Count = pose->m_X.IsNull() ? 0 : skeleton.m_Count;
    return pose;
}

void FreeAffinePose(SkeletonAffinePose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// Nodes past the shorter pose keep their old values in the destination.
void PoseCopyPrefix(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.m_Count, destination.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

void PoseWriteIndexed(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index)
{
    // Each index entry must be a node of the destination, as -1 is not skipped. When two entries
    // are equal, the later source wins.
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[index[i]] = source.m_X[i];
}

void PoseLocalToWorld(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_Count == 0)
        return;
    const Node* nodes = skeleton.m_Node.Get();
    const xform* in = local.m_X.Get();
    xform* out = global.m_X.Get();
    out[0] = in[0];
    // From node 1 on, a parent id must lie between 0 and i - 1: a later parent would be read
    // before it is computed, and -1 is not tested for.
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        ComposeInto(out[nodes[i].m_ParentId], in[i], out[i]);
}

// Makes the same forward pass as PoseLocalToWorld, but as a matrix product. It keeps the shear
// that an uneven parent scale gives a rotated child, which an xform cannot hold.
void AffineLocalToWorld(const Skeleton& skeleton, const SkeletonAffinePose& local, SkeletonAffinePose& global)
{
    if (skeleton.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        global.m_X[i] = ComposeAffine(global.m_X[ParentOf(skeleton, static_cast<int32_t>(i))], local.m_X[i]);
}

void PoseToAffine(const SkeletonPose& pose, SkeletonAffinePose& affine)
{
    const uint32_t count = std::min(pose.m_Count, affine.m_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const xform& x = pose.m_X[i];
        AffineX& a = affine.m_X[i];
        // Scale acts before rotation, so each column is one rotated axis times that axis' own
        // scale.
        a.col0 = XYZ(QuatRotate(x.q, float4(1, 0, 0, 0)) * x.s.x);
        a.col1 = XYZ(QuatRotate(x.q, float4(0, 1, 0, 0)) * x.s.y);
        a.col2 = XYZ(QuatRotate(x.q, float4(0, 0, 1, 0)) * x.s.z);
        a.col3 = x.t;
    }
}

void PoseLocalToWorldPath(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                          int32_t stopNode)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent < 0)
    {
        global.m_X[node] = local.m_X[node];
        return;
    }
    // Recurses to the top of the path first and composes on the way back, so each parent is
    // current before its child reads it. A stop node that is not on the way up lets the walk run
    // to the root.
    if (node != stopNode)
        PoseLocalToWorldPath(skeleton, local, global, parent, stopNode);
    global.m_X[node] = Compose(global.m_X[parent], local.m_X[node]);
}

void PoseWorldToLocalPath(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                          int32_t stopNode)
{
    for (;;)
    {
        const int32_t parent = ParentOf(skeleton, node);
        if (parent < 0)
        {
            local.m_X[node] = global.m_X[node];
            return;
        }
        // Needs only two globals, so the walk can go upward without recursion. Each global is read
        // before its own slot is written, so both arguments may be the same pose.
        local.m_X[node] = InverseCompose(global.m_X[parent], global.m_X[node]);
        if (node == stopNode)
            return;
        node = parent;
    }
}

// Touches q alone and leaves translation and scale as they were. Scale signs are ignored here,
// unlike in NodeWorldRotation.
void PoseRotationLocalToWorldPath(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                  int32_t node, int32_t stopNode)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent < 0)
    {
        global.m_X[node].q = local.m_X[node].q;
        return;
    }
    if (node != stopNode)
        PoseRotationLocalToWorldPath(skeleton, local, global, parent, stopNode);
    global.m_X[node].q = QuatNormalize(QuatMul(global.m_X[parent].q, local.m_X[node].q));
}

void PoseRotationWorldToLocalPath(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                  int32_t node, int32_t stopNode)
{
    for (;;)
    {
        const int32_t parent = ParentOf(skeleton, node);
        if (parent < 0)
        {
            local.m_X[node].q = global.m_X[node].q;
            return;
        }
        // The conjugate stands in for the inverse, which is right for unit quaternions;
        // normalizing keeps rounding from building up.
        local.m_X[node].q = QuatNormalize(QuatMul(QuatConj(global.m_X[parent].q), global.m_X[node].q));
        if (node == stopNode)
            return;
        node = parent;
    }
}

float4 NodeWorldRotation(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    float4 acc = local.m_X[node].q;
    for (int32_t p = ParentOf(skeleton, node); p >= 0; p = ParentOf(skeleton, p))
    {
        // The node's own scale plays no part, just those of its ancestors. A zero scale counts as
        // positive.
        const float3& s = local.m_X[p].s;
        const float gx = s.x < 0.0f ? -1.0f : 1.0f;
        const float gy = s.y < 0.0f ? -1.0f : 1.0f;
        const float gz = s.z < 0.0f ? -1.0f : 1.0f;
        // Mirroring an axis turns rotations about the other two around, so a component flips when
        // the signs of the other two axes differ. Scale (-1, 1, 1) keeps x and flips y and z;
        // three negative signs flip nothing.
        if (gy * gz < 0.0f)
            acc.x = -acc.x;
        if (gx * gz < 0.0f)
            acc.y = -acc.y;
        if (gx * gy < 0.0f)
            acc.z = -acc.z;
        acc = QuatMul(local.m_X[p].q, acc);
    }
    return acc;
}
} // namespace vintral
