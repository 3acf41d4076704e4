// Execution of a rendering command buffer: the tables resolved once, the device state that
// commands change saved, the stream walked command by command and the state restored.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GPUFenceRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/RenderCommandExecutor.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>
#include <cstring>

namespace
{
// The same limit sizes the arrays in the saved state and the local arrays of SetRenderTargets, so
// both places cut their counts down to it before they index.
constexpr int32_t kMaxColorTargets = RenderCommandSavedState::kMaxColorTargets;

template <typename T> T* ResolveArgumentAs(InstanceID id) { return ResolveRenderCommandObject<T>(id); }

// Alignments are powers of two.
size_t AlignExecuteUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Built-in property ids carry the kind in their top bits; the rest is the slot.
constexpr uint32_t kBuiltinVectorTag = 0x40000000u;
// An id with both top bits clear is an ordinary property name. 0x40000003 is vector slot 3 and
// 0x80000003 is matrix slot 3; an id with both bits set matches neither tag and is reported as out
// of range.
constexpr uint32_t kBuiltinMatrixTag = 0x80000000u;
constexpr uint32_t kBuiltinTagMask = 0xC0000000u;

// The record comes back by value, so a handler may change its copy, as the GetTemporaryRT case
// does with the description, while the stream stays as recorded for the next execution.
template <typename Record> Record Read(const uint8_t* record) { return ReadRenderCommand<Record>(record); }
FastPropertyName PropertyName(int32_t nameID) { return RenderCommandPropertyName(nameID); }
// Messages that could repeat every frame are logged once per distinct text.
void ErrorOnce(const EngineString& text) { LogMessageOnce(text.c_str(), kLogModeError); }

// One source serves every buffer. While it is null, Prepare leaves the built-in target table empty
// unless the caller passes a camera target override.
RenderingCommandBuffer::BuiltinTargetsSource g_BuiltinTargetsSource = nullptr;
} // namespace

// The source is read once per execution, in Prepare, so a change takes effect with the next
// Execute. Passing null goes back to having no source.
void RenderingCommandBuffer::SetBuiltinTargetsSource(BuiltinTargetsSource source) { g_BuiltinTargetsSource = source; }

// Construction binds references and leaves the three lookup tables empty; nothing is resolved
// until Run calls Prepare. The executor keeps references to the buffer, context and queue, so they
// must outlive it.
RenderCommandExecutor::RenderCommandExecutor(RenderingCommandBuffer& buffer, ShaderPassContext& context,
                                             RenderNodeQueue& queue)
    : m_Buffer(buffer), m_Context(context), m_Queue(queue), m_Device(GetGfxDevice()), m_Textures(kMemTempAlloc),
      m_Targets(kMemTempAlloc), m_Materials(kMemTempAlloc)
{
}

// A null tempRTs makes the buffer use its own list of temporary targets. The flags decide whether
// the saved device state is put back at the end.
void RenderingCommandBuffer::Execute(ShaderPassContext& context, RenderNodeQueue& queue, uint32_t flags,
                                     TempRenderTargetList* tempRTs, int32_t queueType,
                                     RenderTexture* cameraTargetOverride)
{
    // An empty stream returns before anything is resolved or saved, so the device, the queue type
    // and the buffer's list of active temporaries stay as they were.
    if (m_Stream.GetSize() == 0)
        return;
    // The executor is a temporary that lives for this one call, so the tables and the changed
    // flags start fresh with each execution.
    RenderCommandExecutor(*this, context, queue).Run(flags, tempRTs, queueType, cameraTargetOverride);
}

// Returns false after reporting a bad index, and the caller then skips its command while the walk
// goes on. The text is built from the table, index, count, command and buffer name, so the same
// mistake repeated each frame is logged once.
bool RenderCommandExecutor::CheckIndex(int32_t index, size_t count, const char* table, int32_t command) const
{
    if (index >= 0 && size_t(index) < count)
        return true;
    ErrorOnce(FormatString("RenderingCommandBuffer: %s index %d out of range (%d entries) in command %d of %s", table,
                           index, int32_t(count), command, m_Buffer.m_Name.c_str()));
    return false;
}

