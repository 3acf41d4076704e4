#pragma once
// The constraint components and their source record; the engine drives them, so they carry no
// managed logic.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

namespace Managed::VorunEngine
{
struct Transform;
}

namespace Managed::VorunEngine::Animations
{
struct ConstraintSource
{
    Transform* m_SourceTransform;
    float m_Weight;
};

struct AimConstraint : Behaviour
{
};

struct ParentConstraint : Behaviour
{
};

struct PositionConstraint : Behaviour
{
};

struct RotationConstraint : Behaviour
{
};

struct ScaleConstraint : Behaviour
{
};
} // namespace Managed::VorunEngine::Animations
