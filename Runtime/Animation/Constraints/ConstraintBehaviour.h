#pragma once
// The base of the five constraint components: a behaviour that drives its own transform from a
// weighted list of other transforms. The evaluation reads a constraint only through these
// operations and the fields of its kind. No player class registers one of these with the type
// registry, so the player's constraint manager finds none; tests register them.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

struct ConstraintSource
{
    // A transform, by instance id.
    InstanceID sourceTransform = kInstanceIDNone;
    // Not clamped.
    float weight = 1.0f;
};

class ConstraintBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(ConstraintBehaviour)
  public:
    explicit ConstraintBehaviour(MemLabelId label) : Behaviour(label), m_ManagerNode(this) {}

    virtual float GetWeight() const { return m_Weight; }
    virtual bool IsConstraintActive() const { return m_Active; }
    virtual bool UsesOffsetsAndAxes() const { return m_UsesOffsetsAndAxes; }
    virtual const dynamic_array<ConstraintSource>& GetSources() const { return m_Sources; }
    // 0 normal; 2 full weight; 3 offsets without rest values; other non-zero values: neither.
    virtual int32_t GetEvaluationMode() const { return m_EvaluationMode; }
    // Bits 0-2 of the kind's axis mask.
    int32_t GetAxisMask() const { return m_AxisMask & 7; }

    void AddToManager() override;
    void RemoveFromManager() override;

    // The fields the evaluation reads, set by the owner of the component.
    float m_Weight = 1.0f;
    bool m_Active = true;
    bool m_UsesOffsetsAndAxes = true;
    int32_t m_EvaluationMode = 0;
    int32_t m_AxisMask = 7;
    dynamic_array<ConstraintSource> m_Sources{kMemAnimation};

  private:
    BehaviourListNode m_ManagerNode;
};

// Translation, rotation and scale constraints: a rest and an offset value of their kind.
class PositionConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(PositionConstraint)
  public:
    explicit PositionConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    Vector3f m_RestTranslation{0.0f, 0.0f, 0.0f};
    Vector3f m_TranslationOffset{0.0f, 0.0f, 0.0f};
};

// Euler degrees.
class RotationConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(RotationConstraint)
  public:
    explicit RotationConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    Vector3f m_RestRotation{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationOffset{0.0f, 0.0f, 0.0f};
};

class ScaleConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(ScaleConstraint)
  public:
    explicit ScaleConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    Vector3f m_ScaleAtRest{1.0f, 1.0f, 1.0f};
    Vector3f m_ScaleOffset{1.0f, 1.0f, 1.0f};
};

// Per-source offsets; the axis word holds the translation axes in bits 0-2 and the rotation axes
// in bits 3-5.
class ParentConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(ParentConstraint)
  public:
    explicit ParentConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    Vector3f m_TranslationAtRest{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationAtRest{0.0f, 0.0f, 0.0f};
    dynamic_array<Vector3f> m_TranslationOffsets{kMemAnimation};
    dynamic_array<Vector3f> m_RotationOffsets{kMemAnimation};
    int32_t m_AffectAxes = 63;
};

class AimConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(AimConstraint)
  public:
    explicit AimConstraint(MemLabelId label) : ConstraintBehaviour(label) {}
    Vector3f m_RestRotation{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationOffset{0.0f, 0.0f, 0.0f};
    Vector3f m_AimVector{0.0f, 0.0f, 1.0f};
    Vector3f m_UpVector{0.0f, 1.0f, 0.0f};
    Vector3f m_WorldUpVector{0.0f, 1.0f, 0.0f};
    InstanceID m_WorldUpObject = kInstanceIDNone;
    int32_t m_WorldUpType = 0;
};
