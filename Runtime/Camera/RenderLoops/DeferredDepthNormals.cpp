// The depth-normals texture of the deferred paths: the depth and the G-buffer normals combined
// by "Hidden/Internal-CombineDepthNormals" into "Camera DepthNormals".
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ImageFilters/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr const char* kCombineShaderName = "Hidden/Internal-CombineDepthNormals";
constexpr int32_t kBuiltinDepthNormals = 4;
} // namespace

// Kept by instance id, so that a destroyed one is made again.
Material* GetCombineDepthNormalsMaterial()
{
    static InstanceID s_Material = kInstanceIDNone;
    Object* object = ResolvePPtr(s_Material);
    // The type check guards the cast below, as an id alone does not say what kind of object it
    // resolves to.
    if (object != nullptr && object->Is(Material::GetClassType()))
        return static_cast<Material*>(object);
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(kCombineShaderName)) : nullptr;
    // The stored id stays as it is, so a later call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    s_Material = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    return material;
}

// Returns null without touching the shader properties when the material or the texture cannot be
// had. The material is checked first, so no texture is taken in vain.
RenderTexture* CombineDepthNormals(RenderLoopContext& context)
{
    Material* material = GetCombineDepthNormalsMaterial();
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = TakeBuiltinTexture(context, kBuiltinDepthNormals, 0, 0, 0, 0, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    // The texture must be active before the clear, which acts on the current target.
    RenderTexture::SetActive(texture, 0, -1, 0, 0);
    GetGfxDevice().Clear(Camera::kClearColorBit, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    ImageFilters::BlitWithMaterial(shared, nullptr, texture, 0, *material, 0, 0, -1, Vector2f(1.0f, 1.0f),
                                   Vector2f(0.0f, 0.0f));
    // Both names are bound to the same texture in the global pass context, so shaders using either
    // one read this result. This follows the blit, when the texture has its contents.
    texture->SetAsShaderTexture(FastPropertyName("_CameraDepthNormalsTexture"), shared.properties);
    texture->SetAsShaderTexture(FastPropertyName("_LastCameraDepthNormalsTexture"), shared.properties);
    return texture;
}
