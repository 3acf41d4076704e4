#pragma once
// The walk of one command buffer execution, shared by the files that execute its command kinds:
// the resolved tables, the saved device state and the change marks. Internal to the library;
// main thread.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>
#include <vector>

class Material;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;

namespace Qarn
{
class Pass;
class SubProgram;
} // namespace Qarn

// The live object of that class with that id, else null.
template <typename T> T* ResolveRenderCommandObject(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = LookUpRegistered(id);
    return object != nullptr && object->Is(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
}

// The GPU buffer of the compute buffer with that device id (the handle records hold), else null.
GfxBuffer* GetRenderCommandGpuBuffer(int32_t handle);

template <typename Record> Record ReadRenderCommand(const uint8_t* record)
{
    Record value;
    std::memcpy(&value, record, sizeof(Record));
    return value;
}

inline FastPropertyName RenderCommandPropertyName(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// The device state commands may change, saved before the walk.
struct RenderCommandSavedState
{
    static constexpr int32_t kMaxColorTargets = 8;
    float depthBias = 0.0f;
    float slopeDepthBias = 0.0f;
    bool scissorEnabled = false;
    RectInt scissor{0, 0, 0, 0};
    Matrix4x4f view;
    Matrix4x4f world;
    Matrix4x4f projection;
    int32_t colorCount = 0;
    RenderSurfaceHandle colors[kMaxColorTargets];
    RenderTexture* textures[kMaxColorTargets] = {};
    RenderSurfaceHandle depth;
    int32_t cubeFace = -1;
    uint8_t executingCommandBuffer = 0;
};

// One draw command: its record's table indices and matrix, then what they resolve to (the sheet,
// the entry's node, the material's data and shader, and the passes to apply).
struct RenderCommandDrawCall
{
    int32_t materialIndex = 0;
    int32_t pass = -1;
    int32_t subMesh = 0;
    int32_t sheetIndex = -1;
    int32_t entryIndex = -1;
    Matrix4x4f matrix;
    const ShaderPropertySheet* sheet = nullptr;
    uint32_t node = 0xFFFFFFFFu;
    SharedMaterialData* data = nullptr;
    Shader* shader = nullptr;
    const std::vector<Qarn::Pass*>* passes = nullptr;
    int32_t firstPass = 0;
    int32_t endPass = 0;
};

class RenderCommandExecutor
{
  public:
    RenderCommandExecutor(RenderingCommandBuffer& buffer, ShaderPassContext& context, RenderNodeQueue& queue);

    void Run(uint32_t flags, TempRenderTargetList* tempRTs, int32_t queueType, RenderTexture* cameraTargetOverride);

  private:
    void Prepare(TempRenderTargetList* tempRTs, RenderTexture* cameraTargetOverride);
    // Materials, shaders and one render node per draw entry.
    void PrepareDraws();
    uint32_t FillEntryNode(const RenderCommandDrawEntry& entry);
    void Save();
    void Restore();
    // record and tail point into the stream; fields are read with memcpy (a damaged stream may
    // misalign them).
    void ExecuteCommand(int32_t command, const uint8_t* record, const uint8_t* tail, size_t tailCount);
    // Kinds 11-13, 15-18 and 22: targets, viewport, scissor and clears.
    void ExecuteTargetCommand(int32_t command, const uint8_t* record);
    // Kinds 23 and 24.
    void ExecuteTemporaryTargetCommand(int32_t command, const uint8_t* record);
    // Kinds 25-28 and 30-33: the context's global properties and keywords.
    void ExecuteGlobalCommand(int32_t command, const uint8_t* record, const uint8_t* tail, size_t tailCount);
    // Kinds 34-36: matrices, depth bias and shadow sampling.
    void ExecuteDeviceStateCommand(int32_t command, const uint8_t* record);
    // Kinds 37-43 and 45: plug-in events, samples, fences and mip generation.
    void ExecuteEventCommand(int32_t command, const uint8_t* record);
    // Kinds 0-5.
    void ExecuteDraw(int32_t command, const uint8_t* record);
    // False when the draw is skipped: an index outside its table, no node, no material or shader,
    // or a bad pass (logged once).
    bool ResolveDraw(int32_t command, RenderCommandDrawCall& call);
    // The world matrix and transform type of the draw; a renderer's node also settles the sub-mesh.
    void SetDrawTransform(int32_t command, RenderCommandDrawCall& call);
    // One applied pass: channels are those the pass needs, variants its programs.
    void DrawPass(int32_t command, const uint8_t* record, const RenderCommandDrawCall& call, int32_t channels,
                  Qarn::SubProgram* const* variants);
    void DrawInstancedPass(const RenderCommandDrawCall& call, const ShaderPropertySheet& sheet, int32_t channels,
                           Qarn::SubProgram* const* variants);
    // Kinds 6-10 and 14.
    void ExecuteCompute(int32_t command, const uint8_t* record, const uint8_t* tail);
    // Kinds 19-21 and 44.
    void ExecuteCopyOrBlit(int32_t command, const uint8_t* record);
    void Blit(const uint8_t* record);
    // False (and the error once per text) for an index outside its table.
    bool CheckIndex(int32_t index, size_t count, const char* table, int32_t command) const;
    bool Target(int32_t index, const RenderCommandTarget& id, const char* context, int32_t command,
                RenderTexture*& out);
    // The texture of the table entry, else the resolved identifier; false when resolution failed.
    bool TextureOrTarget(int32_t index, const RenderCommandTarget& id, const char* context, int32_t command,
                         Texture*& out);

    RenderingCommandBuffer& m_Buffer;
    ShaderPassContext& m_Context;
    RenderNodeQueue& m_Queue;
    GfxDevice& m_Device;
    dynamic_array<Texture*> m_Textures;
    dynamic_array<RenderTexture*> m_Targets;
    dynamic_array<Material*> m_Materials;
    RenderCommandSavedState m_Saved;
    bool m_TargetsChanged = false;
    bool m_ScissorChanged = false;
    RenderTexture* m_ShadowMap = nullptr;
    int32_t m_ShadowMapFilter = 0;
};
