/*
 * Registers the avatar asset classes and the bone structs with the runtime under the animation
 * module's assembly. The asset classes add no members, while the structs bind each managed field
 * name to a native member.
 */
#include "Managed/EngineApi/animation/AnimationModuleRigs.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine
{
TORVIC_CLASS(kAnimationModuleAssembly, Avatar, Object, "VorunEngine", "Avatar", kCoreModuleClass | kTorvicTypeSealed) {}

TORVIC_CLASS(kAnimationModuleAssembly, AvatarMask, Object, "VorunEngine", "AvatarMask",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, HumanBone, System::ValueType, "VorunEngine", "HumanBone", kCoreModuleStruct)
{
    // Both names are registered as private fields, unlike those of SkeletonBone, which pass no
    // access flag.
    Field("m_BoneName", &HumanBone::m_BoneName, kTorvicFieldPrivate);
    Field("m_HumanName", &HumanBone::m_HumanName, kTorvicFieldPrivate);
}

TORVIC_CLASS(kAnimationModuleAssembly, SkeletonBone, System::ValueType, "VorunEngine", "SkeletonBone",
             kCoreModuleStruct)
{
    Field("name", &SkeletonBone::name);
    Field("parentName", &SkeletonBone::parentName);
    Field("position", &SkeletonBone::position);
    Field("rotation", &SkeletonBone::rotation);
    Field("scale", &SkeletonBone::scale);
}
} // namespace Managed::VorunEngine
