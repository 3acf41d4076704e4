/*
 * Turns the position, rotation and scale stored per slot into world-space values, and maps points,
 * directions and rotations between a slot and the world. Local-to-world work starts at the slot
 * and follows parentIndex until -1. Points, directions and rotations going the other way must
 * start at the root, so the chain of slots is collected first and read backwards. Each level
 * applies scale, then rotation, then translation. The functions only read the hierarchy and do not
 * wait on its fence, so callers must finish pending writers first.
 */
#include "Runtime/BaseClasses/Transform/TransformMath.h"

#include "Runtime/Allocator/dynamic_array.h"

#include <cmath>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#define VORUN_TRANSFORM_MATH_SSE 1
#include <emmintrin.h>
#endif

namespace
{
constexpr float kMinInvertibleScale = 1e-9f;
// Four float roundings of a squared length of 1.
constexpr float kUnitLengthTolerance = 4.0f * std::numeric_limits<float>::epsilon();

// Slots from `index` up to the root; walked backwards for root-first order. Deep chains spill
// into temp memory.
class AncestorChain
{
  public:
    // A chain of 70 slots puts entries 0 to 63 inline and entries 64 to 69 into the spill array as
    // its elements 0 to 5.
    AncestorChain(const TransformHierarchy& hierarchy, int32_t index) : m_Spill(kMemTempAlloc)
    {
        for (int32_t slot = index; slot != -1; slot = hierarchy.parentIndex[slot])
        {
            if (m_Count < kInline)
                m_Inline[m_Count] = slot;
            else
                m_Spill.push_back(slot);
            ++m_Count;
        }
    }
    uint32_t Count() const { return m_Count; }
    // 0 is `index` itself, Count() - 1 the root.
    int32_t operator[](uint32_t i) const { return i < kInline ? m_Inline[i] : m_Spill[i - kInline]; }

  private:
    static constexpr uint32_t kInline = 64;
    int32_t m_Inline[kInline];
    dynamic_array<int32_t> m_Spill;
    uint32_t m_Count = 0;
};

// signbit also sees the sign of -0.0, so that scale counts as mirrored while +0.0 does not. The
// result is never 0, so a flat axis does not erase the component it multiplies.
float SignOf(float value) { return std::signbit(value) ? -1.0f : 1.0f; }

// Uses just the signs of the scale, so a direction keeps its length: (1, 2, 3) with scale (-2, 1,
// 5) gives (-1, 2, 3).
Vector3f NegateWhereScaleNegative(Vector3f v, const Vector3f& scale)
{
    return Vector3f(v.x * SignOf(scale.x), v.y * SignOf(scale.y), v.z * SignOf(scale.z));
}

Vector3f InverseScale(const Vector3f& scale)
{
    return Vector3f(InverseScaleSafe(scale.x), InverseScaleSafe(scale.y), InverseScaleSafe(scale.z));
}

Matrix3x3f RotationScaleOf(const TransformTRS& trs)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(trs.localRotation, m);
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) *= trs.localScale.x;
        m.Get(row, 1) *= trs.localScale.y;
        m.Get(row, 2) *= trs.localScale.z;
    }
    return m;
}

// scale^-1 * rotate^-1 * translate^-1 of one level.
Matrix4x4f LevelInverse(const TransformTRS& trs)
{
    Matrix4x4f m;
    QuaternionToMatrix(Conjugate(trs.localRotation), m);
    const Vector3f inverse = InverseScale(trs.localScale);
    // Rows are scaled here, not columns, because the inverse scale acts after the inverse
    // rotation.
    for (int col = 0; col < 3; ++col)
    {
        m.Get(0, col) *= inverse.x;
        m.Get(1, col) *= inverse.y;
        m.Get(2, col) *= inverse.z;
    }
    // Must follow the loop, since it takes -localPosition through the finished inverse rotation
    // and scale. Position (10, 0, 0) with scale 2 and no rotation gives (-5, 0, 0), which sends
    // (10, 0, 0) to the origin.
    m.SetPosition(m.MultiplyVector3(-trs.localPosition));
    return m;
}
} // namespace

// 2 gives 0.5 and 0 gives 0, so the inverse transforms collapse a flattened axis to 0.
float InverseScaleSafe(float value) { return std::fabs(value) < kMinInvertibleScale ? 0.0f : 1.0f / value; }

