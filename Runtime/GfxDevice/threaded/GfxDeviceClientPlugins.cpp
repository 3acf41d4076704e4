// The client's immediate mode, plug-in callbacks, debug names, surface usage markers, depth bias
// and stereo target operations. All test m_Serialize.
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Gives the real surface behind a client surface for direct calls to the real device, and null for
// null. The cast is unchecked, so only a ClientDeviceRenderSurface may come in.
RenderSurfaceBase* RealSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientDeviceRenderSurface*>(surface)->m_RealSurface : nullptr;
}
// Null is accepted and skipped, so the loops over active targets can pass empty slots without a
// test of their own.
void SetUsageMarker(RenderSurfaceBase* surface, int32_t marker)
{
    if (surface != nullptr)
        static_cast<ClientDeviceRenderSurface*>(surface)->m_UsageMarker = marker;
}
} // namespace

// Writes the command id and then `count` floats, the order in which they must be read back. With
// `publish` false the command stays in the stream until a later call submits.
void GfxDeviceClient::WriteFloats(int32_t command, const float* values, uint64_t count, bool publish)
{
    WriteCommand(command);
    WriteArray(Stream(), values, count);
    if (publish)
        SubmitCommands();
}

// A vertex is submitted at once. Normals, colours and texture coordinates are only written, so
// they have to be set before the vertex they belong to, which then takes them along with its own
// submit.
void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateVertex(x, y, z);
    const float v[3] = {x, y, z};
    WriteFloats(kGfxCmd_ImmediateVertex, v, 3, true);
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateNormal(x, y, z);
    const float v[3] = {x, y, z};
    WriteFloats(kGfxCmd_ImmediateNormal, v, 3, false);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    const float v[4] = {r, g, b, a};
    WriteFloats(kGfxCmd_ImmediateColor, v, 4, false);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    const float v[3] = {x, y, z};
    WriteFloats(kGfxCmd_ImmediateTexCoordAll, v, 3, false);
}

// Written by hand rather than through WriteFloats because the unit has to sit between the command
// id and the three floats. Like the other attributes it is not submitted here.
void GfxDeviceClient::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmd_ImmediateTexCoord);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(unit));
    const float v[3] = {x, y, z};
    WriteArray(Stream(), v, 3);
}

void GfxDeviceClient::ImmediateBegin(int32_t topology, uint32_t channelMask)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateBegin(topology, channelMask);
    WriteCommand(kGfxCmd_ImmediateBegin);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(topology));
    Write<uint32_t>(Stream(), channelMask);
    SubmitCommands();
}

void GfxDeviceClient::ImmediateEnd()
{
    // Runs ahead of the m_Serialize test, so the active surfaces are marked whether the draw is
    // recorded or goes straight to the real device.
    BeforeDrawCall();
    if (!m_Serialize)
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmd_ImmediateEnd);
    SubmitCommands();
}

void GfxDeviceClient::BeforeDrawCall()
{
    // While timingActive is zero, a draw leaves the usage markers of the active surfaces as they
    // are.
    if (m_Stats.draw.timingActive == 0)
        return;
    // Both limits are needed: a count of 2 touches slots 0 and 1, and a count above 8 still stops
    // after slot 7.
    for (int i = 0; i < m_ActiveColorCount && i < 8; ++i)
        SetUsageMarker(m_ActiveColorSurfaces[i], 2);
    SetUsageMarker(m_ActiveDepthSurface, 2);
}

// Puts the markers BeforeDrawCall sets to 2 back to 0 for the active colour and depth surfaces.
// Unlike BeforeDrawCall it does so whatever timingActive holds. It changes client-side surfaces
// only and writes no command.
void GfxDeviceClient::ResetActiveTargetsContentState()
{
    for (int i = 0; i < m_ActiveColorCount && i < 8; ++i)
        SetUsageMarker(m_ActiveColorSurfaces[i], 0);
    SetUsageMarker(m_ActiveDepthSurface, 0);
}

void GfxDeviceClient::ResetSurfaceContentState(RenderSurfaceHandle& surface) { SetUsageMarker(surface.object, 0); }

// Queues a plug-in callback together with its data. With a non-zero size the bytes themselves
// travel in the stream. With size 0 the bare pointer does, so whatever it points to must stay
// valid until the callback has run.
void GfxDeviceClient::InsertCustomMarkerCallbackAndData(VorunRenderingEventAndData callback, int32_t eventId,
                                                        void* data, int32_t dataSize)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarkerCallbackAndData(callback, eventId, data, 0);
    ThreadedStreamBuffer& stream = Stream();
    // The data is copied whole, never in chunks: a block the ring cannot hold at once would stall it.
    if (dataSize < 0 || static_cast<uint64_t>(dataSize) > stream.GetLargestInlineBlock())
    {
        ErrorString(FormatString("InsertCustomMarkerCallbackAndData: %d bytes of data do not fit the command stream; "
                                 "the callback is not queued",
                                 dataSize)
                        .c_str());
        // Returns before the command id is written, so a refused call leaves no command without
        // its arguments in the stream. The negative test comes first because -1 cast to uint64_t
        // would be a huge size.
        return;
    }
    WriteCommand(kGfxCmd_InsertCustomMarkerCallbackAndData);
    Write(stream, callback);
    Write<int32_t>(stream, eventId);
    // The size also tells the reader what follows: 5 means five bytes of data, 0 means one pointer
    // value.
    Write<uint64_t>(stream, static_cast<uint64_t>(dataSize));
    if (dataSize != 0)
        WriteArray(stream, static_cast<const uint8_t*>(data), static_cast<uint64_t>(dataSize));
    else
        Write(stream, data);
    SubmitCommands();
}

