#pragma once
// VorunEngine.CanvasRenderer: the handle of the engine's canvas renderer. Members forward to the
// canvas module's internal calls; the two-argument SetMaterial and the stream conversions call
// them in the order given here. The stream conversions take typed lists, which cross to the
// engine as untyped objects whose storage it writes directly. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine
{
struct CanvasRenderer : Component
{
    template <class T> using ListOf = System::Collections::Generic::List<T>;

    void SetColor(Color color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void SetMaterial(Material* material, int32_t index);
    // Keeps at least one slot (writing the count even when unchanged), then slot 0 and the texture.
    void SetMaterial(Material* material, Texture* texture);
    Material* GetMaterial() { return GetMaterial(0); }
    Material* GetMaterial(int32_t index);
    void set_popMaterialCount(int32_t value);
    void SetPopMaterial(Material* material, int32_t index);
    void SetTexture(Texture* texture);
    void SetAlphaTexture(Texture* texture);
    // Null clears the geometry.
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    static void SplitUIVertexStreams(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions, ListOf<Color32>* colors,
                                     ListOf<Vector2>* uv0S, ListOf<Vector2>* uv1S, ListOf<Vector2>* uv2S,
                                     ListOf<Vector2>* uv3S, ListOf<Vector3>* normals, ListOf<Vector4>* tangents,
                                     ListOf<int32_t>* indices);
    static void SplitUIVertexStreamsWithoutIndices(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions,
                                                   ListOf<Color32>* colors, ListOf<Vector2>* uv0S,
                                                   ListOf<Vector2>* uv1S, ListOf<Vector2>* uv2S, ListOf<Vector2>* uv3S,
                                                   ListOf<Vector3>* normals, ListOf<Vector4>* tangents);
    static void CreateUIVertexStream(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions, ListOf<Color32>* colors,
                                     ListOf<Vector2>* uv0S, ListOf<Vector2>* uv1S, ListOf<Vector2>* uv2S,
                                     ListOf<Vector2>* uv3S, ListOf<Vector3>* normals, ListOf<Vector4>* tangents,
                                     ListOf<int32_t>* indices);
};
} // namespace Managed::VorunEngine
