/*
 * Keeps an intrusive list of lights and passes add, remove and change events to the registered
 * listeners. Listing a light also marks its transform as interesting to one change system, so that
 * moves collect as bits in the transform hierarchy's change mask. ProcessChangedTransforms takes
 * and clears those bits together and refreshes the lights behind them, while
 * IsLightTransformUnchanged tests one light's bit without consuming it. The dispatch must exist
 * before the registry is constructed: otherwise the system index stays negative and the tracking
 * steps are skipped.
 */
#include "Runtime/Lighting/LightRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Lighting/Light.h"

#include <algorithm>

namespace
{
LightRegistry* g_LightRegistry = nullptr;
constexpr uint32_t kLightTransformChangeKinds = kChangeWorldPosition | kChangeWorldRotation | kChangeWorldScale;

Transform* FindLightTransform(const Light& light)
{
    const GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
} // namespace

LightRegistry* GetLightRegistry() { return g_LightRegistry; }

LightRegistry::LightRegistry() : m_Listeners(kMemDynamicArray)
{
    m_Lights.MakeEmptyHead();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        m_TransformChangeSystem = dispatch->RegisterSystem(kLightTransformChangeKinds);
}

LightRegistry::~LightRegistry()
{
    // Unlinking changes the head's next pointer, so it is read again each time until the head
    // points to itself. The lights are only unlinked here, not deleted.
    while (m_Lights.GetNext() != &m_Lights)
        m_Lights.GetNext()->RemoveFromList();
    m_Lights.RemoveFromList();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->UnregisterSystem(m_TransformChangeSystem);
    m_TransformChangeSystem = -1;
}

void LightRegistry::Create()
{
    if (g_LightRegistry == nullptr)
        g_LightRegistry = VORUN_NEW(LightRegistry, kMemDefault)();
}

void LightRegistry::Destroy()
{
    if (g_LightRegistry != nullptr)
        VORUN_DELETE(g_LightRegistry, kMemDefault);
}

Light& LightRegistry::LightFromNode(ListElement& node) { return static_cast<Light&>(node); }

size_t LightRegistry::GetLightCount() const
{
    size_t count = 0;
    // The count is not stored, so each call walks the whole list.
    for (const ListElement* node = m_Lights.GetNext(); node != &m_Lights; node = node->GetNext())
        ++count;
    return count;
}

void LightRegistry::SetTransformInterest(Light& light, bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    Transform* transform = FindLightTransform(light);
    if (dispatch == nullptr || transform == nullptr || m_TransformChangeSystem < 0)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    dispatch->SetSystemInterested(*access.hierarchy, access.index, m_TransformChangeSystem, interested);
}

void LightRegistry::AddLight(Light& light)
{
    // A light is its own list node. Inserting before the head puts it at the end, and a light
    // already listed moves there: with a, b listed, adding a again gives b, a.
    ListElement& node = light;
    if (&node != &m_Lights)
        m_Lights.InsertBefore(node);
    SetTransformInterest(light, true);
    for (LightListener* listener : m_Listeners)
        listener->OnLightAdded(light);
}

void LightRegistry::RemoveLight(Light& light)
{
    // The light leaves the list before listeners run, so a ForEachLight inside OnLightRemoved no
    // longer reaches it.
    light.RemoveFromList();
    SetTransformInterest(light, false);
    for (LightListener* listener : m_Listeners)
        listener->OnLightRemoved(light);
}

bool LightRegistry::IsLightTransformUnchanged(const Light& light) const
{
    if (!light.IsInList())
        return false;
    const Transform* transform = FindLightTransform(light);
    // A listed light that cannot be tracked counts as unchanged, whereas an unlisted one counts as
    // changed.
    if (transform == nullptr || m_TransformChangeSystem < 0)
        return true;
    const TransformAccess access = transform->GetTransformAccessUnsynced();
    if (access.hierarchy == nullptr)
        return true;
    // The system index picks one bit, so index 3 tests mask 8. Widening before the shift keeps
    // indices from 32 to 63 valid.
    return (access.hierarchy->changeMask[access.index] & (uint64_t(1) << m_TransformChangeSystem)) == 0;
}

void LightRegistry::ProcessChangedTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || m_TransformChangeSystem < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetAndClearChangedTransforms(m_TransformChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (Light* light = gameObject != nullptr ? gameObject->QueryComponent<Light>() : nullptr)
            light->UpdateTransform();
    }
}

void LightRegistry::NotifyLightChanged(Light& light)
{
    for (LightListener* listener : m_Listeners)
        listener->OnLightChanged(light);
}

// The pointer is not owned, so a listener must be removed before it is destroyed. One added twice
// is called twice, and RemoveListener drops one entry at a time.
void LightRegistry::AddListener(LightListener& listener) { m_Listeners.push_back(&listener); }

void LightRegistry::RemoveListener(LightListener& listener)
{
    const auto found = std::find(m_Listeners.begin(), m_Listeners.end(), &listener);
    if (found != m_Listeners.end())
        m_Listeners.erase(found);
}