// Looks the target up in two steps: the table entry goes into out first, then ResolveTarget may
// replace it according to the type and name id. True does not promise a texture: out can still be
// null, and SetRenderTargets takes that as the back buffer. On false the caller must leave its
// command undone.
bool RenderCommandExecutor::Target(int32_t index, const RenderCommandTarget& id, const char* context, int32_t command,
                                   RenderTexture*& out)
{
    if (!CheckIndex(index, m_Targets.size(), "render target", command))
        return false;
    out = m_Targets[size_t(index)];
    return m_Buffer.ResolveTarget(id.type, id.nameID, context, out);
}

// Fills everything the commands look up by index or by built-in type, so it has to run before the
// walk starts.
void RenderCommandExecutor::Prepare(TempRenderTargetList* tempRTs, RenderTexture* cameraTargetOverride)
{
    // GetTemporaryRT appends to the list chosen here and ReleaseTemporaryRT removes from it. With
    // a caller's list the targets stay in the caller's hands after this buffer is done.
    m_Buffer.m_ActiveTempRTs = tempRTs != nullptr ? tempRTs : &m_Buffer.m_OwnTempRTs;
    // Cleared first because the table belongs to the buffer and outlives one execution; without
    // this a slot the source does not fill would keep a pointer from the previous run.
    std::fill(std::begin(m_Buffer.m_BuiltinTargets), std::end(m_Buffer.m_BuiltinTargets), nullptr);
    m_Buffer.m_CameraTargetFlags =
        g_BuiltinTargetsSource != nullptr ? g_BuiltinTargetsSource(m_Buffer.m_BuiltinTargets) : nullptr;
    // Applied after the source has filled the table, so the override wins for slot 2. A null
    // override keeps what the source gave.
    if (cameraTargetOverride != nullptr)
        m_Buffer.m_BuiltinTargets[2] = cameraTargetOverride;
    // Records refer to these tables by position, so every id gets an entry even when it resolves
    // to null. Skipping the nulls would shift all later indices.
    for (InstanceID id : m_Buffer.m_TextureIDs)
        m_Textures.push_back(ResolveArgumentAs<Texture>(id));
    for (InstanceID id : m_Buffer.m_TargetIDs)
        m_Targets.push_back(ResolveArgumentAs<RenderTexture>(id));
    for (InstanceID id : m_Buffer.m_MaterialIDs)
        m_Materials.push_back(ResolveArgumentAs<Material>(id));
    PrepareDraws();
}

// Reads the state before the first command runs. The targets and the scissor are saved whether or
// not the stream touches them, since that is not known yet; the changed flags decide later whether
// they are put back.
void RenderCommandExecutor::Save()
{
    m_Device.GetGlobalDepthBias(m_Saved.depthBias, m_Saved.slopeDepthBias);
    m_Saved.scissorEnabled = m_Device.IsScissorEnabled();
    m_Saved.scissor = m_Device.GetScissorRect();
    m_Saved.view = m_Device.GetViewMatrix();
    m_Saved.world = m_Device.GetWorldMatrix();
    m_Saved.projection = m_Device.GetProjectionMatrix();
    // The saved arrays hold kMaxColorTargets entries, so a larger device count is cut here to keep
    // the loop inside them.
    m_Saved.colorCount = std::min(m_Device.GetActiveRenderTargetCount(), kMaxColorTargets);
    for (int32_t i = 0; i < m_Saved.colorCount; ++i)
    {
        // The surface handle and its texture are saved as a pair, because SetActiveSurfaces takes
        // both when the targets are bound again.
        m_Saved.colors[i] = m_Device.GetActiveRenderColorSurface(i);
        m_Saved.textures[i] = RenderTexture::GetActive(i);
    }
    m_Saved.depth = m_Device.GetActiveRenderDepthSurface();
    m_Saved.cubeFace = m_Device.GetActiveCubemapFace();
    // The old value is kept instead of assuming 0, so an execution that starts while the mark is
    // already set leaves it set for the outer one.
    m_Saved.executingCommandBuffer = m_Context.executingCommandBuffer;
    m_Context.executingCommandBuffer = 1;
}

