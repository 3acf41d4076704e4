/*
 * Runs single constraint records through EvaluateConstraintsJob and checks the values and the
 * written-part flags. Each test builds small transform hierarchies, fills a record with Record and
 * AddSource, and passes it to Evaluate, which wraps it in a batch of one. The last test calls the
 * math helpers directly.
 */
#include "Runtime/Animation/Constraints/ConstraintJobData.h"
#include "Runtime/Animation/Constraints/ConstraintMath.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// A root at slot 0 and a chain of children below it, all identity until set.
struct Hierarchy
{
    // Owned, and released in the destructor. Accesses from At carry this raw pointer, so a
    // Hierarchy must outlive every evaluation that uses them.
    TransformHierarchy* h;
    explicit Hierarchy(uint32_t count)
    {
        h = TransformHierarchy::Create(count, kMemTempAlloc);
        for (uint32_t i = 0; i < count; ++i)
        {
            h->trs[i].localPosition = Vector3f(0, 0, 0);
            h->trs[i].localRotation = Quaternionf::identity;
            h->trs[i].localScale = Vector3f(1, 1, 1);
            // Slot 0 gets -1, the value that ends a walk up the ancestors; slot 2 gets 1.
            h->parentIndex[i] = static_cast<int32_t>(i) - 1;
        }
    }
    ~Hierarchy() { TransformHierarchy::Destroy(h); }
    TransformAccess At(uint32_t index) const { return TransformAccess{h, index}; }
    TransformTRS& operator[](uint32_t index) { return h->trs[index]; }
};

ConstraintJobData Record(ConstraintKind kind, const TransformAccess& target)
{
    ConstraintJobData d;
    d.kind = kind;
    d.weight = 1.0f;
    // 7 sets the x, y and z bits, so no axis keeps its current local value unless a test narrows
    // the mask.
    d.translationAxes = d.rotationAxes = d.scaleAxes = 7;
    d.target = target;
    return d;
}

void AddSource(ConstraintJobData& d, const TransformAccess& source, float weight)
{
    // The four arrays run in parallel: the job indexes weights and offsets by the source's
    // position, so they have to grow together.
    d.sources.push_back(source);
    d.sourceWeights.push_back(weight);
    d.sourceTranslationOffsets.push_back(Vector3f(0, 0, 0));
    d.sourceRotationOffsets.push_back(Vector3f(0, 0, 0));
}

struct Evaluated
{
    ConstraintResult result;
    int32_t written;
};

Evaluated Evaluate(const ConstraintJobData& d)
{
    ConstraintJobBatch batch;
    batch.records.push_back(d);
    // The job writes by index and doesn't grow these arrays, so both are sized first. Starting the
    // flags at 0 lets a kind that writes nothing be recognized.
    batch.results.resize_initialized(1, ConstraintResult());
    batch.writtenParts.resize_initialized(1, 0);
    // One record split for one job: job index 0 then covers it.
    batch.rangeCount = SplitIntoJobRanges(batch.ranges, 1, 1);
    EvaluateConstraintsJob(&batch, 0);
    return {batch.results[0], batch.writtenParts[0]};
}

void ExpectNear3(const Vector4f& a, const Vector3f& b, float tolerance, const char* what = "")
{
    // The fourth component isn't compared; the job only uses it as padding.
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, const char* what = "")
{
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, 1e-5f) << what;
}

// The axis must have unit length, or the result isn't a unit quaternion.
Quaternionf AxisAngle(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
} // namespace

