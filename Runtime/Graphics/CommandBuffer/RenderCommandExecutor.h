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
#include <string>

class Material;
class Texture;

namespace Qarn
{
class Pass;
}

// Messages that could repeat every frame are logged once per distinct text.
void RenderCommandErrorOnce(const std::string& text);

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
    // Kinds 0-5.
    void ExecuteDraw(int32_t command, const uint8_t* record);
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
