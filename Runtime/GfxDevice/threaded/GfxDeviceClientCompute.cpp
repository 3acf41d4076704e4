// The client's compute buffer counters, random-write targets, procedural draws and command-buffer
// execution kind. All test m_Serialize; buffers travel as their proxies.
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

using namespace GfxCommandStream;

namespace
{
GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}
ThreadedBuffer* Proxy(GfxBuffer* buffer) { return static_cast<ThreadedBuffer*>(buffer); }
} // namespace

void GfxDeviceClient::SetComputeBufferCounterValue(GfxBuffer* buffer, uint32_t value)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferCounterValue(RealBuffer(buffer), value);
    WriteCommand(kGfxCmd_SetComputeBufferCounterValue);
    Write(Stream(), Proxy(buffer));
    Write<uint32_t>(Stream(), value);
}

void GfxDeviceClient::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    if (!m_Serialize)
        return m_RealDevice->CopyComputeBufferCount(RealBuffer(source), RealBuffer(destination), destinationOffset);
    WriteCommand(kGfxCmd_CopyComputeBufferCount);
    Write(Stream(), Proxy(source));
    Write(Stream(), Proxy(destination));
    Write<uint32_t>(Stream(), destinationOffset);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    m_RandomWriteTargetSet = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetTexture(index, texture);
    WriteCommand(kGfxCmd_SetRandomWriteTargetTexture);
    Write<int32_t>(Stream(), index);
    Write<int32_t>(Stream(), texture.m_ID);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int32_t index, GfxBuffer* buffer)
{
    m_RandomWriteTargetSet = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, RealBuffer(buffer));
    WriteCommand(kGfxCmd_SetRandomWriteTargetBuffer);
    Write<int32_t>(Stream(), index);
    Write(Stream(), Proxy(buffer));
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetSet = false;
    if (!m_Serialize)
        return m_RealDevice->ClearRandomWriteTargets();
    WriteCommand(kGfxCmd_ClearRandomWriteTargets);
}

void GfxDeviceClient::SetCommandBufferExecutionKind(int32_t kind)
{
    if (!m_Serialize)
        return m_RealDevice->SetCommandBufferExecutionKind(kind);
    WriteCommand(kGfxCmd_SetCommandBufferExecutionKind);
    Write<int32_t>(Stream(), kind);
}

void GfxDeviceClient::DrawNullGeometry(int32_t topology, int32_t vertexCount, int32_t instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometry(topology, vertexCount, instanceCount);
    WriteCommand(kGfxCmd_DrawNullGeometry);
    const int32_t values[3] = {topology, vertexCount, instanceCount};
    WriteArray(Stream(), values, 3);
}

void GfxDeviceClient::DrawNullGeometryIndirect(int32_t topology, GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawNullGeometryIndirect(topology, RealBuffer(argumentBuffer), argumentOffset);
    WriteCommand(kGfxCmd_DrawNullGeometryIndirect);
    Write<int32_t>(Stream(), topology);
    Write(Stream(), Proxy(argumentBuffer));
    Write<uint32_t>(Stream(), argumentOffset);
}

void GfxDeviceClient::DrawIndexedNullGeometry(int32_t topology, GfxBuffer* indexBuffer, int32_t indexCount,
                                              int32_t instanceCount, int32_t baseVertex)
{
    if (!m_Serialize)
        return m_RealDevice->DrawIndexedNullGeometry(topology, RealBuffer(indexBuffer), indexCount, instanceCount,
                                                     baseVertex);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometry);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    Write(Stream(), Proxy(indexBuffer));
    const int32_t values[3] = {indexCount, instanceCount, baseVertex};
    WriteArray(Stream(), values, 3);
}

void GfxDeviceClient::DrawIndexedNullGeometryIndirect(int32_t topology, GfxBuffer* indexBuffer,
                                                      GfxBuffer* argumentBuffer, uint32_t argumentOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawIndexedNullGeometryIndirect(topology, RealBuffer(indexBuffer),
                                                             RealBuffer(argumentBuffer), argumentOffset);
    WriteCommand(kGfxCmd_DrawIndexedNullGeometryIndirect);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    Write(Stream(), Proxy(indexBuffer));
    Write(Stream(), Proxy(argumentBuffer));
    Write<uint32_t>(Stream(), argumentOffset);
}
