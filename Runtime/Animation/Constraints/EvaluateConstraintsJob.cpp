/*
 * Evaluates one job's range of constraint records into local position, rotation and scale results.
 * EvaluateRecord sums the source weights and either writes the rest values or hands normalized
 * weights to the evaluator for the record's kind. The evaluators share one path: combine the
 * sources in world space, convert into the space of the target's parent, apply offsets, blend from
 * the rest value by the record's weight, then keep the current local value on unselected axes.
 * Hierarchies are only read here; the output goes to the batch's results and written-part flags.
 */
#include "Runtime/Animation/Constraints/ConstraintJobData.h"
#include "Runtime/Animation/Constraints/ConstraintMath.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

#include <cmath>

namespace
{
Vector3f Position(const TransformAccess& access)
{
    return CalculateGlobalPosition(*access.hierarchy, static_cast<int32_t>(access.index));
}
Quaternionf Rotation(const TransformAccess& access)
{
    return CalculateGlobalRotation(*access.hierarchy, static_cast<int32_t>(access.index));
}
// Only the diagonal of the global scale matrix is used, so skew from rotated, unevenly scaled
// ancestors is dropped.
Vector3f Scale(const TransformAccess& access)
{
    const Matrix3x3f m = CalculateGlobalScaleMatrix(*access.hierarchy, static_cast<int32_t>(access.index));
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}
const TransformTRS& Local(const TransformAccess& access) { return access.hierarchy->trs[access.index]; }
// Slot 0 is the hierarchy's root, for which world and local values coincide, so callers skip the
// conversion.
bool HasParent(const TransformAccess& access) { return access.index != 0; }
int32_t ParentOf(const TransformAccess& access) { return access.hierarchy->parentIndex[access.index]; }

// Weight 0 gives rest and 1 gives value; a weight outside that range extrapolates.
Vector3f TowardsRest(const Vector3f& rest, const Vector3f& value, float weight)
{
    return rest + (value - rest) * weight;
}

// Bits 0, 1 and 2 select x, y and z: axes = 3 takes x and y from value and leaves z at current.
Vector3f SelectAxes(int32_t axes, const Vector3f& value, const Vector3f& current)
{
    return Vector3f((axes & 1) != 0 ? value.x : current.x, (axes & 2) != 0 ? value.y : current.y,
                    (axes & 4) != 0 ? value.z : current.z);
}

// Per axis the new rotation's angle or the target's current one, rebuilt as a rotation.
Quaternionf MaskedEulerStep(const Quaternionf& q, int32_t axes, const TransformAccess& target)
{
    const Vector3f e = QuaternionToEuler(q, kOrderZXY);
    // The two factors turn radians into degrees and back, so current stays in the unit of e apart
    // from rounding.
    const Vector3f current =
        QuaternionToEuler(Local(target).localRotation, kOrderZXY) * 57.29578f * kConstraintDegreesToRadians;
    return ConstraintEulerToQuaternion(SelectAxes(axes, e, current));
}

Vector4f ToVector4(const Vector3f& v) { return Vector4f(v.x, v.y, v.z, 0.0f); }
Vector3f ToVector3(const Vector4f& v) { return Vector3f(v.x, v.y, v.z); }

// Zero maps to 0, and so does NaN, since both comparisons fail.
float Sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

void EvaluatePosition(const ConstraintJobData& d, const float* w, ConstraintResult& result)
{
    Vector3f x(0.0f, 0.0f, 0.0f);
    // The weights need not sum to 1 here: a single source at (4, -2, 6) with w = 0.5 contributes
    // (2, -1, 3), half way from the world origin.
    for (size_t k = 0; k < d.sources.size(); ++k)
        x = x + Position(d.sources[k]) * w[k];
    if (HasParent(d.target))
        x = InverseTransformPointThrough(*d.target.hierarchy, ParentOf(d.target), x);
    // Added after the conversion, so the offset is measured along the parent's axes.
    x = x + d.offset.translation;
    const Vector3f v = TowardsRest(d.rest.translation, x, d.weight);
    result.position = ToVector4(SelectAxes(d.translationAxes, v, Local(d.target).localPosition));
}

void EvaluateRotation(const ConstraintJobData& d, const float* w, ConstraintResult& result)
{
    // Needs at least one source, which EvaluateRecord ensures. w[0] is never read: later sources
    // are blended in one by one, so a lone source counts fully and the order of sources affects
    // the result.
    Quaternionf q = Rotation(d.sources[0]);
    for (size_t k = 1; k < d.sources.size(); ++k)
        q = ConstraintNlerp(q, Rotation(d.sources[k]), w[k]);
    q = GuardedNormalize(q);
    if (HasParent(d.target))
        q = WorldToLocalRotation(*d.target.hierarchy, ParentOf(d.target), q);
    // Multiplied on the right, so the offset turns about the axes of the combined rotation.
    q = q * ConstraintEulerDegreesToQuaternion(d.offset.rotation);
    q = ConstraintNlerp(ConstraintEulerDegreesToQuaternion(d.rest.rotation), q, d.weight);
    result.rotation = MaskedEulerStep(q, d.rotationAxes, d.target);
}

void EvaluateScale(const ConstraintJobData& d, float total, ConstraintResult& result)
{
    // Scales combine as a weighted geometric mean, the product of each scale raised to its share
    // of the total. Dividing by total here gives a single source of weight 0.5 the exponent 1, so
    // its scale applies in full. Signs are carried apart because ApproximatePower takes
    // magnitudes.
    float s[3] = {1.0f, 1.0f, 1.0f};
    for (size_t k = 0; k < d.sources.size(); ++k)
    {
        const Vector3f source = Scale(d.sources[k]);
        const float exponent = d.sourceWeights[k] / total;
        for (int i = 0; i < 3; ++i)
            s[i] *= Sign(source[i]) * ApproximatePower(std::fabs(source[i]), exponent);
    }
    Vector3f S(s[0], s[1], s[2]);
    if (HasParent(d.target))
        DivideByAncestorScales(*d.target.hierarchy, ParentOf(d.target), S);
    const float n = static_cast<float>(d.sources.size());
    // The offset's sign counts once per source, so an even number of sources cancels a minus. Two
    // sources of weight 1 with offset -2 give the exponent 2 / 2 = 1 and the factor +2; a zero
    // offset stays zero.
    const bool even = d.sources.size() % 2 == 0;
    for (int i = 0; i < 3; ++i)
    {
        const float o = d.offset.scale[i];
        const float sign = even ? (o == 0.0f ? 0.0f : 1.0f) : Sign(o);
        S[i] *= sign * ApproximatePower(std::fabs(o), n / total);
        // Overflow or NaN, as from a NaN total, becomes 1 before the blend, so it can't spread
        // into the result.
        if (!std::isfinite(S[i]))
            S[i] = 1.0f;
    }
    const Vector3f v = TowardsRest(d.rest.scale, S, d.weight);
    result.scale = ToVector4(SelectAxes(d.scaleAxes, v, Local(d.target).localScale));
}

void EvaluateParent(const ConstraintJobData& d, const float* w, ConstraintResult& result)
{
    Vector3f t(0.0f, 0.0f, 0.0f);
    Quaternionf g = Quaternionf::identity;
    for (size_t k = 0; k < d.sources.size(); ++k)
    {
        const Vector3f p = Position(d.sources[k]);
        const Quaternionf q = Normalize(Rotation(d.sources[k]));
        // The translation offset turns with its source but isn't multiplied by the source's scale.
        t = t + (p + RotateVectorByQuat(q, d.sourceTranslationOffsets[k])) * w[k];
        const Quaternionf offset = q * GuardedNormalize(ConstraintEulerDegreesToQuaternion(d.sourceRotationOffsets[k]));
        // The first source replaces the identity seed; blending with it would pull the result
        // towards no rotation.
        g = k == 0 ? offset : ConstraintNlerp(g, offset, w[k]);
    }
    g = GuardedNormalize(g);
    if (HasParent(d.target))
    {
        t = InverseTransformPointThrough(*d.target.hierarchy, ParentOf(d.target), t);
        g = WorldToLocalRotation(*d.target.hierarchy, ParentOf(d.target), g);
    }
    t = TowardsRest(d.rest.translation, t, d.weight);
    result.position = ToVector4(SelectAxes(d.translationAxes, t, Local(d.target).localPosition));
    const Quaternionf q = ConstraintNlerp(ConstraintEulerDegreesToQuaternion(d.rest.rotation), g, d.weight);
    result.rotation = MaskedEulerStep(q, d.rotationAxes, d.target);
}

// Returns a unit vector or zero. Zero, from WorldUpOff or an object at the target's position,
// tells EvaluateAim to leave out the twist. Without an object, the origin or the identity stands
// in; modes not listed keep +y.
Vector3f WorldUp(const ConstraintJobData& d, const Vector3f& targetPosition)
{
    const bool hasObject = d.worldUpObject.hierarchy != nullptr;
    Vector3f up(0.0f, 1.0f, 0.0f);
    switch (d.worldUpMode)
    {
    case WorldUpTowardObject:
        up = (hasObject ? Position(d.worldUpObject) : Vector3f(0.0f, 0.0f, 0.0f)) - targetPosition;
        break;
    case WorldUpObjectRotation:
        up = RotateVectorByQuat(hasObject ? Rotation(d.worldUpObject) : Quaternionf::identity,
                                ToVector3(d.worldUpVector));
        break;
    case WorldUpFixedVector: up = ToVector3(d.worldUpVector); break;
    case WorldUpOff: up = Vector3f(0.0f, 0.0f, 0.0f); break;
    default: break;
    }
    return GuardedNormalize(up);
}

void EvaluateAim(const ConstraintJobData& d, const float* w, ConstraintResult& result)
{
    Vector3f t(0.0f, 0.0f, 0.0f);
    for (size_t k = 0; k < d.sources.size(); ++k)
        t = t + Position(d.sources[k]) * w[k];
    const Vector3f p = Position(d.target);
    // Zero when the weighted point coincides with the target; aimRotation is then the identity.
    const Vector3f direction = GuardedNormalize(t - p);
    const Vector3f aim = GuardedNormalize(ToVector3(d.aimVector));
    const Vector3f up = GuardedNormalize(ToVector3(d.upVector));
    const Vector3f worldUp = WorldUp(d, p);
    const Quaternionf aimRotation = FromToRotation(aim, direction);
    const Vector3f rotatedUp = Normalize(RotateVectorByQuat(aimRotation, up));
    // Cross(Cross(u, d), d) is minus the part of u perpendicular to d. Both ups are negated alike,
    // so the turn between them is unchanged, and it lies about direction, which keeps the aim.
    const Vector3f wantedUp = GuardedNormalize(Cross(GuardedNormalize(Cross(worldUp, direction)), direction));
    const Vector3f actualUp = GuardedNormalize(Cross(GuardedNormalize(Cross(rotatedUp, direction)), direction));
    Quaternionf upRotation =
        Dot(wantedUp, wantedUp) > 1e-12f ? FromToRotation(actualUp, wantedUp) : Quaternionf::identity;
    // For a half turn FromToRotation picks some axis perpendicular to actualUp, which could swing
    // the aim away. Turning about direction flips the up and leaves the aim in place.
    if (std::fabs(upRotation.w) <= 1e-6f)
        upRotation = Quaternionf(direction.x, direction.y, direction.z, upRotation.w);
    Quaternionf q = GuardedNormalize(upRotation * aimRotation);
    if (HasParent(d.target))
        q = WorldToLocalRotation(*d.target.hierarchy, ParentOf(d.target), q);
    q = GuardedNormalize(q * ConstraintEulerDegreesToQuaternion(d.offset.rotation));
    q = ConstraintNlerp(ConstraintEulerDegreesToQuaternion(d.rest.rotation), q, d.weight);
    result.rotation = MaskedEulerStep(q, d.rotationAxes, d.target);
}

void EvaluateRecord(const ConstraintJobData& d, ConstraintResult& result, int32_t& written)
{
    float total = 0.0f;
    for (float weight : d.sourceWeights)
        total += weight;
    // Rest values written here are neither blended by the record's weight nor masked by its axes.
    // Weights that cancel, such as 1 and -1, end here too.
    if (d.sources.empty() || total == 0.0f)
    {
        switch (d.kind)
        {
        case kPositionConstraintKind:
            result.position = ToVector4(d.rest.translation);
            written = kConstraintWrotePosition;
            break;
        case kRotationConstraintKind:
        case kAimConstraintKind:
            result.rotation = ConstraintEulerDegreesToQuaternion(d.rest.rotation);
            written = kConstraintWroteRotation;
            break;
        case kScaleConstraintKind:
            result.scale = ToVector4(d.rest.scale);
            written = kConstraintWroteScale;
            break;
        case kParentConstraintKind:
            result.position = ToVector4(d.rest.translation);
            result.rotation = ConstraintEulerDegreesToQuaternion(d.rest.rotation);
            written = kConstraintWrotePosition | kConstraintWroteRotation;
            break;
        default: break;
        }
        return;
    }
    dynamic_array<float> normalized(kMemTempJobAlloc);
    normalized.resize_initialized(d.sources.size(), 0.0f);
    // A lone weight stays as given, so 0.5 means half effect. Several are divided by their sum: 1
    // and 3 become 0.25 and 0.75. With a NaN total they stay 0.
    if (d.sources.size() == 1)
        normalized[0] = d.sourceWeights[0];
    else if (!std::isnan(total))
        for (size_t k = 0; k < d.sources.size(); ++k)
            normalized[k] = d.sourceWeights[k] / total;
    switch (d.kind)
    {
    case kPositionConstraintKind:
        EvaluatePosition(d, normalized.data(), result);
        written = kConstraintWrotePosition;
        break;
    case kRotationConstraintKind:
        EvaluateRotation(d, normalized.data(), result);
        written = kConstraintWroteRotation;
        break;
    case kScaleConstraintKind:
        // Takes the raw total because the scale exponents are normalized inside.
        EvaluateScale(d, total, result);
        written = kConstraintWroteScale;
        break;
    case kParentConstraintKind:
        EvaluateParent(d, normalized.data(), result);
        written = kConstraintWrotePosition | kConstraintWroteRotation;
        break;
    case kAimConstraintKind:
        EvaluateAim(d, normalized.data(), result);
        written = kConstraintWroteRotation;
        break;
    default: break;
    }
}
} // namespace

void EvaluateConstraintsJob(ConstraintJobBatch* batch, uint32_t jobIndex)
{
    // Index i addresses the record, its result and its flags alike, so all three arrays must
    // already cover the range.
    const JobRange& range = batch->ranges[jobIndex];
    for (size_t i = range.startIndex; i < range.startIndex + range.itemCount; ++i)
        EvaluateRecord(batch->records[i], batch->results[i], batch->writtenParts[i]);
}
