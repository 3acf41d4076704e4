#pragma once
// VorunEngine.Experimental.Rendering.RenderPipelineManager: the scriptable render pipeline in
// use. When the graphics settings name a pipeline asset, the engine's camera rendering hands the
// render loop to DoRenderLoop_Internal, which keeps one pipeline per asset and renders the cameras
// through it. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::Experimental::Rendering
{
// Wraps the engine's render context of one run; passed by value as that pointer.
struct ScriptableRenderContext
{
    void* m_Ptr;

    void Construct(void* ptr) { m_Ptr = ptr; }
};

struct IPipeline : System::Object
{
    bool IsDisposed();
    void RenderCameras(ScriptableRenderContext renderContext, TorvicArrayOf<Camera*>* cameras);
};

struct IPipelineAsset : System::Object
{
    // Drops every pipeline the asset created.
    void ReleasePipelines();
    IPipeline* NewPipeline();
};

struct RenderPipelineManager : System::Object
{
    static inline IPipelineAsset* s_ActiveAsset = nullptr;
    static inline IPipeline* s_ActivePipeline = nullptr;

    static IPipeline* get_activePipeline() { return s_ActivePipeline; }
    // Releases the asset's pipelines and forgets both.
    static void CleanupRenderPipeline();
    static void DoRenderLoop_Internal(IPipelineAsset* asset, TorvicArrayOf<Camera*>* cameras, void* context);
    // A new asset replaces the old one (whose pipelines are released first); a missing or
    // disposed pipeline is created anew from the asset.
    static void PrepareRenderPipeline(IPipelineAsset* asset);
};
} // namespace Managed::VorunEngine::Experimental::Rendering
