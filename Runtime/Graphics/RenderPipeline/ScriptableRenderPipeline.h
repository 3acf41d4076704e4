#pragma once
// The hand-over of rendering to a render pipeline written in managed code: whether one is active,
// the default materials its asset supplies and the call that runs it for a list of cameras. The
// graphics settings own the pipeline asset and install the query that names it. Main thread.
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderContext.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class Camera;
class Material;

// The default-material kinds, each a managed method of the pipeline asset.
enum DefaultMaterialKind : int32_t
{
    kDefaultMaterial = 0,
    kDefaultParticleMaterial = 1,
    kDefaultLineMaterial = 2,
    kDefaultTerrainMaterial = 3,
    kDefaultUIMaterial = 4,
    kDefaultUIOverdrawMaterial = 5,
    kDefaultUIETC1SupportedMaterial = 6,
    kDefault2DMaterial = 7,
    kDefaultMaterialKindCount = 8,
};

// The instance id of the graphics settings' render-pipeline asset (none when unset).
using RenderPipelineAssetQuery = InstanceID (*)();
void SetRenderPipelineAssetQuery(RenderPipelineAssetQuery query);
RenderPipelineAssetQuery GetRenderPipelineAssetQuery();

// A script manager exists and the asset is a live object with a managed instance.
bool IsScriptableRenderPipelineActive();
// What the asset's method for the kind returns, asked afresh each time; null for a kind outside
// 0-7 (no managed call), without an asset, without the method or without a live material.
Material* GetDefaultMaterialFromRenderPipeline(int32_t kind);
// The first step of taking a camera's culling parameters: false for a camera that can give none
// (a viewport of no size or wholly outside 0-1, a far plane not beyond the near plane, a
// perspective near plane not above 0, or a field of view, or orthographic size, of almost no size).
bool IsCameraUsableForCulling(const Camera& camera);
// Runs the managed pipeline for the cameras inside one render context; nothing without a script
// manager or without the managed pipeline manager.
void RenderScriptableRenderPipeline(Camera* const* cameras, size_t cameraCount, ScriptableRenderCallback callback,
                                    void* callbackData);