Quaternionf NormalizeRotationSafe(const Quaternionf& q)
{
    const float squared = SqrMagnitude(q);
    // Products of unit rotations stay unit within a few roundings; they are kept as they are,
    // which spares most writes the square root and the division.
    if (std::fabs(squared - 1.0f) <= kUnitLengthTolerance)
        return q;
    // Written as a negated greater-than so that NaN, which fails the comparison, also ends in the
    // identity. For (0, 0, 0, 2) squared is 4, and the last return multiplies by 0.5.
    if (!(squared > 1e-30f))
        return Quaternionf::identity;
    return q * (1.0f / std::sqrt(squared));
}

// Gives S * R * S for the sign matrix S. With scale (-1, 1, 1) x and w stay while y and z flip:
// turns about the mirrored axis are kept, turns about the other two reverse. Applying it twice
// with the same scale gives the input back, which WorldToLocalRotation relies on.
Quaternionf MirrorRotationByScaleSigns(const Quaternionf& q, const Vector3f& scale)
{
    const float sx = SignOf(scale.x), sy = SignOf(scale.y), sz = SignOf(scale.z);
    return Quaternionf(q.x * sy * sz, q.y * sx * sz, q.z * sx * sy, q.w);
}

#if VORUN_TRANSFORM_MATH_SSE
namespace
{
// a.yzx * b.zxy - a.zxy * b.yzx; the fourth lanes give 0.
inline __m128 Cross4(__m128 a, __m128 b)
{
    // The shuffle turns (x, y, z, w) into (y, z, x, w). The difference below comes out in z, x, y
    // order, and the last shuffle puts it right.
    const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYZX), _mm_mul_ps(aYZX, b));
    return _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1));
}

// One level up: scale, rotate (the two-cross-product form of RotateVectorByQuat), translate.
// The padding lanes of the records are zero, so lane 3 stays zero.
inline __m128 ToParentSpace(const TransformTRS& level, __m128 p)
{
    // _mm_load_ps reads four floats and needs 16-byte alignment, so the vectors in the record must
    // be aligned and padded to four lanes.
    const __m128 q = _mm_load_ps(&level.localRotation.x);
    const __m128 v = _mm_mul_ps(p, _mm_load_ps(&level.localScale.x));
    const __m128 t = Cross4(q, _mm_add_ps(v, v));
    const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 rotated = _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(w, t)), Cross4(q, t));
    return _mm_add_ps(rotated, _mm_load_ps(&level.localPosition.x));
}
} // namespace
#endif

// Starts from the slot's own position and applies only the ancestors, because a slot's own
// rotation and scale do not move its origin. Both branches compute the same formula, so a change
// to one must be made in the other.
Vector3f CalculateGlobalPosition(const TransformHierarchy& hierarchy, int32_t index)
{
#if VORUN_TRANSFORM_MATH_SSE
    __m128 p = _mm_load_ps(&hierarchy.trs[index].localPosition.x);
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
        p = ToParentSpace(hierarchy.trs[slot], p);
    alignas(16) float out[4];
    _mm_store_ps(out, p);
    return Vector3f(out[0], out[1], out[2]);
#else
    Vector3f position = hierarchy.trs[index].localPosition;
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        position = RotateVectorByQuat(level.localRotation, Scale(position, level.localScale)) + level.localPosition;
    }
    return position;
#endif
}

// The scale of a level acts before its rotation, so the result so far is mirrored by the scale
// signs first and then multiplied by the level's rotation on the left.
Quaternionf CalculateGlobalRotation(const TransformHierarchy& hierarchy, int32_t index)
{
    Quaternionf rotation = hierarchy.trs[index].localRotation;
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        rotation = level.localRotation * MirrorRotationByScaleSigns(rotation, level.localScale);
    }
    return rotation;
}

void CalculateGlobalPositionAndRotation(const TransformHierarchy& hierarchy, int32_t index, Vector3f& position,
                                        Quaternionf& rotation)
{
    position = hierarchy.trs[index].localPosition;
    rotation = hierarchy.trs[index].localRotation;
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        position = RotateVectorByQuat(level.localRotation, Scale(position, level.localScale)) + level.localPosition;
        rotation = level.localRotation * MirrorRotationByScaleSigns(rotation, level.localScale);
    }
}

