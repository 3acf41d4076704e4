/*
 * Keeps two sides in step: the record the manager holds for the definition, and the group, record
 * index and mask that each listed renderer carries. Register writes the record first, then takes
 * the group away from the renderers that had it and hands it out afresh; Unregister undoes both.
 * Renderers are remembered by instance ID and looked up again each time, so those that are gone
 * are skipped.
 */
#include "Runtime/Graphics/Renderer/LODGroup.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

#include <algorithm>

namespace
{
Renderer* ResolveRenderer(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(Renderer::GetClassType()) ? static_cast<Renderer*>(object) : nullptr;
}
} // namespace

LODGroup::LODGroup() : m_Assigned(kMemRenderer) {}

LODGroup::~LODGroup() { Unregister(); }

void LODGroup::ReleaseAssignedRenderers()
{
    for (const InstanceID id : m_Assigned)
    {
        Renderer* renderer = ResolveRenderer(id);
        // A renderer that has since been handed to another group keeps that group's values.
        if (renderer != nullptr && renderer->GetLODGroup() == this)
            renderer->SetLODGroup(nullptr, 0, 0);
    }
    m_Assigned.clear();
}

void LODGroup::Register()
{
    LODGroupManager* manager = GetLODGroupManager();
    if (manager == nullptr)
        return;
    manager->AddLODGroup(m_Definition);
    ReleaseAssignedRenderers();
    for (const LODLevelDefinition& level : m_Definition.levels)
    {
        for (const InstanceID id : level.renderers)
        {
            Renderer* renderer = ResolveRenderer(id);
            // A renderer listed in several levels is handled once, because its mask is worked out
            // from the whole definition.
            if (renderer == nullptr || std::find(m_Assigned.begin(), m_Assigned.end(), id) != m_Assigned.end())
                continue;
            int32_t recordIndex = 0;
            uint8_t mask = 0;
            manager->GetRendererLODInfo(m_Definition, *renderer, recordIndex, mask);
            renderer->SetLODGroup(this, static_cast<uint32_t>(recordIndex), mask);
            m_Assigned.push_back(id);
        }
    }
}

void LODGroup::Unregister()
{
    ReleaseAssignedRenderers();
    if (LODGroupManager* manager = GetLODGroupManager(); manager != nullptr && IsRegistered())
        manager->RemoveLODGroup(m_Definition);
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    LODGroupManager::RemoveRenderer(m_Definition, renderer);
    if (renderer.GetLODGroup() == this)
        renderer.SetLODGroup(nullptr, 0, 0);
    auto found = std::find(m_Assigned.begin(), m_Assigned.end(), renderer.GetInstanceID());
    if (found != m_Assigned.end())
        m_Assigned.erase(found);
}
