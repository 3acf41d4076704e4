#include "Runtime/Camera/RenderLoops/RenderLoop.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
Shader* ResolveReplacementShader(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
}
} // namespace

void SetCameraProjectionForRendering(Camera& camera, bool regular)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(regular ? camera.GetProjectionMatrix() : camera.GetProjectionMatrixForRendering());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
}

void RunCameraRenderLoop(RenderLoopHolder& holder, [[maybe_unused]] RenderingPath path, CullResults& results,
                         ShadowMapCache* shadowCache, int32_t flag)
{
    RenderLoopContext& context = *holder.context;
    Camera& camera = *context.camera;
    if (results.shadowCullData != nullptr)
        context.shadowCullData = *results.shadowCullData;
    context.cullingParameters = results.sceneCullingParameters;
    context.shadowCache = shadowCache;
    context.replacementShader = ResolveReplacementShader(results.replacementShader);
    context.replacementTag = results.replacementTag;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();

    context.SetupSortParameters(flag, context.replacementShader != nullptr);
    BuildRenderObjectLists(context);

    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    camera.RenderSkybox(passContext, *context.renderNodeQueue);

    SetCameraProjectionForRendering(camera, camera.GetRegularProjectionForTransparents());
    SetCameraProjectionForRendering(camera, true);
    device.SetWireframe(wireframe);
}
