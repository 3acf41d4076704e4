// The client's render state, transforms, stereo, viewport, scissor, texture bindings and shader
// properties: mirrors first on every path, then a command (threaded) or the real device.
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientCommandWriter.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

// Keeps one client state per distinct descriptor: two calls with equal descriptors return the same
// pointer, and only the first creates anything. The address of the map's element goes to the
// caller and onto the stream, so the map must never move or erase its elements while either is in
// use.
template <typename Client, typename Descriptor, typename Map, typename Real>
Real* GfxDeviceClient::FindOrCreateState(Map& map, const Descriptor& descriptor, int32_t command,
                                         Real* (GfxDevice::*create)(const Descriptor&))
{
    // Job clients share the parent's maps; the parent's own thread waits while its jobs run.
    Mutex* shared = m_JobParent != nullptr ? &m_JobParent->m_SharedTablesMutex : nullptr;
    // The lock covers just the lookup and insertion in the shared map. The command below goes to
    // this client's own stream.
    if (shared != nullptr)
        shared->Lock();
    const auto [found, inserted] = map.try_emplace(descriptor, Client{descriptor, nullptr});
    if (shared != nullptr)
        shared->Unlock();
    Client& state = found->second;
    // An existing entry has had its creation handled by whoever inserted it, so no second command
    // is written.
    if (!inserted)
        return reinterpret_cast<Real*>(&state);
    if (m_Serialize)
    {
        WriteCommand(command);
        // The client object's address travels, and realState is left at nullptr on this side. Only
        // the direct path below can fill it at once.
        Write<Client*>(Stream(), &state);
        SubmitCommands();
    }
    else
        state.realState = (m_RealDevice->*create)(descriptor);
    // Callers hold the client state object and pass it back to the matching Set operation.
    return reinterpret_cast<Real*>(&state);
}

void GfxDeviceClient::ResetMirroredState()
{
    // The qualified call is needed: a virtual one would land in the client's InvalidateState,
    // which calls this method again, without end.
    GfxDevice::InvalidateState();
    for (int32_t matrix : {kShaderMatProj, kShaderMatView, kShaderMatViewProj})
        m_BuiltinParams.matrices[matrix].SetIdentity();
    m_WorldMatrix.SetIdentity();
    m_ProjectionAsPassed.SetIdentity();
    m_WorldViewMatrix.SetIdentity();
    // The parameters are flagged as changed because their matrices were just replaced. The world
    // flag is cleared, as the world matrix starts again from identity.
    m_BuiltinParams.changed = 1;
    m_WorldChanged = 0;
}

// The mirrors are reset before the command is written or the real device is called, so getters on
// this thread see the reset state at once.
void GfxDeviceClient::InvalidateState()
{
    ResetMirroredState();
    if (m_Serialize)
        WriteCommand(kGfxCmd_InvalidateState);
    else
        m_RealDevice->InvalidateState();
}

// Plugin rendering needs nothing from the client on either path: both hooks write no command and
// do not reach the real device.
void GfxDeviceClient::BeforePluginRender() {}

void GfxDeviceClient::AfterPluginRender() {}

void GfxDeviceClient::SetMaxFramesInFlight(int32_t count)
{
    m_MaxFramesInFlight = count;
    if (!m_Serialize)
        return m_RealDevice->SetMaxFramesInFlight(count);
    WriteCommandValues(kGfxCmd_SetMaxFramesInFlight, static_cast<int32_t>(count));
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // An unchanged flag costs neither a command nor a second conversion of the mirrored
    // projection.
    if (enable == GetInvertProjectionMatrix())
        return;
    if (!m_Serialize)
    {
        // The mirror keeps the flag the real device keeps: one that never flips (OpenGL ES) leaves
        // the projection and its parameters as they are.
        m_RealDevice->SetInvertProjectionMatrix(enable);
        if (m_RealDevice->GetInvertProjectionMatrix() == enable)
            GfxDevice::SetInvertProjectionMatrix(enable);
        return;
    }
    // The threaded path does not ask the real device whether it accepted the flag, as the direct
    // path does. The mirror flips at once, and the flag travels as a whole word, 1 or 0.
    GfxDevice::SetInvertProjectionMatrix(enable);
    WriteCommandValues(kGfxCmd_SetInvertProjectionMatrix, static_cast<int32_t>(enable ? 1 : 0));
}

