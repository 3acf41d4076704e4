/*
 * Puts a renderer back to no sorting group with order 0; updates do nothing.
 */
#include "Runtime/Graphics/RendererSortingGroup.h"

#include "Runtime/Graphics/Renderer.h"

void UpdateRendererSortingGroup(Renderer&) {}

void FindRendererSortingGroup(Renderer& renderer)
{
    renderer.SetSortingGroupID(kSortingGroupNone);
    renderer.SetSortingGroupOrder(0);
}