// Targets and scissor are put back only when a command changed them. Depth bias and matrices are
// written back on every call, since no flag tracks them.
void RenderCommandExecutor::Restore()
{
    // Set by the SetShadowSamplingMode command. The sampling mode returns to 0, while the filter
    // returns to the value read before that command altered it.
    if (m_ShadowMap != nullptr)
    {
        m_ShadowMap->SetShadowSamplingMode(0);
        m_ShadowMap->SetFilterMode(m_ShadowMapFilter);
    }
    // The flag spares the device a rebind when no command bound a target. A saved color count of 0
    // is raised to 1, so slot 0 is then passed just as it was before Save ran.
    if (m_TargetsChanged)
        RenderTexture::SetActiveSurfaces(std::max(m_Saved.colorCount, 1), m_Saved.colors, m_Saved.depth,
                                         m_Saved.textures, 0, m_Saved.cubeFace, 0, 0);
    m_Context.executingCommandBuffer = m_Saved.executingCommandBuffer;
    m_Device.SetGlobalDepthBias(m_Saved.depthBias, m_Saved.slopeDepthBias);
    // Both scissor commands set this flag, and the saved enable state picks the branch: a
    // rectangle is set again only if the scissor was on at the start.
    if (m_ScissorChanged)
    {
        if (m_Saved.scissorEnabled)
            m_Device.SetScissorRect(m_Saved.scissor);
        else
            m_Device.DisableScissor();
    }
    // The projection has to precede the view, because setting the view computes the
    // view-projection. In the reverse order the product would combine the saved view with the
    // projection the commands left behind.
    m_Device.SetProjectionMatrix(m_Saved.projection);
    m_Device.SetViewMatrix(m_Saved.view);
    m_Device.SetWorldMatrix(m_Saved.world);
}

// Walks the stream as a sequence of a 4-byte command id, padding up to the record's alignment, the
// fixed-size record and, for some commands, a tail of elements. Damage ends the loop rather than
// the function, so the queue type and the saved state are still put back.
void RenderCommandExecutor::Run(uint32_t flags, TempRenderTargetList* tempRTs, int32_t queueType,
                                RenderTexture* cameraTargetOverride)
{
    Prepare(tempRTs, cameraTargetOverride);
    Save();
    m_Device.SetCommandQueueType(queueType);
    const RenderCommandStream& stream = m_Buffer.m_Stream;
    const uint8_t* data = stream.GetData();
    const size_t size = stream.GetSize();
    size_t position = 0;
    // This value is one past the last valid id, so in a message it marks that no command came
    // before the reported one.
    int32_t previous = kRenderCommandCount;
    while (position < size)
    {
        // A record or tail whose size is not a multiple of 4 leaves the position unaligned: 13
        // becomes (13 + 3) & ~3 = 16, while 16 stays 16. If fewer than four bytes then remain, the
        // stream is finished.
        position = AlignExecuteUp(position, 4);
        if (position + sizeof(int32_t) > size)
            break;
        int32_t command = 0;
        std::memcpy(&command, data + position, sizeof(command));
        position += sizeof(command);
        // The layout table is indexed by the id, so this test must precede the lookup. An unknown
        // id has no known length, which means the next command cannot be found and the walk has to
        // stop; the commands already executed keep their effect.
        if (command < 0 || command >= kRenderCommandCount)
        {
            ErrorString(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", command,
                                     previous, m_Buffer.m_Name.c_str())
                            .c_str());
            break;
        }
        const RenderCommandLayout& layout = GetRenderCommandLayout(command);
        // With the position at 4 after the id, a record aligned to 8 starts at 8, and one aligned
        // to 4 starts right at 4.
        position = AlignExecuteUp(position, layout.alignment);
        // A record that runs past the stream's end (only a damaged stream has one) ends the walk.
        if (position + layout.size > size)
            break;
        const uint8_t* record = data + position;
        position += layout.size;
        size_t tailCount = 0;
        if (layout.tailElementSize != 0)
        {
            // The element count sits inside the fixed record, which has just been found to lie
            // within the stream, so reading it here stays in bounds.
            int32_t count = 0;
            std::memcpy(&count, record + layout.tailCountOffset, sizeof(count));
            // Dividing the bytes left avoids the overflow that multiplying a huge count could
            // cause. With 40 bytes left and 16-byte elements the limit is 40 / 16 = 2, so a count
            // of 2 passes and 3 ends the walk.
            if (count < 0 || size_t(count) > (size - position) / layout.tailElementSize)
                break;
            tailCount = size_t(count);
            position += tailCount * layout.tailElementSize;
        }
        // The global floats and vectors, the bulk of most buffers, skip the general dispatch.
        if (command == kRenderCommandSetGlobalFloat)
        {
            const auto r = Read<RenderCommandSetGlobalFloat>(record);
            m_Context.properties.SetFloat(PropertyName(r.nameID), r.value);
        }
        else if (command == kRenderCommandSetGlobalVector && (Read<uint32_t>(record) & kBuiltinTagMask) == 0)
        {
            // The condition reads the name id from the first four bytes of the record. A tagged id
            // falls through to ExecuteCommand instead, because it must reach the device's built-in
            // values and not the property sheet.
            const auto r = Read<RenderCommandSetGlobalVector>(record);
            m_Context.properties.SetVector(PropertyName(r.nameID), r.value);
        }
        else
            ExecuteCommand(command, record, record + layout.size, tailCount);
        // The check follows the command, so an unfit command is still carried out and the error
        // only reports it. It is logged for each such command, not once per text.
        if (queueType != RenderingCommandBuffer::kGraphicsQueue && !IsRenderCommandAsyncComputeFit(command))
            ErrorString(FormatString("Command buffer %s contains at least one command (command type: %d) that is not "
                                     "suitable to be executed in async compute: (previous command: %d)",
                                     m_Buffer.m_Name.c_str(), command, previous)
                            .c_str());
        previous = command;
    }
    // Done before Restore, so the calls that put the state back are issued with the graphics queue
    // selected.
    if (queueType != RenderingCommandBuffer::kGraphicsQueue)
        m_Device.SetCommandQueueType(RenderingCommandBuffer::kGraphicsQueue);
    if ((flags & RenderingCommandBuffer::kExecuteKeepState) == 0)
        Restore();
}