// The four Create methods differ only in map, command and factory method. The pointer they return
// is really a client state in disguise, meant for the Set method of the same kind.
DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    return FindOrCreateState<ClientDeviceBlendState>(SharedTables().m_BlendStates, state, kGfxCmd_CreateBlendState,
                                                     &GfxDevice::CreateBlendState);
}
DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    return FindOrCreateState<ClientDeviceDepthState>(SharedTables().m_DepthStates, state, kGfxCmd_CreateDepthState,
                                                     &GfxDevice::CreateDepthState);
}
DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return FindOrCreateState<ClientDeviceStencilState>(SharedTables().m_StencilStates, state,
                                                       kGfxCmd_CreateStencilState, &GfxDevice::CreateStencilState);
}
DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    return FindOrCreateState<ClientDeviceRasterState>(SharedTables().m_RasterStates, state, kGfxCmd_CreateRasterState,
                                                      &GfxDevice::CreateRasterState);
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // Undoes the cast made in FindOrCreateState, so a state that came straight from a real device
    // must not be passed in. The direct path unwraps it to realState; the stream carries the
    // client pointer, null included.
    auto* client = reinterpret_cast<const ClientDeviceBlendState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetBlendState(client != nullptr ? client->realState : nullptr);
    WriteCommandValues(kGfxCmd_SetBlendState, client);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    auto* client = reinterpret_cast<const ClientDeviceDepthState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetDepthState(client != nullptr ? client->realState : nullptr);
    WriteCommandValues(kGfxCmd_SetDepthState, client);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    auto* client = reinterpret_cast<const ClientDeviceRasterState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetRasterState(client != nullptr ? client->realState : nullptr);
    WriteCommandValues(kGfxCmd_SetRasterState, client);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    auto* client = reinterpret_cast<const ClientDeviceStencilState*>(state);
    if (!m_Serialize)
        return m_RealDevice->SetStencilState(client != nullptr ? client->realState : nullptr, stencilRef);
    // The pointer goes first and the reference value second, and the reader has to take them in
    // that order. A negative reference keeps its bits as an unsigned word.
    WriteCommandValues(kGfxCmd_SetStencilState, client);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(stencilRef));
}

// Writes no command and does not call the real device. The value is kept both in the client and in
// the current context, and the two must stay equal.
void GfxDeviceClient::SetStencilReference(int32_t stencilRef)
{
    m_StencilReference = stencilRef;
    CurrentContext().m_StencilRef = stencilRef;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    // Stored on every path, so GetSRGBWrite answers at once without waiting for the render thread.
    m_SRGBWrite = enable;
    if (!m_Serialize)
        return m_RealDevice->SetSRGBWrite(enable);
    WriteCommandValues(kGfxCmd_SetSRGBWrite, static_cast<int32_t>(enable ? 1 : 0));
}

bool GfxDeviceClient::GetSRGBWrite() { return m_SRGBWrite; }

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    // The frame state is changed and marked dirty before the paths split, so both modes mark it
    // even when the same value is set again.
    m_FrameState.userBackface = enable;
    MarkStateDirty();
    if (!m_Serialize)
        return m_RealDevice->SetUserBackfaceMode(enable);
    WriteCommandValues(kGfxCmd_SetUserBackfaceMode, static_cast<int32_t>(enable ? 1 : 0));
}

void GfxDeviceClient::SetForceCullMode(int32_t cullMode)
{
    m_FrameState.forceCullMode = cullMode;
    MarkStateDirty();
    if (!m_Serialize)
        return m_RealDevice->SetForceCullMode(cullMode);
    WriteCommandValues(kGfxCmd_SetForceCullMode, static_cast<int32_t>(cullMode));
}

