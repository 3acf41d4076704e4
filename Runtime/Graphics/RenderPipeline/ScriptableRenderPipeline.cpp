/*
 * Connects native rendering to a pipeline written in managed code. The asset is found afresh on
 * each use: the installed query gives an instance id, the id gives a live object, and that object
 * gives its managed instance; a gap anywhere along this path means no pipeline. Default materials
 * are fetched by calling a method on that instance, and a run passes the instance, the camera
 * wrappers and a stack-made context to the managed render loop.
 */
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <cmath>
#include <vector>

namespace
{
// Null until a query is installed, which counts as having no asset.
RenderPipelineAssetQuery g_AssetQuery = nullptr;

// Indexed by DefaultMaterialKind, so the order must follow the enum: kind 4 calls
// GetDefaultUIMaterial.
const char* const kDefaultMaterialMethods[kDefaultMaterialKindCount] = {"GetDefaultMaterial",
                                                                        "GetDefaultParticleMaterial",
                                                                        "GetDefaultLineMaterial",
                                                                        "GetDefaultTerrainMaterial",
                                                                        "GetDefaultUIMaterial",
                                                                        "GetDefaultUIOverdrawMaterial",
                                                                        "GetDefaultUIETC1SupportedMaterial",
                                                                        "GetDefault2DMaterial"};

// Renderers' default material is the pipeline's default material when it has one.
RegisterRuntimeInitializeAndCleanup g_DefaultRendererMaterial(
    [](void*) {
        // The lambda asks the pipeline each time a renderer needs its default, so a changed asset
        // takes effect without registering again.
        Material::SetDefaultRendererMaterialQuery([]
                                                  { return GetDefaultMaterialFromRenderPipeline(kDefaultMaterial); });
    },
    [](void*) { Material::SetDefaultRendererMaterialQuery(nullptr); });

InstanceID GetAssetID() { return g_AssetQuery != nullptr ? g_AssetQuery() : kInstanceIDNone; }

// The managed instance of the asset, or null when it names no live object or the object has none.
ScriptingObjectPtr GetAssetObject(InstanceID asset)
{
    Object* object = asset != kInstanceIDNone ? LookUpRegistered(asset) : nullptr;
    return object != nullptr ? ScriptingWrapperForObject(object) : nullptr;
}
} // namespace

void SetRenderPipelineAssetQuery(RenderPipelineAssetQuery query) { g_AssetQuery = query; }

RenderPipelineAssetQuery GetRenderPipelineAssetQuery() { return g_AssetQuery; }

bool IsScriptableRenderPipelineActive()
{
    // The manager is tested first, so without one the asset is not looked up.
    return GetMonoManagerPtr() != nullptr && GetAssetObject(GetAssetID()) != nullptr;
}

Material* GetDefaultMaterialFromRenderPipeline(int32_t kind)
{
    // Guards the index into the method-name table; a negative or too large kind ends here before
    // any managed call.
    if (kind < 0 || kind >= kDefaultMaterialKindCount)
        return nullptr;
    const InstanceID asset = GetAssetID();
    ScriptingObjectPtr object = GetAssetObject(asset);
    if (object == nullptr)
        return nullptr;
    // The hierarchy search lets an asset class inherit the method from a base class.
    ScriptingMethodPtr method =
        ScriptingClassFindMethodInHierarchy(ScriptingObjectGetClass(object), kDefaultMaterialMethods[kind], 0);
    if (method == nullptr)
        return nullptr;
    ScriptingInvocation invocation(object, method);
    // A method of that name that takes arguments is not the pipeline's.
    if (!invocation.Check())
        return nullptr;
    // Ties messages logged by the call to the pipeline asset.
    invocation.logContext = int32_t(asset);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    // An exception and a null answer end alike: the caller gets no material and can fall back to
    // its own default.
    if (exception != nullptr || result == nullptr)
        return nullptr;
    // A destroyed material's wrapper points back to nothing.
    const InstanceID id = InstanceID(GetInstanceIDFromScriptingWrapper(result));
    Object* native = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    // Managed code may return any object, so the native type is checked before the cast.
    return native != nullptr && native->Is(Material::GetClassType()) ? static_cast<Material*>(native) : nullptr;
}

bool IsCameraUsableForCulling(const Camera& camera)
{
    const Rectf& viewport = camera.GetNormalizedViewportRect();
    // Written as a negated comparison so that a NaN size is refused as well; the plane checks
    // below use the same form.
    if (!(viewport.width > 1e-5f) || !(viewport.height > 1e-5f))
        return false;
    // Touching an edge counts as outside: x = 1 starts beyond the screen, and y = -1 with height 1
    // ends exactly at 0.
    if (viewport.x >= 1.0f || viewport.x + viewport.width <= 0.0f || viewport.y >= 1.0f ||
        viewport.y + viewport.height <= 0.0f)
        return false;
    if (!(camera.GetFar() > camera.GetNear()))
        return false;
    // Only a perspective camera needs a near plane above 0; an orthographic one passes with near
    // 0.
    if (!camera.GetOrthographic() && !(camera.GetNear() > 0.0f))
        return false;
    const float extent = camera.GetOrthographic() ? camera.GetOrthographicSize() : camera.GetFov();
    // The absolute value lets a negative extent through; only values close to 0, and NaN, are
    // refused.
    return std::fabs(extent) >= 1e-6f;
}

void RenderScriptableRenderPipeline(Camera* const* cameras, size_t cameraCount, ScriptableRenderCallback callback,
                                    void* callbackData)
{
    // Made before the early returns, so the blit material is attempted even when no managed code
    // runs. Its destructor cleans up on each way out.
    ScriptableRenderContext context(callback, callbackData);
    if (GetMonoManagerPtr() == nullptr)
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    if (classes == nullptr || classes->RenderPipelineManager_DoRenderLoop_Internal == nullptr)
        return;
    std::vector<ScriptingObjectPtr> wrappers;
    wrappers.reserve(cameraCount);
    // A null camera keeps its place as a null element, so array positions match the caller's list.
    for (size_t i = 0; i < cameraCount; ++i)
        wrappers.push_back(cameras[i] != nullptr ? ScriptingWrapperForObject(cameras[i]) : nullptr);
    ScriptingInvocation invocation(classes->RenderPipelineManager_DoRenderLoop_Internal);
    // The arguments go in the order asset, cameras, context.
    invocation.arguments.AddObject(GetAssetObject(GetAssetID()));
    invocation.arguments.AddArray(CreateScriptingArrayFromObjects(classes->Camera, wrappers.data(), wrappers.size()));
    // The managed side gets the address of a local, valid only until this function returns.
    invocation.arguments.AddIntPtr(&context);
    // Receives an exception thrown by the pipeline; what the run had collected is still released
    // when the context goes.
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
