#pragma once
// For tests and benchmarks of instanced drawing: render nodes in a queue with the instance list the
// render loop would build over them, and the per-instance program layout most of them draw with.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/InstanceDataFill.h"

#include <cstdint>
#include <vector>

class GpuProgramParameters;

class InstancedRenderNodes
{
  public:
    // The instance list carries the parts a layout with this built-in mask reads.
    explicit InstancedRenderNodes(uint32_t builtinMask);

    // A node whose world matrix differs from every other node's (a translation, a scale and a
    // turn that grow with its index), and its instance.
    RenderNode& Add(uint32_t materialIndex = 0);
    // Sets float4 number `index` of a part of instance i (the part's unit offset from the layout).
    void SetPartFloat4(uint32_t instance, uint32_t partUnit, uint32_t index, const float values[4]);

    uint32_t GetCount() const { return m_Queue.GetNodeCount(); }
    uint32_t GetLengthInUnits() const { return static_cast<uint32_t>(m_List.size()); }
    const uint64_t* GetList() const { return m_List.data(); }
    const InstanceListLayout& GetListLayout() const { return m_Layout; }
    RenderNodeQueue& GetQueue() { return m_Queue; }

  private:
    InstanceListLayout m_Layout;
    RenderNodeQueue m_Queue;
    std::vector<uint64_t> m_List;
};

// One per-instance buffer "VorunInstancing_PerDraw0" holding an array of arraySize structs of 144
// bytes: "vorun_ObjectToWorldArray" at 0, "vorun_WorldToObjectArray" at 64 and the float4
// "_Color" at 128. An arraySize of 2 is the placeholder that a run-time count resizes.
void AddMatrixAndColorArray(GpuProgramParameters& params, int32_t arraySize);

// One per-instance buffer "VorunInstancing_PerDraw0" holding an array of arraySize structs of
// structSize bytes: "vorun_ObjectToWorldArray" at 0 and the seven probe vectors ("vorun_SHArArray"
// ... "vorun_SHCArray") at 64 + 16 i. Gives the buffer and the struct for further members.
struct PerInstanceArray
{
    int32_t buffer;
    int32_t structIndex;
};
PerInstanceArray AddMatrixAndProbeArrays(GpuProgramParameters& params, int32_t arraySize, int32_t structSize);
