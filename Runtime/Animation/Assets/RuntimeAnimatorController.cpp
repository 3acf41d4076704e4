/*
 * Links a controller to the motions it plays, so that it hears of their changes, and takes all its
 * links apart on cleanup.
 */
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"

#include "Runtime/Animation/Assets/Motion.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"

IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, "Animation", RuntimeAnimatorController::kClassID,
                       kClassAbstract)

void RuntimeAnimatorController::CleanupOnMainThread()
{
    NotifyDependents(kOnDidModifyAnimatorController);
    m_Clips.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::RebuildClipDependencies()
{
    dynamic_array<InstanceID> clips{MemLabelId(kMemTempAlloc)};
    CollectAnimationClips(clips);
    // The old links go first, so repeated calls do not pile up duplicates.
    m_Clips.Clear();
    m_Clips.Reserve(clips.size());
    for (InstanceID id : clips)
    {
        Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
        // An id may resolve to any kind of object; this type check is what makes the cast below
        // valid.
        if (object == nullptr || !object->GetTypeDescriptor()->IsDerivedFrom(Motion::GetClassType()))
            continue;
        static_cast<Motion*>(object)->AddDependent(m_Clips);
    }
}
