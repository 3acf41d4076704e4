/*
 * Registers, per record type, the field names found in older stored data beside the names that the
 * current Transfer methods use, such as m_Skeleton for m_AvatarSkeleton.
 */
#include "Runtime/Animation/Vintral/AnimationRenamedFields.h"

#include "Runtime/Serialize/Transfer/ConversionTable.h"

namespace vintral
{
void RegisterAnimationRenamedFields()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}
} // namespace vintral