// Sends each id to the handler for its group. A new command needs a case both here and in its
// handler, because a missing case in either switch ends in a silent return. The tail is passed on
// just to the compute and global handlers.
void RenderCommandExecutor::ExecuteCommand(int32_t command, const uint8_t* record, const uint8_t* tail,
                                           size_t tailCount)
{
    switch (command)
    {
    case kRenderCommandDrawRenderer:
    case kRenderCommandDrawMesh:
    case kRenderCommandDrawProcedural:
    case kRenderCommandDrawProceduralIndirect:
    case kRenderCommandDrawMeshInstanced:
    case kRenderCommandDrawMeshInstancedIndirect: ExecuteDraw(command, record); return;
    case kRenderCommandSetComputeValue:
    case kRenderCommandSetComputeTexture:
    case kRenderCommandSetComputeBuffer:
    case kRenderCommandDispatchCompute:
    case kRenderCommandCopyBufferCounter:
    case kRenderCommandSetRandomWriteBuffer: ExecuteCompute(command, record, tail); return;
    case kRenderCommandSetRenderTarget:
    case kRenderCommandSetRenderTargets:
    case kRenderCommandSetRandomWriteTexture:
    case kRenderCommandClearRandomWriteTargets:
    case kRenderCommandSetViewport:
    case kRenderCommandEnableScissor:
    case kRenderCommandDisableScissor:
    case kRenderCommandClearRenderTarget: ExecuteTargetCommand(command, record); return;
    case kRenderCommandCopyTexture:
    case kRenderCommandConvertTexture:
    case kRenderCommandBlit:
    case kRenderCommandIssuePluginCustomBlit: ExecuteCopyOrBlit(command, record); return;
    case kRenderCommandGetTemporaryRT:
    case kRenderCommandReleaseTemporaryRT: ExecuteTemporaryTargetCommand(command, record); return;
    case kRenderCommandSetGlobalFloat:
    case kRenderCommandSetGlobalVector:
    case kRenderCommandSetGlobalMatrix:
    case kRenderCommandSetGlobalTexture:
    case kRenderCommandSetGlobalBuffer:
    case kRenderCommandSetGlobalFloatArray:
    case kRenderCommandSetGlobalVectorArray:
    case kRenderCommandSetGlobalMatrixArray:
    case kRenderCommandSetShaderKeyword: ExecuteGlobalCommand(command, record, tail, tailCount); return;
    case kRenderCommandSetViewProjectionMatrices:
    case kRenderCommandSetGlobalDepthBias:
    case kRenderCommandSetShadowSamplingMode: ExecuteDeviceStateCommand(command, record); return;
    case kRenderCommandIssuePluginEvent:
    case kRenderCommandBeginSample:
    case kRenderCommandEndSample:
    case kRenderCommandSignalFence:
    case kRenderCommandWaitOnFence:
    case kRenderCommandGenerateMips:
    case kRenderCommandIssuePluginEventAndData:
    case kRenderCommandIssuePluginTextureUpdate: ExecuteEventCommand(command, record); return;
    default: return;
    }
}

