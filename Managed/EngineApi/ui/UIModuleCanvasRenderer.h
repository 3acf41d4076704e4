#pragma once
// VorunEngine.CanvasRenderer: the handle of the engine's canvas renderer. Members forward to the
// canvas module's internal calls; the two-argument SetMaterial and the stream conversions call
// them in the order given here. The stream lists cross as untyped objects whose storage the
// engine writes directly. Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine
{
struct CanvasRenderer : Component
{
    using StreamList = System::Collections::Generic::List_1;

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
    // The engine's mesh object (null clears it).
    void SetMesh(Object* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    static void SplitUIVertexStreams(StreamList* vertices, StreamList* positions, StreamList* colors, StreamList* uv0S,
                                     StreamList* uv1S, StreamList* uv2S, StreamList* uv3S, StreamList* normals,
                                     StreamList* tangents, StreamList* indices);
    static void SplitUIVertexStreamsWithoutIndices(StreamList* vertices, StreamList* positions, StreamList* colors,
                                                   StreamList* uv0S, StreamList* uv1S, StreamList* uv2S,
                                                   StreamList* uv3S, StreamList* normals, StreamList* tangents);
    static void CreateUIVertexStream(StreamList* vertices, StreamList* positions, StreamList* colors, StreamList* uv0S,
                                     StreamList* uv1S, StreamList* uv2S, StreamList* uv3S, StreamList* normals,
                                     StreamList* tangents, StreamList* indices);
};
} // namespace Managed::VorunEngine
