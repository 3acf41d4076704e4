// The Animator's own root motion: the frame's motion handed to the components of its game object
// ("OnAnimatorMoveBuiltin", which a rigid body carries out), else applied to its transform; without
// root motion a humanoid's body carries it in the pose.
// Main thread, between the two halves of the update; the deltas become velocities in the motion
// pass's job.
#include "Modules/Animation/RootMotionData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Vintral/AvatarEvaluationSteps.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

void Animator::ConvertMotionDeltas()
{
    vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    if (avatarData.ready == 0 || bindings.rootMotion == 0 || buffer == nullptr || buffer->motion == nullptr ||
        avatarData.input == nullptr)
        return;
    vintral::MotionOutput& motion = *buffer->motion;
    // The record spans the frame's delta. A clip evaluated alone sets its own span, but blends
    // leave the span alone: a mixer's would be an earlier frame's, a layer mixer's 0.
    const float delta = avatarData.input->m_DeltaTime;
    motion.deltaTime = delta;
    if (!m_LinearVelocityBlending)
    {
        const float scale = delta != 0.0f ? 1.0f / delta : 0.0f;
        motion.velocity = motion.velocity * scale;
        motion.angularVelocity = motion.angularVelocity * scale;
    }
    if (bindings.human == 0 || avatarData.avatarConstant == nullptr)
        return;
    // The pivot between the feet corrects the motion as velocities over the delta and in body
    // units, as the feet are; then the body moves in units of its body scale.
    if (avatarData.state != nullptr)
    {
        vintral::ApplyPivotRootMotion(*avatarData.avatarConstant, *avatarData.input, *avatarData.state,
                                      avatarData.stage, &motion);
        // Out of view the second half, whose human stage ends the first evaluation, does not run:
        // the pivot correction would never start.
        if (isVisible == 0)
            vintral::ClearFirstEvalOnDelta(*avatarData.state, delta);
    }
    motion.velocity = motion.velocity * vintral::HumanScale(*avatarData.avatarConstant);
}

void Animator::ApplyBuiltinRootMotion()
{
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (buffer == nullptr || buffer->motion == nullptr || transform == nullptr)
        return;
    const vintral::MotionOutput& motion = *buffer->motion;
    const vintral::float4 delta = motion.DeltaPosition();
    const vintral::float4 turn = motion.DeltaRotation();

    // The motion is in the Animator's own space; the record and the transform take world values.
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    RootMotionData record;
    record.deltaPosition = RotateVectorByQuat(rotation, Vector3f(delta.x, delta.y, delta.z));
    record.targetRotation = NormalizeRotationSafe(rotation * Quaternionf(turn.x, turn.y, turn.z, turn.w));
    record.gravityWeight = buffer->humanPose != nullptr ? motion.gravityWeight : 0.0f;
    MessageData data;
    data.type = &BuiltinType::RootMotionData;
    data.data = reinterpret_cast<intptr_t>(&record);
    GameObject::SendMessageAny(*gameObject, kOnAnimatorMoveBuiltin, data);

    const vintral::float4 still;
    if (record.consumed || (vintral::XYZ(motion.velocity) == still && vintral::XYZ(motion.angularVelocity) == still))
        return;
    transform->SetPositionAndRotation(position + record.deltaPosition, record.targetRotation);
}

void Animator::CarryBodyMotion()
{
    const vintral::AnimationPoseBuffer* buffer = avatarData.poseBuffer;
    if (bindings.human == 0 || bindings.rootMotion == 0 || buffer == nullptr || buffer->motion == nullptr ||
        avatarData.state == nullptr || avatarData.avatarConstant == nullptr)
        return;
    // The converted motion is at the body scale already, which the accumulation applies itself.
    vintral::MotionOutput motion = *buffer->motion;
    const float scale = vintral::HumanScale(*avatarData.avatarConstant);
    motion.velocity = scale != 0.0f ? motion.velocity * (1.0f / scale) : motion.velocity;
    vintral::AvatarRuntimeState& state = *avatarData.state;
    state.m_AvatarX = avatarData.bodyMotionX;
    vintral::AccumulateRootMotion(*avatarData.avatarConstant, motion, state);
    avatarData.bodyMotionX = state.m_AvatarX;
}