TEST(EvaluateConstraintsJob, WithoutSourcesOrWeightTheRestValuesAreWritten)
{
    Hierarchy target(1);
    Hierarchy source(1);
    struct Case
    {
        ConstraintKind kind;
        int32_t written;
    };
    // The flags are bits: 1 for position, 2 for rotation, 4 for scale, and 3 for the parent kind,
    // which writes the first two.
    const Case cases[] = {{kPositionConstraintKind, 1}, {kRotationConstraintKind, 2}, {kAimConstraintKind, 2},
                          {kScaleConstraintKind, 4},    {kParentConstraintKind, 3},   {kUnusedConstraintKind, 0}};
    // Covers both ways into the rest branch: no sources at all, and a source whose weight makes
    // the total zero.
    for (bool withZeroWeight : {false, true})
        for (const Case& c : cases)
        {
            ConstraintJobData d = Record(c.kind, target.At(0));
            // Partial weight and empty axis masks would change the outcome if the rest branch
            // applied them; full rest values are expected all the same.
            d.weight = 0.25f;
            d.translationAxes = d.rotationAxes = d.scaleAxes = 0;
            d.rest.translation = Vector3f(1, 2, 3);
            d.rest.rotation = Vector3f(0, 90, 0);
            d.rest.scale = Vector3f(2, 2, 2);
            if (withZeroWeight)
                AddSource(d, source.At(0), 0.0f);
            const Evaluated e = Evaluate(d);
            EXPECT_EQ(e.written, c.written) << c.kind;
            // Tolerance 0, because the rest values are copied without arithmetic.
            if ((c.written & 1) != 0)
                ExpectNear3(e.result.position, Vector3f(1, 2, 3), 0.0f);
            if ((c.written & 2) != 0)
                ExpectSameRotation(e.result.rotation, AxisAngle(Vector3f(0, 1, 0), kPi / 2));
            if ((c.written & 4) != 0)
                ExpectNear3(e.result.scale, Vector3f(2, 2, 2), 0.0f);
        }
}

TEST(EvaluateConstraintsJob, OneHalfWeightedSourceMovesHalfWayButScalesFully)
{
    Hierarchy target(1);
    Hierarchy source(1);
    source[0].localPosition = Vector3f(4, -2, 6);
    source[0].localScale = Vector3f(3, 3, 3);
    ConstraintJobData position = Record(kPositionConstraintKind, target.At(0));
    AddSource(position, source.At(0), 0.5f);
    // A lone weight isn't normalized, so 0.5 * (4, -2, 6) gives (2, -1, 3).
    ExpectNear3(Evaluate(position).result.position, Vector3f(2, -1, 3), 1e-6f);

    ConstraintJobData scale = Record(kScaleConstraintKind, target.At(0));
    AddSource(scale, source.At(0), 0.5f);
    // The exponent is 0.5 / 0.5 = 1, so the scale stays 3. The polynomials return about 3.018,
    // hence the wide tolerance.
    ExpectNear3(Evaluate(scale).result.scale, Vector3f(3, 3, 3), 2e-2f);
}

TEST(EvaluateConstraintsJob, ARotationWithOneSourceIgnoresItsWeight)
{
    Hierarchy target(1);
    Hierarchy source(1);
    source[0].localRotation = AxisAngle(Vector3f(0, 0, 1), 0.8f);
    ConstraintJobData d = Record(kRotationConstraintKind, target.At(0));
    // The weight 0.3 has no effect because the rotation blend starts from the first source and
    // reads weights from the second on.
    AddSource(d, source.At(0), 0.3f);
    ExpectSameRotation(Evaluate(d).result.rotation, source[0].localRotation);
}

TEST(EvaluateConstraintsJob, TwoSourcesAndANegativeOffsetScaleDoubles)
{
    Hierarchy target(1);
    Hierarchy a(1);
    Hierarchy b(1);
    ConstraintJobData d = Record(kScaleConstraintKind, target.At(0));
    d.offset.scale = Vector3f(-2, 1, 1);
    AddSource(d, a.At(0), 1.0f);
    AddSource(d, b.At(0), 1.0f);
    // The offset's exponent is 2 sources / total 2 = 1, and the even count drops the minus, so x
    // becomes +2.
    ExpectNear3(Evaluate(d).result.scale, Vector3f(2, 1, 1), 1e-6f);
}

TEST(EvaluateConstraintsJob, TargetsUnderAParentGetLocalValues)
{
    Hierarchy target(2);
    target[0].localPosition = Vector3f(1, 0, 0);
    target[0].localScale = Vector3f(2, 2, 2);
    Hierarchy source(1);
    source[0].localPosition = Vector3f(5, 4, 0);
    ConstraintJobData d = Record(kPositionConstraintKind, target.At(1));
    d.translationAxes = 3; // z keeps the current local value
    target[1].localPosition = Vector3f(0, 0, 7);
    AddSource(d, source.At(0), 1.0f);
    // In the parent's space (5, 4, 0) becomes ((5 - 1) / 2, 4 / 2, 0) = (2, 2, 0); the mask then
    // keeps the target's own z of 7.
    ExpectNear3(Evaluate(d).result.position, Vector3f(2, 2, 7), 1e-6f);
}

