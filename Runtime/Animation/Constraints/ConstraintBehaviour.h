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
    ConstraintBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_ManagerNode(this) {}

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