Matrix4x4f CalculateLocalToWorldMatrix(const TransformHierarchy& hierarchy, int32_t index)
{
    const TransformTRS& own = hierarchy.trs[index];
    Matrix4x4f result;
    result.SetTRS(own.localPosition, own.localRotation, own.localScale);
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        Matrix4x4f levelMatrix, product;
        levelMatrix.SetTRS(level.localPosition, level.localRotation, level.localScale);
        // Needs a separate product because result is also an input. The parent stays on the left,
        // as points meet the child's level first.
        MultiplyMatrices3x4(levelMatrix, result, product);
        result = product;
    }
    return result;
}

// The inverse of a product is the product of the inverses in reverse order, so each ancestor is
// multiplied on the right. That lets this inverse walk upward without collecting the chain.
Matrix4x4f CalculateWorldToLocalMatrix(const TransformHierarchy& hierarchy, int32_t index)
{
    Matrix4x4f result = LevelInverse(hierarchy.trs[index]);
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        Matrix4x4f product;
        MultiplyMatrices3x4(result, LevelInverse(hierarchy.trs[slot]), product);
        result = product;
    }
    return result;
}

Matrix3x3f CalculateGlobalRotationScaleMatrix(const TransformHierarchy& hierarchy, int32_t index)
{
    Matrix3x3f result = RotationScaleOf(hierarchy.trs[index]);
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
        result = RotationScaleOf(hierarchy.trs[slot]) * result;
    return result;
}

Matrix3x3f CalculateGlobalScaleMatrix(const TransformHierarchy& hierarchy, int32_t index)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(CalculateGlobalRotation(hierarchy, index), rotation);
    // The transpose equals the inverse only for a pure rotation, so this depends on unit
    // quaternions in the chain.
    rotation.Transpose();
    return rotation * CalculateGlobalRotationScaleMatrix(hierarchy, index);
}

Vector3f TransformPointThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f point)
{
    for (int32_t slot = index; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        point = RotateVectorByQuat(level.localRotation, Scale(point, level.localScale)) + level.localPosition;
    }
    return point;
}

Vector3f InverseTransformPointThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f point)
{
    const AncestorChain chain(hierarchy, index);
    // The root's level is applied last on the way to world space, so it has to be undone first.
    for (uint32_t i = chain.Count(); i-- > 0;)
    {
        const TransformTRS& level = hierarchy.trs[chain[i]];
        point = Scale(RotateVectorByQuat(Conjugate(level.localRotation), point - level.localPosition),
                      InverseScale(level.localScale));
    }
    return point;
}

// The slot's own scale plays no part and the ancestors contribute only their signs, so the length
// is kept.
Vector3f TransformDirectionThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f direction)
{
    direction = RotateVectorByQuat(hierarchy.trs[index].localRotation, direction);
    for (int32_t slot = hierarchy.parentIndex[index]; slot != -1; slot = hierarchy.parentIndex[slot])
    {
        const TransformTRS& level = hierarchy.trs[slot];
        direction = RotateVectorByQuat(level.localRotation, NegateWhereScaleNegative(direction, level.localScale));
    }
    return direction;
}

Vector3f InverseTransformDirectionThrough(const TransformHierarchy& hierarchy, int32_t index, Vector3f direction)
{
    const AncestorChain chain(hierarchy, index);
    for (uint32_t i = chain.Count(); i-- > 0;)
    {
        const TransformTRS& level = hierarchy.trs[chain[i]];
        direction = RotateVectorByQuat(Conjugate(level.localRotation), direction);
        // Entry 0 is the slot itself, whose scale signs TransformDirectionThrough does not apply
        // either.
        if (i != 0)
            direction = NegateWhereScaleNegative(direction, level.localScale);
    }
    return direction;
}

Quaternionf WorldToLocalRotation(const TransformHierarchy& hierarchy, int32_t parentIndex, Quaternionf world)
{
    if (parentIndex == -1)
        return world;
    const AncestorChain chain(hierarchy, parentIndex);
    for (uint32_t i = chain.Count(); i-- > 0;)
    {
        const TransformTRS& level = hierarchy.trs[chain[i]];
        // Undoes one step of CalculateGlobalRotation: the level's rotation comes off first, then
        // the mirror, which is its own inverse.
        world = MirrorRotationByScaleSigns(Conjugate(level.localRotation) * world, level.localScale);
    }
    return world;
}