void GfxDeviceClient::SetWireframe(bool enable)
{
    m_Wireframe = enable;
    if (!m_Serialize)
        return m_RealDevice->SetWireframe(enable);
    WriteCommandValues(kGfxCmd_SetWireframe, static_cast<int32_t>(enable ? 1 : 0));
}

bool GfxDeviceClient::GetWireframe() const { return m_Wireframe; }

// Goes to the base class alone; this override itself neither writes a command nor calls the real
// device.
void GfxDeviceClient::SetWorldMatrixAndType(const Matrix4x4f& matrix, int32_t transformType)
{
    GfxDevice::SetWorldMatrixAndType(matrix, transformType);
}

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // The base class updates the mirrored matrices first. The whole matrix then travels by value,
    // so the caller may change its own as soon as this returns.
    GfxDevice::SetWorldMatrix(matrix);
    if (!m_Serialize)
        return m_RealDevice->SetWorldMatrix(matrix);
    WriteCommandValues(kGfxCmd_SetWorldMatrix, matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxDevice::SetViewMatrix(matrix);
    if (!m_Serialize)
        return m_RealDevice->SetViewMatrix(matrix);
    WriteCommandValues(kGfxCmd_SetViewMatrix, matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The mirror is updated by the base class, but the argument is what travels, so the real
    // device starts from the same input as the mirror does.
    GfxDevice::SetProjectionMatrix(matrix);
    if (!m_Serialize)
        return m_RealDevice->SetProjectionMatrix(matrix);
    WriteCommandValues(kGfxCmd_SetProjectionMatrix, matrix);
}

void GfxDeviceClient::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    if (!m_Serialize)
        return m_RealDevice->UpdateViewProjectionMatrix();
    // No matrix is sent along. The receiver works from the view and projection it was given
    // earlier, so this command has to stay behind theirs in the stream.
    WriteCommand(kGfxCmd_UpdateViewProjectionMatrix);
}

void GfxDeviceClient::UpdateStereoViewProjectionMatrix(int32_t eye)
{
    GfxDevice::UpdateStereoViewProjectionMatrix(eye);
    if (!m_Serialize)
        return m_RealDevice->UpdateStereoViewProjectionMatrix(eye);
    WriteCommandValues(kGfxCmd_UpdateStereoViewProjectionMatrix, static_cast<int32_t>(eye));
}

void GfxDeviceClient::SetStereoMatrix(int32_t eye, int32_t kind, const Matrix4x4f& matrix)
{
    GfxDevice::SetStereoMatrix(eye, kind, matrix);
    if (!m_Serialize)
        return m_RealDevice->SetStereoMatrix(eye, kind, matrix);
    WriteCommandValues(kGfxCmd_SetStereoMatrix, static_cast<int32_t>(eye), static_cast<int32_t>(kind), matrix);
}

void GfxDeviceClient::GetStereoMatrix(int32_t eye, int32_t kind, Matrix4x4f& outMatrix) const
{
    // Answered from the mirror that SetStereoMatrix fills, so a matrix just set can be read back
    // before the render thread has seen it.
    GfxDevice::GetStereoMatrix(eye, kind, outMatrix);
}

void GfxDeviceClient::SetStereoViewport(int32_t eye, const RectInt& rect)
{
    GfxDevice::SetStereoViewport(eye, rect);
    if (!m_Serialize)
        return m_RealDevice->SetStereoViewport(eye, rect);
    WriteCommandValues(kGfxCmd_SetStereoViewport, static_cast<int32_t>(eye), rect);
}

void GfxDeviceClient::SetStereoScissorRects(const RectInt* rects)
{
    if (!m_Serialize)
        return m_RealDevice->SetStereoScissorRects(rects);
    WriteCommand(kGfxCmd_SetStereoScissorRects);
    // Exactly two rectangles are read, one for each eye, so the caller must pass an array of at
    // least two. Unlike the viewports, they are not mirrored here.
    WriteArray(Stream(), rects, 2);
}

