#pragma once
// The lighting part of a culling pass's render data taken from the scene's settings: the
// lighting environment from the render and lightmap settings, the lightmap settings' shared data
// (a reference held until the render data goes) and whether realtime GI is on. Main thread.
struct RenderNodeData;

void FillRenderDataLightingSnapshot(RenderNodeData& data);
// Drops the shared lightmap data's reference (the last one frees it).
void ReleaseRenderDataLightingSnapshot(RenderNodeData& data);
