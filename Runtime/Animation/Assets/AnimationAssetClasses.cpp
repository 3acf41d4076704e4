/*
 * Registers the animation asset classes with the registry it is given. The two bases, Motion and
 * RuntimeAnimatorController, go in first, ahead of the clip and the controllers that build on
 * them.
 */
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Animation/Assets/Avatar.h"
#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

void RegisterAnimationAssetClasses(TypeRegistry& registry)
{
    REGISTER_CLASS(Motion);
    REGISTER_CLASS(RuntimeAnimatorController);
    REGISTER_CLASS(AnimationClip);
    REGISTER_CLASS(Avatar);
    REGISTER_CLASS(AnimatorController);
    REGISTER_CLASS(AnimatorOverrideController);
}
