#pragma once
// The avatar assets and bone records native code fills for humanoid rigs; they carry no managed
// logic.
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

namespace Managed::VorunEngine
{
struct Avatar : Object
{
};

struct AvatarMask : Object
{
};

struct HumanBone
{
    TorvicString* m_BoneName;
    TorvicString* m_HumanName;
};

struct SkeletonBone
{
    TorvicString* name;
    TorvicString* parentName;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};
} // namespace Managed::VorunEngine
