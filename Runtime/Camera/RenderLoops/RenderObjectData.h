#pragma once
// The render-object lists a camera's render loops draw from: one entry per visible render node
// and material slot, opaque objects (render queue up to 2500) in one list and transparent ones in
// the other. Plain records, so the loops can sort them and split them across render jobs.
#include "Runtime/Allocator/dynamic_array.h"

#include <cstdint>

class Shader;

struct RenderObjectData
{
    // The replacement shader when one is active, else the material's shader.
    Shader* shader;
    // (material key << 20) | the low 20 bits of the node's property-block hash for the material
    // (not for instancing materials).
    uint32_t materialSortKey;
    int32_t nodeIndex;
    int16_t renderQueue;
    uint16_t subMeshIndex;
    // The replacement sub-shader, -1 without a replacement.
    int16_t subShaderIndex;
    int16_t materialIndex;
    // The transparency sort value, as float bits.
    float sortDistance;
    // Distance in front of the camera along its view direction.
    float cameraDepth;
    // Instancing materials: (mesh key << 16) | sub-mesh index; 0 otherwise.
    uint32_t instancingKey;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
};

// A growable list of render objects: capacity 1, then doubling, under the temporary-job label.
class RenderObjectList
{
  public:
    RenderObjectList() : m_Objects(MemLabelId(kMemTempJobAlloc)) {}

    RenderObjectData& Append() { return m_Objects.emplace_back(); }
    void Reserve(size_t count) { m_Objects.reserve(count); }
    void Clear() { m_Objects.clear(); }

    size_t size() const { return m_Objects.size(); }
    bool empty() const { return m_Objects.empty(); }
    size_t capacity() const { return m_Objects.capacity(); }
    RenderObjectData* data() { return m_Objects.data(); }
    const RenderObjectData* data() const { return m_Objects.data(); }
    RenderObjectData& operator[](size_t index) { return m_Objects[index]; }
    const RenderObjectData& operator[](size_t index) const { return m_Objects[index]; }
    RenderObjectData* begin() { return m_Objects.begin(); }
    RenderObjectData* end() { return m_Objects.end(); }
    const RenderObjectData* begin() const { return m_Objects.begin(); }
    const RenderObjectData* end() const { return m_Objects.end(); }

  private:
    dynamic_array<RenderObjectData> m_Objects;
};