// A command whose target cannot be resolved returns before the device is touched, so the earlier
// binding stays and m_TargetsChanged is not set for it.
void RenderCommandExecutor::ExecuteTargetCommand(int32_t command, const uint8_t* record)
{
    switch (command)
    {
    case kRenderCommandSetRenderTarget:
    {
        const auto r = Read<RenderCommandSetRenderTarget>(record);
        RenderTexture* texture = nullptr;
        if (!Target(r.targetIndex, r.target, "SetRenderTarget", command, texture))
            return;
        // The flag is raised next to the call that binds, so that Restore knows the saved targets
        // are no longer the active ones.
        RenderTexture::SetActive(texture, r.mipLevel, r.cubeFace, r.depthSlice, 0);
        m_TargetsChanged = true;
        return;
    }
    case kRenderCommandSetRenderTargets:
    {
        const auto r = Read<RenderCommandSetRenderTargets>(record);
        // A count below 1 binds only the depth surface.
        const int32_t colorCount = std::clamp(r.colorCount, 0, kMaxColorTargets);
        RenderSurfaceHandle colors[kMaxColorTargets];
        RenderTexture* textures[kMaxColorTargets] = {};
        // All surfaces are resolved before anything is bound. If entry 2 of 3 fails, the return
        // leaves the previous set of targets whole instead of half replaced.
        for (int32_t i = 0; i < colorCount; ++i)
        {
            if (!Target(r.colorIndices[i], RenderCommandTarget{r.colorTypes[i], r.colorNameIDs[i]},
                        "SetRenderTarget color buffer", command, textures[i]))
                return;
            // The null test below applies to the result of this call, so the surface handle is
            // taken after the texture had its chance to be created. Null selects the back buffer's
            // color surface.
            textures[i] = EnsureRenderTextureIsCreated(textures[i]);
            colors[i] =
                textures[i] != nullptr ? textures[i]->GetColorSurfaceHandle() : m_Device.GetBackBufferColorSurface();
        }
        RenderTexture* depthTexture = nullptr;
        // Depth is resolved on its own, even with no color targets, and falls back to the back
        // buffer's depth surface when there is no texture.
        if (!Target(r.depthIndex, RenderCommandTarget{r.depthType, r.depthNameID}, "SetRenderTarget depth buffer",
                    command, depthTexture))
            return;
        depthTexture = EnsureRenderTextureIsCreated(depthTexture);
        const RenderSurfaceHandle depth =
            depthTexture != nullptr ? depthTexture->GetDepthSurfaceHandle() : m_Device.GetBackBufferDepthSurface();
        RenderTexture::SetActiveSurfaces(colorCount, colors, depth, textures, r.mipLevel, r.cubeFace, r.depthSlice, 0);
        m_TargetsChanged = true;
        return;
    }
    case kRenderCommandSetRandomWriteTexture:
    {
        const auto r = Read<RenderCommandSetRandomWriteTexture>(record);
        // Only the index is checked here. This record carries no type or name id to resolve, so
        // temporary and built-in targets cannot be named by it.
        if (!CheckIndex(r.targetIndex, m_Targets.size(), "render target", command))
            return;
        RenderTexture* texture = m_Targets[size_t(r.targetIndex)];
        // The device call below is made in every case: id 0 goes out for a null texture, silently,
        // and for one without the random write flag, with an error.
        int32_t id = 0;
        if (texture != nullptr && (texture->GetCreationFlags() & kRTRandomWrite) != 0)
            id = texture->GetTextureID();
        else if (texture != nullptr)
            ErrorOnce(FormatString("CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because "
                                   "it does not have random write enabled",
                                   texture->GetName()));
        m_Device.SetRandomWriteTargetTexture(r.slot, TextureID(id));
        return;
    }
    case kRenderCommandClearRandomWriteTargets: m_Device.ClearRandomWriteTargets(); return;
    case kRenderCommandSetViewport:
    {
        const auto r = Read<RenderCommandRect>(record);
        m_Device.SetViewport(RectInt{r.x, r.y, r.width, r.height});
        return;
    }
    case kRenderCommandEnableScissor:
    {
        const auto r = Read<RenderCommandRect>(record);
        m_Device.SetScissorRect(RectInt{r.x, r.y, r.width, r.height});
        // Disabling raises the same flag, since either command can leave the scissor different
        // from the saved one.
        m_ScissorChanged = true;
        return;
    }
    case kRenderCommandDisableScissor:
        m_Device.DisableScissor();
        m_ScissorChanged = true;
        return;
    case kRenderCommandClearRenderTarget:
    {
        const auto r = Read<RenderCommandClearRenderTarget>(record);
        m_Device.Clear(r.clearFlags, ColorRGBAf(r.color[0], r.color[1], r.color[2], r.color[3]), r.depth, r.stencil);
        return;
    }
    default: return;
    }
}

