#pragma once
// The sorting-group side of renderers: what the renderer tells the sorting-group manager when
// its sorting changes while it is in a sorting group, and how a renderer in a changed hierarchy
// finds its sorting group again. Main thread.
class Renderer;

// The renderer's group, or the enclosing group when it has none, is marked dirty; with no group
// found the renderer's sorting-group indices are cleared.
void OnRendererSortingChanged(Renderer& renderer);
// Every sorting-group index of the renderer becomes none.
void ClearRendererSortingGroups(Renderer& renderer);
// The renderer takes the enclosing group's index, or none (with order 0) when there is none.
void FindRendererSortingGroup(Renderer& renderer);
