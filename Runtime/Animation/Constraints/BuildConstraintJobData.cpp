/*
 * Copies a constraint component into a flat job record. A build function first calls FillCommon,
 * which resets the record, fills the parts shared by the kinds and reports through Common which of
 * rest, offset and axis mask the evaluation mode lets through. It then copies its own kind's
 * fields under those flags; what is held back stays at the record defaults, and a held-back mask
 * becomes 7, all three axes.
 */
#include "Runtime/Animation/Constraints/BuildConstraintJobData.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

#include <cmath>

namespace
{
struct Common
{
    int32_t mode;
    bool restApplies;
    bool offsetApplies;
    bool ownAxes;
};

// Kind, weight, target, sources and their (zero) offsets; what applies of rest, offset, axes.
Common FillCommon(ConstraintJobData& record, const ConstraintBehaviour& constraint, ConstraintKind kind)
{
    // Starts from a fresh record, so a reused one carries over no sources or values.
    record = ConstraintJobData();
    record.kind = kind;
    const int32_t mode = constraint.GetEvaluationMode();
    // Mode 2 ignores the component's weight. Elsewhere it is clamped to 0..1: 1.7 gives 1, -0.2
    // gives 0 and NaN gives 0.
    if (mode == 2)
        record.weight = 1.0f;
    else
    {
        const float weight = constraint.GetWeight();
        record.weight = std::isnan(weight) ? 0.0f : std::fmin(std::fmax(weight, 0.0f), 1.0f);
    }
    // Needs the constraint to sit on a game object that has a Transform.
    record.target = constraint.GetGameObject().QueryComponent<Transform>()->GetTransformAccess();
    for (const ConstraintSource& source : constraint.GetSources())
    {
        Transform* transform = ResolveConstraintTransform(source.sourceTransform);
        if (transform == nullptr)
            continue;
        // The four arrays grow together, so one index means the same source in all of them; an
        // unresolved source takes no slot.
        record.sources.push_back(transform->GetTransformAccess());
        record.sourceWeights.push_back(source.weight);
        record.sourceTranslationOffsets.push_back(Vector3f(0.0f, 0.0f, 0.0f));
        record.sourceRotationOffsets.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    }
    const bool uses = constraint.UsesOffsetsAndAxes();
    // Mode 0 applies rest, and offset and mask only if the component uses them. Mode 3 applies the
    // offset alone, whatever that flag says; other modes apply none.
    return {mode, mode == 0, (uses && mode == 0) || mode == 3, uses && mode == 0};
}
} // namespace

Transform* ResolveConstraintTransform(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    // The type check comes before the cast, so the id of some other kind of object also gives
    // null.
    return object != nullptr && object->Is(Transform::GetClassType()) ? static_cast<Transform*>(object) : nullptr;
}

void BuildPositionConstraintJobData(ConstraintJobData& record, const PositionConstraint& constraint)
{
    const Common c = FillCommon(record, constraint, kPositionConstraintKind);
    if (c.restApplies)
        record.rest.translation = constraint.m_RestTranslation;
    if (c.offsetApplies)
        record.offset.translation = constraint.m_TranslationOffset;
    record.translationAxes = c.ownAxes ? constraint.GetAxisMask() : 7;
}

void BuildRotationConstraintJobData(ConstraintJobData& record, const RotationConstraint& constraint)
{
    const Common c = FillCommon(record, constraint, kRotationConstraintKind);
    if (c.restApplies)
        record.rest.rotation = constraint.m_RestRotation;
    if (c.offsetApplies)
        record.offset.rotation = constraint.m_RotationOffset;
    record.rotationAxes = c.ownAxes ? constraint.GetAxisMask() : 7;
}

void BuildScaleConstraintJobData(ConstraintJobData& record, const ScaleConstraint& constraint)
{
    const Common c = FillCommon(record, constraint, kScaleConstraintKind);
    if (c.restApplies)
        record.rest.scale = constraint.m_ScaleAtRest;
    if (c.offsetApplies)
        record.offset.scale = constraint.m_ScaleOffset;
    record.scaleAxes = c.ownAxes ? constraint.GetAxisMask() : 7;
}

void BuildParentConstraintJobData(ConstraintJobData& record, const ParentConstraint& constraint)
{
    const Common c = FillCommon(record, constraint, kParentConstraintKind);
    if (c.restApplies)
    {
        record.rest.translation = constraint.m_TranslationAtRest;
        record.rest.rotation = constraint.m_RotationAtRest;
    }
    // The parent kind's offsets are per source, paired with the sources that resolved.
    size_t appended = 0;
    const dynamic_array<ConstraintSource>& sources = constraint.GetSources();
    // k walks the component's list, appended the record's. The resolve test must match the one in
    // FillCommon, or offsets shift to the wrong source. With offsets 10, 20, 30 and the second
    // source unresolved, the record gets 10 and 30. Offsets beyond a short list stay zero.
    for (size_t k = 0; k < sources.size(); ++k)
    {
        if (ResolveConstraintTransform(sources[k].sourceTransform) == nullptr)
            continue;
        if (k < constraint.m_TranslationOffsets.size())
            record.sourceTranslationOffsets[appended] = constraint.m_TranslationOffsets[k];
        if (k < constraint.m_RotationOffsets.size())
            record.sourceRotationOffsets[appended] = constraint.m_RotationOffsets[k];
        ++appended;
    }
    // One mask holds both parts: bits 0-2 for translation, bits 3-5 for rotation. A mask of 10
    // gives translation 2 (y) and rotation 1 (x).
    record.translationAxes = c.ownAxes ? (constraint.m_AffectAxes & 7) : 7;
    record.rotationAxes = c.ownAxes ? ((constraint.m_AffectAxes >> 3) & 7) : 7;
}

void BuildAimConstraintJobData(ConstraintJobData& record, const AimConstraint& constraint)
{
    const Common c = FillCommon(record, constraint, kAimConstraintKind);
    if (c.restApplies)
        record.rest.rotation = constraint.m_RestRotation;
    if (c.offsetApplies)
        record.offset.rotation = constraint.m_RotationOffset;
    record.rotationAxes = c.ownAxes ? constraint.GetAxisMask() : 7;
    const auto four = [](const Vector3f& v) { return Vector4f(v.x, v.y, v.z, 0.0f); };
    record.aimVector = four(constraint.m_AimVector);
    record.upVector = four(constraint.m_UpVector);
    record.worldUpVector = four(constraint.m_WorldUpVector);
    record.worldUpMode = constraint.m_WorldUpType;
    // An id that does not resolve leaves the record's default, which has no up object.
    if (Transform* up = ResolveConstraintTransform(constraint.m_WorldUpObject))
        record.worldUpObject = up->GetTransformAccess();
}