// Temporary targets are tracked as pairs of name id and texture in the active list; GetTemporaryRT
// adds a pair and ReleaseTemporaryRT removes the first one with a matching name.
void RenderCommandExecutor::ExecuteTemporaryTargetCommand(int32_t command, const uint8_t* record)
{
    ShaderPropertySheet& globals = m_Context.properties;
    switch (command)
    {
    case kRenderCommandGetTemporaryRT:
    {
        auto r = Read<RenderCommandGetTemporaryRT>(record);
        // Stereo usage is decided now, from the device's present mode, so one recording can run
        // with and without single-pass stereo.
        if (r.useDeviceStereo != 0)
            r.desc.vrUsage = m_Device.GetSinglePassStereo() != 0 ? 2 : 0;
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        // Checked before a texture is taken, because without a list to hold it nothing could later
        // return it to the pool.
        if (pool == nullptr || m_Buffer.m_ActiveTempRTs == nullptr)
            return;
        RenderTexture* texture = pool->GetTempBuffer(r.desc);
        if (texture == nullptr)
            return;
        texture->SetFilterMode(r.filterMode);
        m_Buffer.m_ActiveTempRTs->push_back(TempRenderTargetPair{r.nameID, texture});
        // The texture also becomes a global property under its own name, so shaders can sample it
        // without a separate SetGlobalTexture command.
        texture->SetAsShaderTexture(PropertyName(r.nameID), globals);
        return;
    }
    case kRenderCommandReleaseTemporaryRT:
    {
        const auto r = Read<RenderCommandNameID>(record);
        TempRenderTargetList* list = m_Buffer.m_ActiveTempRTs;
        if (list == nullptr)
            return;
        // The removed entry is overwritten by the last one, which is then popped: releasing A from
        // A, B, C leaves C, B, so the list keeps no order. A name that is not in the list does
        // nothing.
        for (size_t i = 0; i < list->size(); ++i)
        {
            if ((*list)[i].nameID != r.nameID)
                continue;
            if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
                pool->ReleaseTempBuffer((*list)[i].texture);
            (*list)[i] = list->back();
            list->pop_back();
            return;
        }
        return;
    }
    default: return;
    }
}

