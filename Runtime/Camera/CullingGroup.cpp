/*
 * Ties a group's lifetime to its place in the process-wide list. SetEnabled adds or removes the
 * group, and the destructor leaves the list through the same call, so a destroyed group leaves no
 * pointer behind. Dispose destroys at once unless the group's events are being sent; it then
 * unlists the group and marks it for the list's send loop to destroy. The setters store what the
 * next cull reads.
 */
#include "Runtime/Camera/CullingGroup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/CullingGroupList.h"

CullingGroup* CullingGroup::Create() { return VORUN_NEW(CullingGroup, kMemCulling)(); }

void CullingGroup::Destroy(CullingGroup* group)
{
    if (group != nullptr)
        VORUN_DELETE(group, kMemCulling);
}

void CullingGroup::QueueDestruction(CullingGroup* group)
{
    if (CullingGroupList* list = GetCullingGroupList())
        list->QueueDestruction(group);
}

void CullingGroup::Dispose(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (!group->m_SendingEvents)
    {
        Destroy(group);
        return;
    }
    group->SetEnabled(false);
    group->m_DestructionDeferred = true;
}

CullingGroup::~CullingGroup()
{
    SetEnabled(false);
    m_KeptObject.Release();
    m_Wrapper.Release();
    m_Thresholds.clear_dealloc();
    m_PreviousStates.clear_dealloc();
    m_CurrentStates.clear_dealloc();
}

void CullingGroup::SetEnabled(bool enabled)
{
    CullingGroupList* list = GetCullingGroupList();
    if (list == nullptr || enabled == IsEnabled())
        return;
    if (enabled)
    {
        // The index is the slot that Append is about to fill: with three groups listed, the new
        // one gets 3.
        m_ListIndex = int32_t(list->GetCount());
        list->Append(*this);
    }
    else
    {
        // Remove finds the slot through m_ListIndex, so the index is reset only afterwards.
        list->Remove(*this);
        m_ListIndex = -1;
    }
}

void CullingGroup::SetKeptObject(ScriptingObjectPtr object)
{
    m_KeptObject.Release();
    m_KeptObject.AcquireStrong(object);
}

void CullingGroup::SetSpheres(const Vector4f* spheres, uint32_t count)
{
    m_Spheres = spheres;
    // A null array counts as empty whatever count says, so the culling does not read through it.
    m_SphereCount = spheres != nullptr ? count : 0;
    m_CurrentStates.resize_initialized(m_SphereCount, 0);
    m_PreviousStates.resize_initialized(m_SphereCount, 0);
}

void CullingGroup::SetThresholds(const float* thresholds, uint32_t count)
{
    m_Thresholds.clear();
    for (uint32_t i = 0; i < count; ++i)
        m_Thresholds.push_back(Vector4f(thresholds[i], thresholds[i], thresholds[i], thresholds[i]));
}

Vector3f CullingGroup::ResolveReferencePosition() const
{
    Object* object = m_ReferenceTransform != kInstanceIDNone ? ResolvePPtr(m_ReferenceTransform) : nullptr;
    if (object != nullptr && object->Is(Transform::GetClassType()))
        return static_cast<Transform*>(object)->GetPosition();
    return m_ReferencePoint;
}
