/*
 * Holds a loaded controller constant and builds the bindings of its clips from it. A read gets its
 * record from ConstantForTransfer, and CheckLoadedConstant drops a constant that fails validation.
 * OnCreatedOrLoaded then links the clips and builds the bindings in the same allocator, so
 * CleanupOnMainThread can release both at once. A null m_Controller stands for never loaded,
 * rejected or cleaned up, and makes OnCreatedOrLoaded do nothing.
 */
#include "Runtime/Animation/Assets/AnimatorController.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ControllerValidation.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <utility>

using namespace vintral;

IMPLEMENT_OBJECT_CLASS_FULL(AnimatorController, RuntimeAnimatorController, "AnimatorController", "", "Animation",
                            AnimatorController::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&AnimatorController::InitializeClass, nullptr, nullptr}))

namespace
{
// Registered for this class's type, which is what makes the cast valid. A changed and a deleted
// motion reach the users as the same message.
void NotifyUsersOfMotionChange(Object* receiver, int32_t, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyDependents(kOnDidModifyAnimatorController);
}
} // namespace

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_AnimationClips(MemLabelId(kMemDynamicArray)), m_Allocator(label),
      m_StateMachineBehaviours(MemLabelId(kMemDynamicArray))
{
}

void AnimatorController::InitializeClass()
{
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidModifyMotion, &NotifyUsersOfMotionChange, nullptr);
    GetMessageHandler().SetMessageCallback(GetClassType(), kOnDidDeleteMotion, &NotifyUsersOfMotionChange, nullptr);
}

void AnimatorController::CleanupOnMainThread()
{
    // Both pointers lead into m_Allocator and are cleared before it is released; the bindings need
    // no destroy of their own. The base runs last, so users told by it find the controller already
    // empty.
    m_ClipBindings = nullptr;
    m_Controller = nullptr;
    m_TOS.clear();
    m_Allocator.ReleaseAll();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
    m_MultiThreadedStateMachine = true;
    RuntimeAnimatorController::CleanupOnMainThread();
}

void AnimatorController::OnCreatedOrLoaded(int32_t)
{
    if (m_ClipBindings != nullptr || m_Controller == nullptr)
        return;
    RebuildClipDependencies();
    // A build without memory returns null, so m_ClipBindings stays null and a later call tries
    // again.
    m_ClipBindings = CreateAnimationSetBindings(m_AnimationClips, m_Allocator);
}

const char* AnimatorController::GetStringForHash(uint32_t id) const
{
    // lower_bound gives the first id not below the wanted one, so equality must still be checked:
    // with 0x51 stored, 0x50 finds 0x51 and must give "". The returned text belongs to m_TOS and
    // lasts until the table changes.
    const auto found = m_TOS.lower_bound(id);
    return found != m_TOS.end() && found->first == id ? found->second.c_str() : "";
}

void AnimatorController::CollectAnimationClips(dynamic_array<InstanceID>& clips)
{
    clips.insert(clips.end(), m_AnimationClips.begin(), m_AnimationClips.end());
}

// Call before OnCreatedOrLoaded, which skips a controller that already has bindings. A rejected
// constant leaves size and names set.
void AnimatorController::SetControllerConstant(ControllerConstant* constant, uint32_t size, TableOfStrings names)
{
    m_Controller = constant;
    m_ControllerSize = size;
    m_TOS = std::move(names);
    CheckLoadedConstant();
}

ControllerConstant& AnimatorController::ConstantForTransfer(uint64_t storedBytesLeft)
{
    if (m_Controller == nullptr)
    {
        // m_ControllerSize must have been read by now, as it sets the size of the block.
        m_Allocator.ReserveStored(m_ControllerSize, storedBytesLeft);
        m_Controller = NewBlobRecord<ControllerConstant>(m_Allocator);
    }
    return *m_Controller;
}

void AnimatorController::CheckLoadedConstant()
{
    const char* reason = nullptr;
    // The null test comes first because the validation takes a reference; reason is used only
    // after a failed check.
    if (m_Controller == nullptr || ValidateControllerConstant(*m_Controller, &reason))
        return;
    ErrorStringObject(
        FormatString("AnimatorController '%s' is corrupt and is not used: %s.", GetName(), reason).c_str(),
        GetInstanceID());
    // The memory stays in the allocator until the next release.
    m_Controller = nullptr;
}