void GfxDeviceClient::LinkStereoConstantBuffers(int32_t leftNameId, int32_t rightNameId, int32_t combinedNameId,
                                                int32_t size)
{
    if (!m_Serialize)
        return m_RealDevice->LinkStereoConstantBuffers(leftNameId, rightNameId, combinedNameId, size);
    // The four values travel as a single record in which the size takes 64 bits, so the reader
    // must use the same record type.
    WriteCommandValues(kGfxCmd_LinkStereoConstantBuffers,
                       LinkStereoArgs{leftNameId, rightNameId, combinedNameId, static_cast<uint64_t>(size)});
}

void GfxDeviceClient::SetStereoEyeMask(int32_t mask)
{
    // Compared with the mirrored mask: setting 3 when the mask is already 3 returns without a
    // command or a call to the real device.
    if (mask == GetStereoEyeMask())
        return;
    GfxDevice::SetStereoEyeMask(mask);
    if (!m_Serialize)
        return m_RealDevice->SetStereoEyeMask(mask);
    WriteCommandValues(kGfxCmd_SetStereoEyeMask, static_cast<int32_t>(mask));
}

void GfxDeviceClient::SetBackfaceMode(bool backface)
{
    if (!m_Serialize)
        return m_RealDevice->SetBackfaceMode(backface);
    // Not mirrored, so a repeated value is written again. The flag takes a single byte here, not
    // the word that the other switches use.
    WriteCommand(kGfxCmd_SetBackfaceMode);
    WriteByte(Stream(), backface);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    if (!m_Serialize)
        return m_RealDevice->SetViewport(rect);
    WriteCommandValues(kGfxCmd_SetViewport, rect);
}

RectInt GfxDeviceClient::GetViewport() const { return m_Viewport; }

void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    // The rectangle and the enabled state are kept apart. Setting a rectangle always turns the
    // scissor on as well.
    m_ScissorRect = rect;
    m_ScissorState = 1;
    if (!m_Serialize)
        return m_RealDevice->SetScissorRect(rect);
    WriteCommandValues(kGfxCmd_SetScissorRect, m_ScissorRect);
}

void GfxDeviceClient::DisableScissor()
{
    // The rectangle is kept, so GetScissorRect still returns the last one set while
    // IsScissorEnabled reports false.
    m_ScissorState = 0;
    if (!m_Serialize)
        return m_RealDevice->DisableScissor();
    WriteCommand(kGfxCmd_DisableScissor);
}

bool GfxDeviceClient::IsScissorEnabled() const { return m_ScissorState == 1; }

RectInt GfxDeviceClient::GetScissorRect() const { return m_ScissorRect; }

// Short arrays go through one command frame and longer ones through separate writes. Both put
// stage, count and bindings in the same order under the same command id, so a change to one form
// has to be made in the other.
void GfxDeviceClient::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    if (!m_Serialize)
        return m_RealDevice->SetTextures(shaderStage, count, textures);
    // A negative count sends no elements, though the count itself still travels unchanged.
    const uint32_t elements = count < 0 ? 0 : static_cast<uint32_t>(count);
    if (elements <= kFramedArrayLimit)
    {
        GfxCommandStream::FrameWriter frame(nullptr);
        // The size is announced up front: 8 bytes for the two integers plus the bindings, so three
        // bindings need 8 + 3 * sizeof(GfxTextureBinding). It has to match what the Put calls
        // below write. When no frame can be begun, nothing is written.
        if (BeginCommandFrame(kGfxCmd_SetTextures, 8 + elements * uint32_t(sizeof(GfxTextureBinding)), frame))
        {
            frame.Put<int32_t>(shaderStage);
            frame.Put<int32_t>(count);
            frame.PutArray(textures, elements);
            EndCommandFrame(frame);
        }
        return;
    }
    WriteCommand(kGfxCmd_SetTextures);
    Write<int32_t>(Stream(), shaderStage);
    Write<int32_t>(Stream(), count);
    WriteArray(Stream(), textures, elements);
}

