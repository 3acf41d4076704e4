/*
 * Builds a render node queue and, beside it, the packed instance list that describes the same
 * nodes, and declares two constant-buffer layouts for programs that draw them. Each added node
 * appends one entry of fixed stride, so entry i belongs to node i and its parts are reached by
 * index arithmetic alone. A part can therefore be set only after its node was added.
 */
#include "Runtime/GfxDevice/TestSupport/InstancedRenderNodes.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Math/Quaternion.h"

#include <cstring>

InstancedRenderNodes::InstancedRenderNodes(uint32_t builtinMask)
    : m_Layout(GetInstanceListLayout(builtinMask)), m_Queue(kMemRenderer)
{
}

RenderNode& InstancedRenderNodes::Add(uint32_t materialIndex)
{
    const uint32_t index = m_Queue.GetNodeCount();
    RenderNode& node = m_Queue.AddNode();
    const float f = static_cast<float>(index);
    node.worldMatrix.SetTRS(Vector3f(f, 2.0f * f, -f), EulerToQuaternion(Vector3f(0.0f, 0.01f * f, 0.0f)),
                            Vector3f(1.0f + 0.5f * f, 1.0f, 2.0f));
    node.rendererInstanceId = static_cast<int32_t>(index) + 1;
    // The list is counted in 64-bit units: with a stride of 3, node 2 gets units 6 to 8. The first
    // unit holds the node index in its first four bytes and the material index in the next four;
    // the parts stay zero until SetPartFloat4 writes them.
    const size_t first = m_List.size();
    m_List.resize(first + m_Layout.stride, 0);
    std::memcpy(&m_List[first], &index, sizeof(index));
    std::memcpy(reinterpret_cast<uint8_t*>(&m_List[first]) + sizeof(index), &materialIndex, sizeof(materialIndex));
    return node;
}

void InstancedRenderNodes::SetPartFloat4(uint32_t instance, uint32_t partUnit, uint32_t index, const float values[4])
{
    // A float4 fills two units, hence 2 * index: stride 9, instance 2, part unit 1 and index 3
    // land on units 25 and 26.
    std::memcpy(&m_List[static_cast<size_t>(instance) * m_Layout.stride + partUnit + 2 * index], values,
                4 * sizeof(float));
}

void AddMatrixAndColorArray(GpuProgramParameters& params, int32_t arraySize)
{
    const int32_t cb = params.AddConstantBuffer("VorunInstancing_PerDraw0", 144 * arraySize, 0, 1);
    const int32_t s = params.AddStructParam("PerDrawArray", 0, 144, arraySize, cb);
    params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
    params.AddMatrixParam("vorun_WorldToObjectArray", 64, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
    params.AddVectorParam("_Color", 128, 0, kParamTypeFloat, 4, cb, s, nullptr);
}

PerInstanceArray AddMatrixAndProbeArrays(GpuProgramParameters& params, int32_t arraySize, int32_t structSize)
{
    const int32_t cb =
        params.AddConstantBuffer("VorunInstancing_PerDraw0", structSize * arraySize, 0, kConstantBufferPerInstance);
    const int32_t s = params.AddStructParam("PerDrawArray", 0, structSize, arraySize, cb);
    params.AddMatrixParam("vorun_ObjectToWorldArray", 0, 0, kParamTypeFloat, 4, 4, cb, s, nullptr);
    // The bound is inclusive and needs the built-ins from SHAr to SHC to be consecutive. With
    // seven vectors the last starts at 64 + 96 = 160, so structSize has to be at least 176.
    for (int32_t i = 0; i <= kInstancingBuiltinSHC - kInstancingBuiltinSHAr; ++i)
        params.AddVectorParam(GetInstancingBuiltinInfo(kInstancingBuiltinSHAr + i).arrayName, 64 + 16 * i, 0,
                              kParamTypeFloat, 4, cb, s, nullptr);
    return PerInstanceArray{cb, s};
}
