#pragma once
// VorunEngine.Renderer and its mesh and skinned forms over the engine's renderers: materials
// (shared or the renderer's own instances), property-block overrides, the enabled switch, shadow
// settings and 2D sorting; VorunEngine.SortingLayer's value of a layer id. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"

#include <cstdint>

namespace Managed::VorunEngine
{
namespace Rendering
{
// The engine keeps the two low bits.
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};
} // namespace Rendering

struct Renderer : Component
{
    // The renderer's own instance of its first material, made on first use.
    Material* get_material() { return GetMaterial(); }
    void set_material(Material* value) { SetMaterial(value); }
    // Null when the renderer has no material.
    Material* get_sharedMaterial() { return GetSharedMaterial(); }
    void set_sharedMaterial(Material* value) { SetMaterial(value); }
    TorvicArrayOf<Material*>* get_materials() { return GetMaterialArray(); }
    // Null, or a disposed block, removes the overrides.
    void SetPropertyBlock(MaterialPropertyBlock* properties) { Internal_SetPropertyBlock(properties); }
    void set_enabled(bool value);
    void set_shadowCastingMode(Rendering::ShadowCastingMode value);
    void set_receiveShadows(bool value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    // Kept as 16 bits.
    void set_sortingOrder(int32_t value);

    Material* GetMaterial();
    Material* GetSharedMaterial();
    void SetMaterial(Material* m);
    TorvicArrayOf<Material*>* GetMaterialArray();
    void Internal_SetPropertyBlock(MaterialPropertyBlock* properties);
};

struct MeshRenderer : Renderer
{
};

struct SkinnedMeshRenderer : Renderer
{
    // Null when the renderer has no mesh.
    Mesh* get_sharedMesh();
    // An index at or past the mesh's blend-shape count is logged by the engine.
    void SetBlendShapeWeight(int32_t index, float value);
};

struct SortingLayer
{
    // The layer's unique id.
    int32_t m_Id;

    // 0 for 0 and for an id that names no layer.
    static int32_t GetLayerValueFromID(int32_t id);
};
} // namespace Managed::VorunEngine