void GfxDeviceClient::SetStageResourceHandles(int32_t shaderStage, int32_t count, const uint64_t* handles)
{
    if (!m_Serialize)
        return m_RealDevice->SetStageResourceHandles(shaderStage, count, handles);
    WriteCommand(kGfxCmd_SetStageResourceHandles);
    Write<int32_t>(Stream(), shaderStage);
    Write<int32_t>(Stream(), count);
    // A count of -1 is written as it is, followed by an array of no elements.
    WriteArray(Stream(), handles, count < 0 ? 0 : count);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    // Stays on the stream while the main thread owns the device: textures are made there.
    if (!m_Threaded && !m_Serialize)
        return m_RealDevice->SetTextureParams(texture, params);
    WriteCommandValues(kGfxCmd_SetTextureParams, static_cast<uint32_t>(texture.m_ID), params);
    // Submitted straight away, unlike most setters here, which leave their command for a later
    // submit.
    SubmitCommands();
}

void GfxDeviceClient::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    // An empty sheet changes nothing, so it is dropped before either path.
    if (properties.IsEmpty())
        return;
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesCopied(properties);
    // The copy always travels inline: a larger one would wait for room the ring never has.
    const size_t size = properties.GetFlattenedSize();
    if (size > Stream().GetLargestInlineBlock())
    {
        ErrorString(FormatString("SetShaderPropertiesCopied: a property sheet of %zu bytes does not fit in the "
                                 "command stream (at most %u bytes); it is not applied.",
                                 size, Stream().GetLargestInlineBlock())
                        .c_str());
        return;
    }
    // The size precedes the block so that the reader knows how many bytes follow. The sheet is
    // then flattened straight into the ring, with no temporary buffer, and the caller may change
    // or release it after the call.
    WriteCommandValues(kGfxCmd_SetShaderPropertiesCopied, static_cast<uint64_t>(size));
    if (void* block = Stream().GetWriteDataPointer(static_cast<uint32_t>(size), 4))
        properties.Flatten(block);
}

void GfxDeviceClient::SetShaderPropertiesShared(const ShaderPropertySheet& properties)
{
    if (properties.IsEmpty())
        return;
    if (!m_Serialize)
        return m_RealDevice->SetShaderPropertiesShared(properties);
    WriteCommand(kGfxCmd_SetShaderPropertiesShared);
    // Only the pointer travels, so the reference is taken before it is written: otherwise the
    // caller's last release could destroy the sheet before the command is read. The reference
    // belongs to the command from then on. The contents are not copied, so the sheet should stay
    // unchanged until then.
    properties.AddRef();
    Write<const ShaderPropertySheet*>(Stream(), &properties);
}

void GfxDeviceClient::CopyTransformStateFrom(const GfxDevice& other)
{
    // Copying from itself must stop here, since the code below would clear this client's own
    // active surfaces.
    if (&other == this)
        return;
    GfxDevice::CopyTransformStateFrom(other);
    // The other device's render targets are not taken over. The active surfaces are emptied so
    // that the copied transforms are not paired with targets from before.
    for (RenderSurfaceBase*& surface : m_ActiveColorSurfaces)
        surface = nullptr;
    m_ActiveDepthSurface = nullptr;
    m_ActiveColorCount = 0;
    // Only another client has this mirror to copy; with any other device the sRGB setting stays as
    // it was. No command is written for any of this.
    if (const auto* client = dynamic_cast<const GfxDeviceClient*>(&other))
        m_SRGBWrite = client->m_SRGBWrite;
}

void GfxDeviceClient::RestoreTransformState(const GfxTransformState& state)
{
    // Unlike CopyTransformStateFrom, this also passes the state on: the mirror first, then the
    // complete state by value, so the caller's copy need not outlive the call.
    GfxDevice::RestoreTransformState(state);
    if (!m_Serialize)
        return m_RealDevice->RestoreTransformState(state);
    WriteCommandValues(kGfxCmd_RestoreTransformState, state);
}