TEST(EvaluateConstraintsJob, AimTurnsTheAimVectorToTheSources)
{
    Hierarchy target(1);
    Hierarchy source(1);
    source[0].localPosition = Vector3f(0, 0, 5);
    ConstraintJobData d = Record(kAimConstraintKind, target.At(0));
    d.aimVector = Vector4f(1, 0, 0, 0);
    d.upVector = Vector4f(0, 1, 0, 0);
    AddSource(d, source.At(0), 1.0f);
    // Both modes are expected to keep +y up, so the turn from +x to +z must add no roll.
    for (int32_t mode : {0, 7})
    {
        d.worldUpMode = mode;
        const Quaternionf q = Evaluate(d).result.rotation;
        const Vector3f aimed = RotateVectorByQuat(q, Vector3f(1, 0, 0));
        EXPECT_NEAR(aimed.z, 1.0f, 1e-5f) << mode;
        const Vector3f up = RotateVectorByQuat(q, Vector3f(0, 1, 0));
        EXPECT_NEAR(up.y, 1.0f, 1e-5f) << mode;
    }
    // A source at the target's own position gives the identity world rotation.
    source[0].localPosition = Vector3f(0, 0, 0);
    // The direction is zero here, so the aim turn and the up twist both fall back to the identity.
    d.worldUpMode = WorldUpAxisY;
    ExpectSameRotation(Evaluate(d).result.rotation, Quaternionf::identity);
}

TEST(EvaluateConstraintsJob, ParentPairsEverySourceWithItsOffsets)
{
    Hierarchy target(1);
    Hierarchy a(1);
    Hierarchy b(1);
    a[0].localPosition = Vector3f(2, 0, 0);
    a[0].localRotation = AxisAngle(Vector3f(0, 0, 1), kPi / 2);
    b[0].localPosition = Vector3f(0, 2, 0);
    ConstraintJobData d = Record(kParentConstraintKind, target.At(0));
    AddSource(d, a.At(0), 1.0f);
    AddSource(d, b.At(0), 1.0f);
    d.sourceTranslationOffsets[0] = Vector3f(1, 0, 0); // turned by a's rotation to (0, 1, 0)
    d.sourceRotationOffsets[1] = Vector3f(0, 0, 90);
    const Evaluated e = Evaluate(d);
    EXPECT_EQ(e.written, 3);
    // a contributes (2, 0, 0) + (0, 1, 0) = (2, 1, 0) and b (0, 2, 0); at half weight each, the
    // sum is (1, 1.5, 0).
    ExpectNear3(e.result.position, Vector3f(1, 1.5f, 0), 1e-5f);
    // a is already turned by 90 degrees and b gets there through its offset, so the blend is
    // between equal rotations.
    ExpectSameRotation(e.result.rotation, AxisAngle(Vector3f(0, 0, 1), kPi / 2));
}

TEST(ConstraintMath, FromToRotationAndPowers)
{
    ExpectSameRotation(FromToRotation(Vector3f(1, 0, 0), Vector3f(2, 0, 0)), Quaternionf::identity);
    // Exactly opposite vectors along x reach the fallback axis, giving a half turn with w = 0.
    const Quaternionf half = FromToRotation(Vector3f(1, 0, 0), Vector3f(-1, 0, 0));
    EXPECT_NEAR(half.w, 0.0f, 1e-6f);
    EXPECT_NEAR(RotateVectorByQuat(half, Vector3f(1, 0, 0)).x, -1.0f, 1e-6f);
    const Quaternionf quarter = FromToRotation(Vector3f(1, 0, 0), Vector3f(0, 3, 0));
    EXPECT_NEAR(RotateVectorByQuat(quarter, Vector3f(1, 0, 0)).y, 1.0f, 1e-6f);
    // Exact for 2: the mantissa fraction is 0, so both polynomials contribute nothing beyond the
    // power of two.
    EXPECT_FLOAT_EQ(ApproximatePower(2.0f, 1.0f), 2.0f);
    EXPECT_NEAR(ApproximatePower(3.0f, 0.5f), std::sqrt(3.0f), 2e-2f);
    // y = 300 is capped to 2^200, which still exceeds the float range.
    EXPECT_TRUE(std::isinf(ApproximatePower(2.0f, 300.0f)));
    // Checks the half-angle formula against the general conversion with the same rotation order.
    ExpectSameRotation(ConstraintEulerDegreesToQuaternion(Vector3f(30, 40, 50)),
                       EulerToQuaternion(Vector3f(30, 40, 50) * kConstraintDegreesToRadians, kOrderZXY));
}
