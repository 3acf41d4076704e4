#pragma once
// The sorting-group side of renderers: what the renderer tells when its sorting changes while it
// is in a sorting group, and how a renderer in a changed hierarchy finds its sorting group again.
// This system has no sorting-group component, so no renderer is in a sorting group: finding the
// group again leaves the renderer in none, and a changed sorting has no group to tell. Main
// thread.
class Renderer;

void UpdateRendererSortingGroup(Renderer& renderer);
void FindRendererSortingGroup(Renderer& renderer);
