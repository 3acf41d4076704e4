// The Animator's stored form (class "Animator", version 3), its class registration and the
// class's start-up and clean-up.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Animation/Animator/HumanTraitNames.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
constexpr uint32_t kNotEditableMeta = 0x800000;
} // namespace

// One layout serves each transfer kind it is instantiated with, so the order, names and types of
// these calls are the stored form. Changing one of them changes what existing data must match.
template <typename TransferFunction> void TransferAnimatorLayout(Animator& animator, TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.TransferObjectReference("m_Avatar", "PPtr<Avatar>", animator.m_Avatar);
    transfer.TransferObjectReference("m_Controller", "PPtr<RuntimeAnimatorController>", animator.m_Controller);
    transfer.Transfer("m_CullingMode", animator.m_CullingMode);
    transfer.Transfer("m_UpdateMode", animator.m_UpdateMode);
    transfer.Transfer("m_ApplyRootMotion", animator.m_ApplyRootMotion, kNotEditableMeta);
    transfer.Transfer("m_LinearVelocityBlending", animator.m_LinearVelocityBlending, kNotEditableMeta);
    // Pads after the two flags above, so that the next group of flags starts aligned. Reading and
    // writing both pass here and must pad at the same places.
    transfer.Align();
    transfer.Transfer("m_HasTransformHierarchy", animator.m_HasTransformHierarchy, kNotEditableMeta);
    transfer.Transfer("m_AllowConstantClipSamplingOptimization", animator.m_AllowConstantClipSamplingOptimization,
                      kNotEditableMeta);
    transfer.Transfer("m_KeepAnimatorControllerStateOnDisable", animator.m_KeepAnimatorControllerStateOnDisable,
                      kNotEditableMeta);
    transfer.Align();
    // Files before version 3 chose the physics update with a bool.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        bool animatePhysics = false;
        // The version test comes first, so version 3 data is never searched for the old name. This
        // runs after m_UpdateMode was transferred and therefore wins: version 2 data with the bool
        // true ends as kAnimatorUpdateAnimatePhysics. If the bool is not found, m_UpdateMode stays
        // as it is.
        if (transfer.StoredVersionAtMost(2) && transfer.Transfer("m_AnimatePhysics", animatePhysics))
            animator.m_UpdateMode = animatePhysics ? kAnimatorUpdateAnimatePhysics : kAnimatorUpdateNormal;
    }
}

void Animator::Reset()
{
    Behaviour::Reset();
    // CollectJobs drops an invisible Animator from the first half only under kCullCompletely, and
    // then only while forceEvaluate is 0.
    m_CullingMode = kAlwaysAnimate;
    m_UpdateMode = kAnimatorUpdateNormal;
    // While this is off, ApplyRootMotion writes the root's animated values to the transform; when
    // on, it writes only the scale there.
    m_ApplyRootMotion = false;
    // WritePose branches on this: true writes the bound transforms, false takes the
    // WriteExposedPose path.
    m_HasTransformHierarchy = true;
    m_KeepAnimatorControllerStateOnDisable = false;
}

namespace
{
// Only the address of this table is handed over, so it needs static lifetime. The lambdas capture
// nothing, which lets them convert to plain function pointers.
const AnimationOutputTargetCalls kOutputTargetCalls = {
    [](Animator& target, AnimationPlayableOutput& output) { target.AddOutput(output); },
    [](Animator& target, AnimationPlayableOutput& output) { target.RemoveOutput(output); },
    [](Animator& target, Playable* source, int32_t port) { target.OnOutputTopologyChanged(source, port); },
    [](const Animator& target) { return target.m_UpdateMode; },
};
} // namespace

void Animator::InitializeClass()
{
    InitializeHumanTraitNames();
    SetAnimationOutputTargetCalls(&kOutputTargetCalls);
    MessageHandler& messages = GetMessageHandler();
    // An override clip changes the controller the Animator runs.
    for (const MessageIdentifier* message : {&kOnDidModifyAnimatorController, &kOnDidModifyOverrideClip})
        messages.SetMessageCallback(GetClassType(), *message, &Animator::OnControllerMessage, nullptr);
    for (const MessageIdentifier* message : {&kOnDidModifyMotion, &kOnDidDeleteMotion})
        messages.SetMessageCallback(GetClassType(), *message, &Animator::OnMotionMessage, nullptr);
    messages.SetMessageCallback(GetClassType(), kOnDidModifyAvatar, &Animator::OnAvatarMessage, nullptr);
    messages.SetMessageCallback(GetClassType(), kOnDidAddComponent, &Animator::OnComponentAdded,
                                Vorun::Component::GetClassType());
}

void Animator::CleanupClass()
{
    // Undoes InitializeClass in reverse order, withdrawing the table before the trait names go.
    SetAnimationOutputTargetCalls(nullptr);
    CleanupHumanTraitNames();
}

IMPLEMENT_OBJECT_CLASS_FULL(Animator, Behaviour, "Animator", "", "Animation", Animator::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&Animator::InitializeClass, nullptr, &Animator::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(Animator, Behaviour, TransferAnimatorLayout)

void RegisterAnimatorClass(TypeRegistry& registry) { REGISTER_CLASS(Animator); }
