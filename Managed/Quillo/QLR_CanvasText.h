#pragma once
// Quillo.QLR_CanvasText: the text drawn by its canvas renderer inside a canvas, with
// QLR_ChildMeshUI objects for its further materials. Main thread.
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_Text.h"

namespace Managed::Quillo
{
struct QLR_CanvasText : QLR_Text
{
    // By material index; entry 0 stays empty (the text's own canvas renderer draws material 0).
    TorvicArrayOf<QLR_ChildMeshUI*>* subTextObjects;
    // The text rectangle's corners in local space: bottom-left, top-left, top-right, bottom-right.
    TorvicArrayOf<VorunEngine::Vector3>* rectCorners;
    // The transform's lossy scale y at the last placement.
    float previousLossyScaleY;

    // The corners start at the origin and the last scale unseen (-1).
    void Construct();
    // Four vertices per character; sub-mesh objects take the text's pivot, and those beyond the
    // material table keep their object with no mesh on their canvas renderer.
    int32_t ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes);
    // Whether overflow masking is on, and the generation passes since the last trigger.
    bool isMaskingEnabled;
    int32_t layoutPassCount;
    // The overflow modes' masking switches: a private material copy that clips to the text area
    // (the margins' rectangle grown by the mask softness), destroyed again when masking ends.
    void EnableMasking();
    void DisableMasking();
    void UpdateClipRect();
    // Resizes the main mesh's buffers to n quads and hands the mesh to the canvas renderer.
    void ResizeMainMesh(int32_t n);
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
    void ClearMesh();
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
    // A stored material reference that LoadFont takes when the text has none (set only from loaded
    // component data).
    Material* pendingSharedMaterial;

    // The buffer size Awake starts with, the mask offset scripts set, and whether the text has
    // been enabled since Awake.
    int32_t initialBufferSize;
    VorunEngine::Vector4 maskOffset;
    bool isRegistered;

    // Awake finds or adds the rectangle, the canvas renderer and a mesh; without a font asset it
    // warns and stays not awake, and the other engine messages then do nothing. Enabled, the
    // text registers with its canvas; disabled, it leaves the canvas and both rebuild queues.
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    // The per-frame scale check (main thread, enabled texts only).
    void LateUpdate();
    // The nearest active and enabled canvas above the object, or null.
    VorunEngine::Canvas* FindCanvas();
    // Each mark queues the text once in the canvas rebuild registry; nothing while the registry
    // rebuilds graphics.
    void MarkGeometryDirty();
    void MarkLayoutDirty();
    void MarkMaterialDirty();
    void MarkAllDirty();
    // Setting it true queues the text for a layout rebuild.
    void set_autoSizeContainer(bool value);
    // Preferred sizes for the layout system.
    void ComputeHorizontalSizes();
    void ComputeVerticalSizes();
    void OnDidApplyAnimationProperties();
    void OnCanvasHierarchyChanged();
    void OnTransformParentChanged();
    void OnRectTransformDimensionsChange();
    void UpdateSubMeshPivots();

    // Materials: sharedMaterial through the object's material modifiers, the stencil copy while
    // masks enclose the text, one material on the canvas renderer.
    Material* get_renderMaterial();
    Material* ModifyRenderMaterial(Material* baseMaterial);
    void ApplyMaterial();
    void RecalculateMask();
    // Never culled by a rectangle mask while ignoreMaskCulling is set.
    void CullByRect(VorunEngine::Rect clipRect, bool validRect);
    VorunEngine::Vector4 get_maskOffset() { return maskOffset; }
    void set_maskOffset(VorunEngine::Vector4 value);
    // The fades reach every sub-mesh object in use; a missing one is skipped.
    void OnCrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void OnCrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
};
} // namespace Managed::Quillo