void RenderCommandExecutor::ExecuteGlobalCommand(int32_t command, const uint8_t* record, const uint8_t* tail,
                                                 size_t tailCount)
{
    ShaderPropertySheet& globals = m_Context.properties;
    switch (command)
    {
    case kRenderCommandSetGlobalFloat:
    {
        const auto r = Read<RenderCommandSetGlobalFloat>(record);
        globals.SetFloat(PropertyName(r.nameID), r.value);
        return;
    }
    case kRenderCommandSetGlobalVector:
    case kRenderCommandSetGlobalMatrix:
    {
        const bool vector = command == kRenderCommandSetGlobalVector;
        // Vector and matrix records both start with the name id, so it can be read before the
        // record type is chosen.
        const int32_t nameID = Read<int32_t>(record);
        const uint32_t tag = uint32_t(nameID) & kBuiltinTagMask;
        if (tag != 0)
        {
            // For 0x40000003 the tag is 0x40000000 and the slot is 3. The tag must also agree with
            // the command: the same id in a matrix command takes the error branch, as does a slot
            // at or past the count.
            const size_t slot = uint32_t(nameID) & ~kBuiltinTagMask;
            BuiltinParamValues& builtins = m_Device.GetBuiltinParamValuesForWrite();
            if (tag == kBuiltinVectorTag && vector && slot < kBuiltinVectorCount)
                builtins.vectors[slot] = Read<RenderCommandSetGlobalVector>(record).value;
            else if (tag == kBuiltinMatrixTag && !vector && slot < kBuiltinMatrixCount)
                builtins.matrices[slot] = Read<RenderCommandSetGlobalMatrix>(record).value;
            else
            {
                ErrorOnce(FormatString("RenderingCommandBuffer: built-in property %08x out of range in %s",
                                       uint32_t(nameID), m_Buffer.m_Name.c_str()));
                return;
            }
            // Reached only after a value was written, because the error branch has already
            // returned.
            builtins.changed = 1;
            return;
        }
        if (vector)
            globals.SetVector(PropertyName(nameID), Read<RenderCommandSetGlobalVector>(record).value);
        else
            globals.SetMatrix(PropertyName(nameID), Read<RenderCommandSetGlobalMatrix>(record).value);
        return;
    }
    case kRenderCommandSetGlobalTexture:
    {
        const auto r = Read<RenderCommandSetGlobalTexture>(record);
        if (!CheckIndex(r.textureIndex, m_Textures.size(), "texture", command))
            return;
        Texture* texture = m_Textures[size_t(r.textureIndex)];
        // Type -1 means the table entry is the texture itself. Any other type describes a render
        // target, resolved by type and name with the entry as its starting value.
        if (r.target.type != -1)
        {
            // An entry that is not a render texture starts the resolve as null, since the cast
            // would be invalid for it.
            RenderTexture* target = texture != nullptr && texture->Is(RenderTexture::GetClassType())
                                        ? static_cast<RenderTexture*>(texture)
                                        : nullptr;
            if (!m_Buffer.ResolveTarget(r.target.type, r.target.nameID, "SetGlobalTexture", target))
                return;
            texture = target;
        }
        // A null texture leaves the property's earlier value in place. The vector is a scale of 1
        // and an offset of 0, so the texture is sampled unshifted.
        if (texture != nullptr)
            globals.SetTextureWithScaleOffset(TexturePropertyName(PropertyName(r.nameID)), texture,
                                              Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        return;
    }
    case kRenderCommandSetGlobalBuffer:
    {
        const auto r = Read<RenderCommandSetGlobalBuffer>(record);
        globals.SetBuffer(PropertyName(r.nameID), r.buffer);
        return;
    }
    case kRenderCommandSetGlobalFloatArray:
    case kRenderCommandSetGlobalVectorArray:
    case kRenderCommandSetGlobalMatrixArray:
    {
        const auto r = Read<RenderCommandSetGlobalArray>(record);
        const int32_t kind = command == kRenderCommandSetGlobalFloatArray    ? kShaderPropFloat
                             : command == kRenderCommandSetGlobalVectorArray ? kShaderPropVector
                                                                             : kShaderPropMatrix;
        // Run measured the tail with this same size, so the byte count copied below is exactly the
        // range it found to be inside the stream.
        const size_t element = GetRenderCommandLayout(command).tailElementSize;
        dynamic_array<uint8_t> values(kMemTempAlloc);
        values.resize_uninitialized(tailCount * element);
        // An empty tail still reaches SetArray with a count of 0; the test merely keeps memcpy
        // away from pointers that may be null.
        if (tailCount != 0)
            std::memcpy(values.data(), tail, tailCount * element);
        globals.SetArray(PropertyName(r.nameID), kind, values.data(), int32_t(tailCount));
        return;
    }
    case kRenderCommandSetShaderKeyword:
    {
        const auto r = Read<RenderCommandSetShaderKeyword>(record);
        // Valid keywords run from 0 to kMaxKeywords - 1. Anything else is reported and dropped
        // before it reaches the keyword set.
        if (r.keyword < 0 || r.keyword >= ShaderKeywordSet::kMaxKeywords)
        {
            ErrorOnce(FormatString("RenderingCommandBuffer: shader keyword %d out of range in %s", r.keyword,
                                   m_Buffer.m_Name.c_str()));
            return;
        }
        if (r.enable != 0)
            m_Context.keywords.Enable(r.keyword);
        else
            m_Context.keywords.Disable(r.keyword);
        return;
    }
    default: return;
    }
}

void RenderCommandExecutor::ExecuteDeviceStateCommand(int32_t command, const uint8_t* record)
{
    switch (command)
    {
    case kRenderCommandSetViewProjectionMatrices:
    {
        const auto r = Read<RenderCommandSetViewProjection>(record);
        // The projection first: setting the view recomputes the view-projection from it.
        if (r.setProjection != 0)
            m_Device.SetProjectionMatrix(r.projection);
        if (r.setView != 0)
            m_Device.SetViewMatrix(r.view);
        // With the projection alone, SetViewMatrix is not called, so the product must be refreshed
        // here or it would still hold the old projection.
        if (r.setProjection != 0 && r.setView == 0)
            m_Device.UpdateViewProjectionMatrix();
        return;
    }
    case kRenderCommandSetGlobalDepthBias:
    {
        const auto r = Read<RenderCommandSetGlobalDepthBias>(record);
        m_Device.SetGlobalDepthBias(r.bias, r.slopeBias);
        return;
    }
    case kRenderCommandSetShadowSamplingMode:
    {
        const auto r = Read<RenderCommandSetShadowSamplingMode>(record);
        RenderTexture* texture = nullptr;
        // A target that is missing or not in the shadow map format is passed over without a
        // message of its own.
        if (!Target(r.targetIndex, r.target, "Shadowmap", command, texture) || texture == nullptr ||
            texture->GetColorFormat() != kRTFormatShadowMap)
            return;
        texture->SetShadowSamplingMode(r.mode);
        m_ShadowMap = texture;
        // The filter is read before the next step can force it to 0. Read afterwards, Restore
        // would write back 0 instead of the original.
        m_ShadowMapFilter = texture->GetSettings().m_FilterMode;
        if (r.mode == 1)
            texture->SetFilterMode(0);
        return;
    }
    default: return;
    }
}

void RenderCommandExecutor::ExecuteEventCommand(int32_t command, const uint8_t* record)
{
    switch (command)
    {
    case kRenderCommandIssuePluginEvent:
    {
        const auto r = Read<RenderCommandPluginEvent>(record);
        // The two plugin event commands cast the stored pointer to different function types, so
        // the command id fixes the signature the callback must have. A null callback is skipped.
        if (r.callback != nullptr)
            m_Device.InsertCustomMarkerCallback(reinterpret_cast<VorunRenderingEvent>(r.callback), r.eventID);
        return;
    }
    case kRenderCommandIssuePluginEventAndData:
    {
        const auto r = Read<RenderCommandPluginEventAndData>(record);
        if (r.callback != nullptr)
            m_Device.InsertCustomMarkerCallbackAndData(reinterpret_cast<VorunRenderingEventAndData>(r.callback),
                                                       r.eventID, r.data, 0);
        return;
    }
    case kRenderCommandIssuePluginTextureUpdate:
    {
        const auto r = Read<RenderCommandPluginTextureUpdate>(record);
        if (r.callback == nullptr)
            return;
        // The empty braces zero the fields that are not set below. The structure lives on this
        // stack frame, so the pointer passed on is valid just for the duration of the call.
        VorunRenderingExtTextureUpdateParams params{};
        params.userData = uint32_t(r.userData);
        params.textureID = TextureID(r.textureID);
        m_Device.UpdateTextureFromCallback(reinterpret_cast<VorunRenderingEventAndData>(r.callback), &params);
        return;
    }
    case kRenderCommandBeginSample:
    case kRenderCommandEndSample:
        // No profiler markers in this build.
        return;
    case kRenderCommandGenerateMips:
    {
        const auto r = Read<RenderCommandGenerateMips>(record);
        // The record holds the instance id itself and not a table index, so it is resolved here
        // without CheckIndex, and an id that finds nothing is ignored.
        if (RenderTexture* texture = ResolveArgumentAs<RenderTexture>(InstanceID(r.renderTexture)))
            texture->GenerateMips();
        return;
    }
    case kRenderCommandSignalFence:
    case kRenderCommandWaitOnFence:
    {
        const auto r = Read<RenderCommandFence>(record);
        // The record holds a bare pointer, so the fence must stay alive until the buffer has been
        // executed. Signal and wait share one record layout and differ only in the device call.
        auto* fence = static_cast<GPUFenceRecord*>(r.fence);
        if (fence == nullptr)
            return;
        if (command == kRenderCommandSignalFence)
            m_Device.InsertGPUFenceRecord(fence, r.stage);
        else
            m_Device.WaitOnGPUFenceRecord(fence, r.stage);
        return;
    }
    default: return;
    }
}
