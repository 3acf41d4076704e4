#include "Managed/EngineApi/core/CoreModuleRenderers.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
void Renderer::set_enabled(bool value)
{
    static std::atomic<void (*)(Renderer*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::set_enabled(System.Boolean)")(this, value);
}

void Renderer::set_shadowCastingMode(Rendering::ShadowCastingMode value)
{
    static std::atomic<void (*)(Renderer*, Rendering::ShadowCastingMode)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::set_shadowCastingMode(VorunEngine.Rendering.ShadowCastingMode)")(
        this, value);
}

void Renderer::set_receiveShadows(bool value)
{
    static std::atomic<void (*)(Renderer*, bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::set_receiveShadows(System.Boolean)")(this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    static std::atomic<int32_t (*)(Renderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Renderer::get_sortingLayerID()")(this);
}

void Renderer::set_sortingLayerID(int32_t value)
{
    static std::atomic<void (*)(Renderer*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::set_sortingLayerID(System.Int32)")(this, value);
}

int32_t Renderer::get_sortingOrder()
{
    static std::atomic<int32_t (*)(Renderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Renderer::get_sortingOrder()")(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    static std::atomic<void (*)(Renderer*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::set_sortingOrder(System.Int32)")(this, value);
}

Material* Renderer::GetMaterial()
{
    static std::atomic<Material* (*)(Renderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Renderer::GetMaterial()")(this);
}

Material* Renderer::GetSharedMaterial()
{
    static std::atomic<Material* (*)(Renderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Renderer::GetSharedMaterial()")(this);
}

void Renderer::SetMaterial(Material* m)
{
    static std::atomic<void (*)(Renderer*, Material*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::SetMaterial(VorunEngine.Material)")(this, m);
}

TorvicArrayOf<Material*>* Renderer::GetMaterialArray()
{
    static std::atomic<TorvicArrayOf<Material*>* (*)(Renderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Renderer::GetMaterialArray()")(this);
}

void Renderer::Internal_SetPropertyBlock(MaterialPropertyBlock* properties)
{
    static std::atomic<void (*)(Renderer*, MaterialPropertyBlock*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Renderer::Internal_SetPropertyBlock(VorunEngine.MaterialPropertyBlock)")(
        this, properties);
}

Mesh* SkinnedMeshRenderer::get_sharedMesh()
{
    static std::atomic<Mesh* (*)(SkinnedMeshRenderer*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.SkinnedMeshRenderer::get_sharedMesh()")(this);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int32_t index, float value)
{
    static std::atomic<void (*)(SkinnedMeshRenderer*, int32_t, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.SkinnedMeshRenderer::SetBlendShapeWeight(System.Int32,System.Single)")(
        this, index, value);
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    static std::atomic<int32_t (*)(int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id);
}

TORVIC_CLASS(kCoreModuleAssembly, Rendering::ShadowCastingMode, System::Enum, "VorunEngine.Rendering",
             "ShadowCastingMode", kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Off", Rendering::ShadowCastingMode::Off);
    Value("On", Rendering::ShadowCastingMode::On);
    Value("TwoSided", Rendering::ShadowCastingMode::TwoSided);
    Value("ShadowsOnly", Rendering::ShadowCastingMode::ShadowsOnly);
}

TORVIC_CLASS(kCoreModuleAssembly, Renderer, Component, "VorunEngine", "Renderer", kCoreModuleClass)
{
    Method<&Renderer::get_material>("get_material", kCoreModuleAccessor);
    Method<&Renderer::set_material>("set_material", kCoreModuleAccessor);
    Method<&Renderer::get_sharedMaterial>("get_sharedMaterial", kCoreModuleAccessor);
    Method<&Renderer::set_sharedMaterial>("set_sharedMaterial", kCoreModuleAccessor);
    Method<&Renderer::get_materials>("get_materials", kCoreModuleAccessor);
    Method<&Renderer::SetPropertyBlock>("SetPropertyBlock");
    Method<&Renderer::set_enabled>("set_enabled", kCoreModuleAccessor);
    Method<&Renderer::set_shadowCastingMode>("set_shadowCastingMode", kCoreModuleAccessor);
    Method<&Renderer::set_receiveShadows>("set_receiveShadows", kCoreModuleAccessor);
    Method<&Renderer::get_sortingLayerID>("get_sortingLayerID", kCoreModuleAccessor);
    Method<&Renderer::set_sortingLayerID>("set_sortingLayerID", kCoreModuleAccessor);
    Method<&Renderer::get_sortingOrder>("get_sortingOrder", kCoreModuleAccessor);
    Method<&Renderer::set_sortingOrder>("set_sortingOrder", kCoreModuleAccessor);
    Method<&Renderer::GetMaterial>("GetMaterial", kTorvicMethodPrivate);
    Method<&Renderer::GetSharedMaterial>("GetSharedMaterial", kTorvicMethodPrivate);
    Method<&Renderer::SetMaterial>("SetMaterial", kTorvicMethodPrivate);
    Method<&Renderer::GetMaterialArray>("GetMaterialArray", kTorvicMethodPrivate);
    Method<&Renderer::Internal_SetPropertyBlock>("Internal_SetPropertyBlock", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, MeshRenderer, Renderer, "VorunEngine", "MeshRenderer",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kCoreModuleAssembly, SkinnedMeshRenderer, Renderer, "VorunEngine", "SkinnedMeshRenderer",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&SkinnedMeshRenderer::get_sharedMesh>("get_sharedMesh", kCoreModuleAccessor);
    Method<&SkinnedMeshRenderer::SetBlendShapeWeight>("SetBlendShapeWeight");
}

TORVIC_CLASS(kCoreModuleAssembly, SortingLayer, System::ValueType, "VorunEngine", "SortingLayer", kCoreModuleStruct)
{
    Field("m_Id", &SortingLayer::m_Id, kTorvicFieldPrivate);
    Method<&SortingLayer::GetLayerValueFromID>("GetLayerValueFromID");
}
} // namespace Managed::VorunEngine
