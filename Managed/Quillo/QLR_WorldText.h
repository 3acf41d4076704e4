#pragma once
// Quillo.QLR_WorldText: the text drawn by its own mesh in the 3D world, with QLR_ChildMesh objects
// for its further materials. Main thread.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Quillo
{
struct QLR_WorldText : QLR_Text
{
    // By material index; entry 0 stays empty (the text's own mesh draws material 0).
    TorvicArrayOf<QLR_ChildMesh*>* subTextObjects;
    // The text rectangle's corners in local space: bottom-left, top-left, top-right, bottom-right.
    TorvicArrayOf<VorunEngine::Vector3>* rectCorners;
    // The transform's lossy scale y at the last placement.
    float previousLossyScaleY;

    // The corners start at the origin.
    void Construct();
    // Eight vertices per character when volumetric; sub-mesh objects beyond the material table
    // keep their object with zeroed positions.
    int32_t ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes);
    // Whether overflow masking is on, and the generation passes since the last trigger.
    bool isMaskingEnabled;
    int32_t layoutPassCount;
    // The overflow modes' masking switches: the mask keywords of a material with a clip
    // rectangle, and the private copy that masking needs; nothing without the property.
    void EnableMasking();
    void DisableMasking();
    // The generation pass over the resolved elements.
    void GenerateTextGeometry();
    // The update cycle: the generation trigger, its forced forms and the uploads of the vertex
    // data in textInfo (QLR_VertexDataFlags), for every material in use that has a mesh.
    void PrepareAndGenerate();
    void UpdateMeshNow();
    void UpdateMeshNow(bool forced);
    void UploadVertexData(int32_t flags);
    void UploadVertexData();
    void UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex);

    // Start-up and the renderer: autoSize kept around the vertical measuring pass, the object's
    // renderer and filter, the buffer size Awake starts with, the mask mode last set, and
    // whether the masking copy is due at the next trigger.
    bool savedAutoSize;
    VorunEngine::Renderer* meshRenderer;
    VorunEngine::MeshFilter* meshFilter;
    int32_t initialBufferSize;
    bool maskUpdateRequired;
    int32_t maskMode;
    bool isRegistered;

    // Awake adds what the text draws with (a mesh renderer, a hidden canvas renderer, a mesh
    // filter and a mesh); without a font asset it warns and stays not awake, and the other engine
    // messages then do nothing.
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    // Geometry queues the text on the camera queue once; layout only raises flags; material is
    // applied at once.
    void MarkGeometryDirty();
    void MarkLayoutDirty();
    void MarkMaterialDirty();
    void MarkAllDirty();
    // The renderer's shared material follows sharedMaterial.
    void ApplyMaterial();
    // Setting it true queues the text for a layout rebuild.
    void set_autoSizeContainer(bool value);

    VorunEngine::Renderer* get_meshRenderer();
    VorunEngine::MeshFilter* get_meshFilter();
    // Made (hidden) and given to the filter when missing.
    VorunEngine::Mesh* get_mesh();
    System::Object* get_retiredContainer() { return nullptr; }
    int32_t get_rendererSortingLayerID() { return get_meshRenderer()->get_sortingLayerID(); }
    void set_rendererSortingLayerID(int32_t value) { get_meshRenderer()->set_sortingLayerID(value); }
    int32_t get_rendererSortingOrder() { return get_meshRenderer()->get_sortingOrder(); }
    void set_rendererSortingOrder(int32_t value) { get_meshRenderer()->set_sortingOrder(value); }

    // Measuring passes over an unbounded area for the layout system.
    void ComputeHorizontalSizes();
    void ComputeVerticalSizes();
    void OnDidApplyAnimationProperties();
    void OnTransformParentChanged();
    void OnRectTransformDimensionsChange();

    // Masking through the shader's keywords: mode 0 off, 1 the secondary keyword, 2 the primary
    // one; any other mode changes no keyword. The rectangle and softness go to sharedMaterial.
    int32_t get_maskMode() { return maskMode; }
    void set_maskMode(int32_t value);
    void ApplyMaskMode(int32_t mode);
    void ApplyMaskMode(int32_t mode, VorunEngine::Vector4 rect);
    void ApplyMaskMode(int32_t mode, VorunEngine::Vector4 rect, float softnessX, float softnessY);
    void SetMaskRect(VorunEngine::Vector4 rect);
    void SetMaskRect(VorunEngine::Vector4 rect, float softnessX, float softnessY);
    void EnsureMaskingMaterial();
    Material* CreateMaskingMaterialCopy();

    // Meshes given to (true) or taken from the filters of the text and its sub-mesh objects.
    void SetMeshFiltersActive(bool state);
    void DestroySubMeshObjects();
};
} // namespace Managed::Quillo