// When recording, `data` must point to at least sizeof(PluginEventRecord) readable bytes, as that
// many are always copied. Null gives a zeroed record instead. The direct call hands the pointer on
// unchanged.
void GfxDeviceClient::InsertPluginDataEventCallback(VorunRenderingEventAndData callback, void* data)
{
    if (!m_Serialize)
        return m_RealDevice->InsertPluginDataEventCallback(callback, data);
    PluginEventRecord record{};
    if (data != nullptr)
        std::memcpy(&record, data, sizeof(record));
    WriteCommand(kGfxCmd_InsertPluginDataEventCallback);
    Write(Stream(), callback);
    Write(Stream(), record);
    SubmitCommands();
}

void GfxDeviceClient::UpdateTextureFromCallback(VorunRenderingEventAndData callback,
                                                VorunRenderingExtTextureUpdateParams* params)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateTextureFromCallback(callback, params);
    WriteCommand(kGfxCmd_UpdateTextureFromCallback);
    Write(Stream(), callback);
    // The parameters go in by value, so the caller's struct need not outlive this call. A null
    // pointer is recorded as a value-initialised struct, whereas the direct call passes the null
    // itself.
    Write(Stream(), params != nullptr ? *params : VorunRenderingExtTextureUpdateParams{});
    SubmitCommands();
}

void GfxDeviceClient::NotifyNativePlugins(int32_t eventType)
{
    if (!m_Serialize)
        return m_RealDevice->NotifyNativePlugins(eventType);
    WriteCommand(kGfxCmd_NotifyNativePlugins);
    Write<int32_t>(Stream(), eventType);
    SubmitCommands();
}

void GfxDeviceClient::InsertCustomMarkerCallback(VorunRenderingEvent callback, int32_t eventId)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarkerCallback(callback, eventId);
    WriteCommand(kGfxCmd_InsertCustomMarkerCallback);
    Write(Stream(), callback);
    Write<int32_t>(Stream(), eventId);
    SubmitCommands();
}

// Writes the characters with their terminating zero, so "abc" takes 4 bytes. The name must not be
// null. Callers write the same length just before, and the two must agree or the reader would lose
// its place in the stream.
void GfxDeviceClient::WriteName(const char* name)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(name)) + 1;
    WriteArray(Stream(), name, length);
}

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextureName(texture, name);
    // Set only when recording, on the current context, as WriteNamedRecord does for the other
    // named objects.
    CurrentContext().m_Uncacheable = true;
    const char* text = name != nullptr ? name : "";
    WriteCommand(kGfxCmd_SetTextureName);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(texture.m_ID));
    Write<uint32_t>(Stream(), static_cast<uint32_t>(std::strlen(text)) + 1);
    WriteName(text);
}

// Shared by the surface, buffer and program names: command id, then the object pointer with the
// name's length, then the text. A null name is recorded as an empty one with length 1, for its
// terminator.
void GfxDeviceClient::WriteNamedRecord(int32_t command, void* object, const char* name)
{
    CurrentContext().m_Uncacheable = true;
    const char* text = name != nullptr ? name : "";
    WriteCommand(command);
    Write(Stream(), NamedRecordArgs{object, static_cast<uint32_t>(std::strlen(text)) + 1});
    WriteName(text);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetRenderSurfaceName(RealSurface(surface), name);
    // The record carries the client's own surface, while the direct call above unwraps it first.
    // Replay therefore has to do the unwrapping.
    WriteNamedRecord(kGfxCmd_SetRenderSurfaceName, surface, name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetBufferName(
            buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr, name);
    // As with surfaces, the ThreadedBuffer itself is recorded and not its realBuffer.
    WriteNamedRecord(kGfxCmd_SetBufferName, buffer, name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetGpuProgramName(program, name);
    WriteNamedRecord(kGfxCmd_SetGpuProgramName, program, name);
}

void GfxDeviceClient::SetGlobalDepthBias(float depthBias, float slopeDepthBias)
{
    // The base class gets the values in both modes, before the path is chosen.
    GfxDevice::SetGlobalDepthBias(depthBias, slopeDepthBias);
    if (!m_Serialize)
        return m_RealDevice->SetGlobalDepthBias(depthBias, slopeDepthBias);
    const float v[2] = {depthBias, slopeDepthBias};
    WriteFloats(kGfxCmd_SetGlobalDepthBias, v, 2, false);
}

void GfxDeviceClient::NotifyOptionalDisplayModule(int32_t first, int32_t second)
{
    if (!m_Serialize)
        return m_RealDevice->NotifyOptionalDisplayModule(first, second);
    WriteCommand(kGfxCmd_NotifyOptionalDisplayModule);
    // The casts keep the bit patterns, so -1 is written as 0xFFFFFFFF.
    const uint32_t values[2] = {static_cast<uint32_t>(first), static_cast<uint32_t>(second)};
    WriteArray(Stream(), values, 2);
}

void GfxDeviceClient::SetSinglePassStereo(int32_t mode)
{
    // A repeated mode ends here in both modes of the client: no dirty mark, no command and no call
    // to the real device. m_FrameState.stereoMode must therefore keep matching what was last sent,
    // or a needed change would be dropped.
    if (mode == m_FrameState.stereoMode)
        return;
    m_FrameState.stereoMode = mode;
    MarkStateDirty();
    if (!m_Serialize)
        return m_RealDevice->SetSinglePassStereo(mode);
    WriteCommand(kGfxCmd_SetSinglePassStereo);
    Write<int32_t>(Stream(), mode);
}
