/*
 * Both getters pass a shader name, a material name and their own static id to CachedMaterial,
 * which asks the render pipeline first, then the cached id, and creates a material last.
 */
#include "Modules/UI/Canvas/CanvasMaterials.h"

#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"

namespace UI
{
namespace
{
struct CanvasMaterialKind
{
    int32_t pipelineKind;
    const char* shaderName;
    const char* materialName;
};

// Kept by instance id, so that a destroyed material is made anew rather than handed out.
Material* CachedMaterial(const CanvasMaterialKind& kind, InstanceID& cached)
{
    // Asked on each call, ahead of the cache, so a pipeline that starts or stops giving a material
    // takes effect at once.
    if (Material* fromPipeline = GetDefaultMaterialFromRenderPipeline(kind.pipelineKind))
        return fromPipeline;
    Object* object = ResolvePPtr(cached);
    if (object != nullptr && object->Is(Material::GetClassType()))
        return static_cast<Material*>(object);
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(EngineString(kind.shaderName));
    // Without a mapper or a match the error shader is used, and the material made with it stays
    // cached for as long as it lives.
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    material->SetName(kind.materialName);
    cached = material->GetInstanceID();
    return material;
}
} // namespace

Material* GetDefaultCanvasMaterial()
{
    static InstanceID s_Cached = kInstanceIDNone;
    return CachedMaterial({kDefaultUIMaterial, "UI/Default", "Default UI Material"}, s_Cached);
}

Material* GetETC1SupportedCanvasMaterial()
{
    static InstanceID s_Cached = kInstanceIDNone;
    return CachedMaterial({kDefaultUIETC1SupportedMaterial, "UI/DefaultETC1", "ETC1 Supported UI Material"}, s_Cached);
}
} // namespace UI
