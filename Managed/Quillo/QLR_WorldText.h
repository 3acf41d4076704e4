#pragma once
// Quillo.QLR_WorldText: the text drawn by its own mesh in the 3D world, with QLR_ChildMesh objects
// for its further materials. Main thread.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_MaskMode.h"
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

    // The corners start at the origin and the last scale unseen (-1).
    void Construct();
    // Eight vertices per character when volumetric; sub-mesh objects beyond the material table
    // keep their object with zeroed positions.
    int32_t ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes);
    // Whether overflow masking is on, and the generation passes since the last trigger.
    bool isMaskingEnabled;
    int32_t layoutPassCount;
    // Masking through the material's keywords (QLR_MaskMode) and clip rectangle; requests on a
    // material without the clip rectangle are ignored. The generation trigger runs
    // EnsureMaskingMaterial first when maskUpdateRequired is set.
    bool maskUpdateRequired;
    int32_t maskMode;
    QLR_MaskMode get_maskMode() { return static_cast<QLR_MaskMode>(maskMode); }
    void set_maskMode(QLR_MaskMode value);
    void ApplyMaskMode(QLR_MaskMode mode);
    void ApplyMaskMode(QLR_MaskMode mode, VorunEngine::Vector4 rect);
    void ApplyMaskMode(QLR_MaskMode mode, VorunEngine::Vector4 rect, float softnessX, float softnessY);
    void SetMaskRect(VorunEngine::Vector4 rect);
    void SetMaskRect(VorunEngine::Vector4 rect, float softnessX, float softnessY);
    void EnableMasking();
    void DisableMasking();
    void EnsureMaskingMaterial();
    static Material* CreateMaskingMaterialCopy(Material* source);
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
    // The rest of the cycle: the canvas-element rebuild (before render: the trigger, then the
    // queued marks and a pending material), layout of a string without drawing, the text area
    // inside the margins and the rectangle's corners, the per-frame scale check and its rewrite
    // of the second texture coordinates' scale term, clearing, the bounds of all meshes, the
    // sub-mesh objects' enabled state and a fresh font set-up.
    void Rebuild(VorunEngine::UI::RebuildStage stage);
    QLR_TextInfo* LayOutString(TorvicString* source);
    void UpdateMarginSize();
    TorvicArrayOf<VorunEngine::Vector3>* GetTextRectCorners();
    void CheckTransformChange();
    void RefreshScaleInUV2(float lossyScaleY);
    void ClearMesh(bool uploadGeometry);
    VorunEngine::Bounds GetGeometryBounds();
    void SetSubMeshesActive(bool state);
    void ReloadFontAsset();
    // Materials, padding and font set-up: the font asset and its material resolved, the package
    // defaults of a new component, the two special glyphs, the padding the material's effects need,
    // the private copies and the shared-material lists across the sub-meshes, and the setters of
    // the material's properties.
    void LoadFont();
    void ApplyPackageDefaults();
    void CacheSpecialGlyphs(QLR_FontAsset* font);
    void RefreshPadding();
    float GetMaterialPadding();
    float GetMaterialPadding(Material* source);
    Material* GetMaterialInstance(Material* source);
    MaterialArray* GetMaterialInstances(MaterialArray* source);
    void InstallSharedMaterial(Material* value);
    MaterialArray* CollectSharedMaterials();
    void InstallSharedMaterials(MaterialArray* value);
    void ApplyFaceColor(Color32 value);
    void ApplyOutlineColor(Color32 value);
    void ApplyOutlineWidth(float value);
    void ApplyShaderDepth();
    void ApplyCulling();
    void ApplyPerspectiveCorrection();
    void UpdateEnvironmentMatrix();
    // The environment map's rotation; all zero at construction.
    VorunEngine::Matrix4x4 envMapMatrix;
    // Start-up and the renderer: autoSize kept around the vertical measuring pass, the object's
    // renderer and filter, the buffer size Awake starts with, and whether the text has been
    // enabled since Awake.
    bool savedAutoSize;
    VorunEngine::Renderer* meshRenderer;
    VorunEngine::MeshFilter* meshFilter;
    int32_t initialBufferSize;
    bool isRegistered;

    // Awake adds what the text draws with (a mesh renderer, a hidden canvas renderer, a mesh
    // filter and a mesh); without a font asset it warns and stays not awake, and the other engine
    // messages then do nothing.
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    // The per-frame scale check (main thread, enabled texts only).
    void LateUpdate();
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

    // Meshes given to (true) or taken from the filters of the text and its sub-mesh objects.
    void SetMeshFiltersActive(bool state);
    void DestroySubMeshObjects();
};
} // namespace Managed::Quillo
