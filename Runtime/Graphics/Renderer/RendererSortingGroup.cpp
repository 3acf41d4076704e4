/*
 * Keeps the sorting-group index stored on a renderer in step with its enclosing group, and reports
 * sorting changes to the manager by that index, or by the group itself when the renderer holds
 * none.
 */
#include "Runtime/Graphics/Renderer/RendererSortingGroup.h"

#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Renderer/SortingGroupManager.h"

void OnRendererSortingChanged(Renderer& renderer)
{
    SortingGroupManager* manager = GetSortingGroupManager();
    // Without a manager the stored index is left as it is.
    if (manager == nullptr)
        return;
    const uint32_t index = renderer.GetSortingGroupID();
    if (index != kSortingGroupNone)
    {
        manager->MarkDirty(index);
        return;
    }
    if (SortingGroup* group = FindEnclosingSortingGroup(renderer))
        manager->MarkGroupDirty(*group);
    else
        ClearRendererSortingGroups(renderer);
}

// A renderer holds one sorting-group index.
void ClearRendererSortingGroups(Renderer& renderer) { renderer.SetSortingGroupID(kSortingGroupNone); }

void FindRendererSortingGroup(Renderer& renderer)
{
    if (const SortingGroup* group = FindEnclosingSortingGroup(renderer))
    {
        renderer.SetSortingGroupID(group->index);
        return;
    }
    ClearRendererSortingGroups(renderer);
    // Reset separately, because the clear above touches only the index.
    renderer.SetSortingGroupOrder(0);
}
