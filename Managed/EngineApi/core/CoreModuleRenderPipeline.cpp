/*
 * Keeps the current pipeline asset and the pipeline made from it in two static fields, and renders
 * through them. Each run of the render loop first brings both fields in line with the asset it is
 * given, then hands the cameras to the pipeline if there is one. Assets and pipelines are reached
 * by virtual calls on two interfaces, so any registered class that implements them will do. The
 * registrations at the end describe these types to the scripting runtime.
 */
#include "Managed/EngineApi/core/CoreModuleRenderPipeline.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

namespace Managed::VorunEngine::Experimental::Rendering
{
// The asset is called while the field still holds it; only then are both fields cleared. Without
// an asset, only the clearing is left.
void RenderPipelineManager::CleanupRenderPipeline()
{
    if (s_ActiveAsset != nullptr)
        TorvicCallVirtual<&IPipelineAsset::ReleasePipelines>(s_ActiveAsset);
    s_ActiveAsset = nullptr;
    s_ActivePipeline = nullptr;
}

void RenderPipelineManager::DoRenderLoop_Internal(IPipelineAsset* asset, TorvicArrayOf<Camera*>* cameras, void* context)
{
    PrepareRenderPipeline(asset);
    // Null after a null asset, and also when the asset returned no pipeline.
    if (s_ActivePipeline == nullptr)
        return;
    ScriptableRenderContext renderContext{};
    renderContext.Construct(context);
    TorvicCallVirtual<&IPipeline::RenderCameras>(s_ActivePipeline, renderContext, cameras);
}

void RenderPipelineManager::PrepareRenderPipeline(IPipelineAsset* asset)
{
    // Assets are compared by identity. The cleanup must come before the assignment, because it
    // clears s_ActiveAsset; it also drops the old pipeline, so the new asset cannot render through
    // it.
    if (asset != s_ActiveAsset)
    {
        if (s_ActiveAsset != nullptr)
            CleanupRenderPipeline();
        s_ActiveAsset = asset;
    }
    if (s_ActiveAsset == nullptr)
        return;
    // A disposed pipeline falls through and is replaced without a release call to its asset.
    if (s_ActivePipeline != nullptr && !TorvicCallVirtual<&IPipeline::IsDisposed>(s_ActivePipeline))
        return;
    s_ActivePipeline = TorvicCallVirtual<&IPipelineAsset::NewPipeline>(s_ActiveAsset);
}

TORVIC_CLASS(kCoreModuleAssembly, ScriptableRenderContext, System::ValueType, "VorunEngine.Experimental.Rendering",
             "ScriptableRenderContext", kCoreModuleStruct)
{
    Field("m_Ptr", &ScriptableRenderContext::m_Ptr, kTorvicFieldPrivate);
    Constructor<&ScriptableRenderContext::Construct>();
}

TORVIC_CLASS(kCoreModuleAssembly, IPipeline, void, "VorunEngine.Experimental.Rendering", "IPipeline",
             kCoreModuleInterface)
{
    Abstract<&IPipeline::IsDisposed>("IsDisposed");
    Abstract<&IPipeline::RenderCameras>("RenderCameras");
}

TORVIC_CLASS(kCoreModuleAssembly, IPipelineAsset, void, "VorunEngine.Experimental.Rendering", "IPipelineAsset",
             kCoreModuleInterface)
{
    Abstract<&IPipelineAsset::ReleasePipelines>("ReleasePipelines");
    Abstract<&IPipelineAsset::NewPipeline>("NewPipeline");
}

TORVIC_CLASS(kCoreModuleAssembly, RenderPipelineManager, System::Object, "VorunEngine.Experimental.Rendering",
             "RenderPipelineManager", kCoreModuleStaticClass)
{
    StaticField("activeAsset", &RenderPipelineManager::s_ActiveAsset, kTorvicFieldPrivate);
    StaticField("activePipeline", &RenderPipelineManager::s_ActivePipeline, kTorvicFieldPrivate);
    Method<&RenderPipelineManager::get_activePipeline>("get_activePipeline", kCoreModuleAccessor);
    Method<&RenderPipelineManager::CleanupRenderPipeline>("CleanupRenderPipeline", kTorvicMethodPrivate);
    Method<&RenderPipelineManager::DoRenderLoop_Internal>("DoRenderLoop_Internal", kTorvicMethodPrivate);
    Method<&RenderPipelineManager::PrepareRenderPipeline>("PrepareRenderPipeline", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::Experimental::Rendering
