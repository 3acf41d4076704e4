// The client's render surfaces, bound render targets, clears and render passes. The engine only
// ever sees client surface records; their real records are made by the worker (threaded) or at
// once (direct path). All test m_Serialize.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

static_assert(sizeof(ClientDeviceRenderSurface) == 56);

namespace
{
ClientDeviceRenderSurface* Client(RenderSurfaceBase* surface)
{
    return static_cast<ClientDeviceRenderSurface*>(surface);
}
const ClientDeviceRenderSurface* Client(const RenderSurfaceBase* surface)
{
    return static_cast<const ClientDeviceRenderSurface*>(surface);
}

RenderSurfaceBase* RealOf(const RenderSurfaceBase* surface)
{
    return surface != nullptr ? Client(surface)->m_RealSurface : nullptr;
}

// The real record of a client surface, its resolve surface pointed at the real resolve record.
RenderSurfaceBase* RealWithResolve(RenderSurfaceBase* surface)
{
    RenderSurfaceBase* real = RealOf(surface);
    if (real != nullptr)
        real->resolveSurface = RealOf(surface->resolveSurface);
    return real;
}

void CopySharedPart(ClientDeviceRenderSurface& surface)
{
    if (surface.m_RealSurface != nullptr)
        *surface.m_RealSurface = static_cast<const RenderSurfaceBase&>(surface);
}

void MarkUsed(RenderSurfaceBase* surface)
{
    if (surface != nullptr)
        Client(surface)->m_UsageMarker = 1;
}

// Both entries of a command naming one surface: the 8-aligned pointer.
void WriteSurface(ThreadedStreamBuffer& stream, const RenderSurfaceBase* surface)
{
    Write(stream, static_cast<const ClientDeviceRenderSurface*>(surface));
}

int32_t ScaledSize(int32_t size, const RenderSurfaceBase& surface, float factor)
{
    if ((surface.flags & kSurfaceDynamicallyScaled) == 0)
        return size;
    return static_cast<int32_t>(std::ceil(static_cast<float>(size) * factor));
}

// The back-buffer record takes the given surface's description but keeps pointing at the real
// device's own back-buffer record.
void AdoptAsBackBuffer(ClientDeviceRenderSurface& backBuffer, const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // The source's real pointer is never read here: the render thread may still be writing it.
    const ClientDeviceRenderSurface& source = *Client(surface);
    static_cast<RenderSurfaceBase&>(backBuffer) = static_cast<const RenderSurfaceBase&>(source);
    backBuffer.reserved = source.reserved;
    backBuffer.m_UsageMarker = source.m_UsageMarker;
    backBuffer.backBuffer = 1;
}
} // namespace

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Serialize)
    {
        m_RealDevice->SetBackBufferColorDepthSurface(RealOf(color), RealOf(depth));
    }
    else
    {
        WriteCommand(kGfxCmd_SetBackBufferColorDepthSurface);
        WriteSurface(Stream(), color);
        WriteSurface(Stream(), depth);
        SubmitCommands();
    }
    AdoptAsBackBuffer(*m_BackBufferColorSurface, color);
    AdoptAsBackBuffer(*m_BackBufferDepthSurface, depth);
}

bool GfxDeviceClient::HasNativeRenderPasses() const { return GetGraphicsCaps().hasNativeRenderPasses; }

void GfxDeviceClient::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    if (m_Stats.draw.timingActive != 0)
    {
        if ((clearFlags & 1) != 0)
        {
            for (RenderSurfaceBase* surface : m_ActiveColorSurfaces)
                MarkUsed(surface);
        }
        if ((clearFlags & 6) != 0)
            MarkUsed(m_ActiveDepthSurface);
    }
    if (!m_Serialize)
        return m_RealDevice->Clear(clearFlags, color, depth, stencil);
    WriteCommand(kGfxCmd_Clear);
    Write(Stream(), ClearArgs{clearFlags, color, depth, stencil});
    SubmitCommands();
}

size_t GfxDeviceClient::GetRenderSurfaceSize(bool) const { return sizeof(ClientDeviceRenderSurface); }

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool colorSurface)
{
    auto* surface = VORUN_NEW(ClientDeviceRenderSurface, kMemGfxThread)();
    static_cast<RenderSurfaceBase&>(*surface) = RenderSurfaceBase{};
    surface->samples = 1;
    surface->dim = 2;
    surface->colorSurface = colorSurface ? 1 : 0;
    surface->backBuffer = 0;
    if (!m_Serialize)
    {
        surface->m_RealSurface = m_RealDevice->AllocRenderSurface(colorSurface);
        return surface;
    }
    WriteCommand(kGfxCmd_AllocRenderSurface);
    WriteSurface(Stream(), surface);
    WriteByte(Stream(), colorSurface);
    return surface;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (!m_Serialize)
    {
        if (RenderSurfaceBase* real = RealOf(surface))
            m_RealDevice->DeallocRenderSurface(real);
        ClientDeviceRenderSurface* record = Client(surface);
        VORUN_DELETE(record, kMemGfxThread);
        return;
    }
    WriteCommand(kGfxCmd_DeallocRenderSurface);
    WriteSurface(Stream(), surface);
}

bool GfxDeviceClient::CreateSurfacePlatform(RenderSurfaceBase* surface, int32_t format, bool color)
{
    m_RealDevice->BeforeRenderSurfaceCreation(surface, format, surface->flags);
    if (!m_Serialize)
    {
        ClientDeviceRenderSurface& client = *Client(surface);
        CopySharedPart(client);
        return color ? m_RealDevice->CreateColorRenderSurfacePlatform(client.m_RealSurface, format)
                     : m_RealDevice->CreateDepthRenderSurfacePlatform(client.m_RealSurface, format);
    }
    WriteCommand(color ? kGfxCmd_CreateColorRenderSurfacePlatform : kGfxCmd_CreateDepthRenderSurfacePlatform);
    WriteSurface(Stream(), surface);
    Write<uint32_t>(Stream(), static_cast<uint32_t>(format));
    // A failure shows later in the surface's flags.
    return true;
}

bool GfxDeviceClient::CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t format)
{
    return CreateSurfacePlatform(surface, format, true);
}

bool GfxDeviceClient::CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    return CreateSurfacePlatform(surface, depthFormat, false);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (!m_Serialize)
        return m_RealDevice->DestroyRenderSurfacePlatform(RealOf(surface));
    WriteCommand(kGfxCmd_DestroyRenderSurfacePlatform);
    WriteSurface(Stream(), surface);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    ClientDeviceRenderSurface& to = *Client(destination);
    const ClientDeviceRenderSurface& from = *Client(source);
    static_cast<RenderSurfaceBase&>(to) = static_cast<const RenderSurfaceBase&>(from);
    to.reserved = from.reserved;
    to.m_UsageMarker = from.m_UsageMarker;
    if (!m_Serialize)
    {
        if (to.m_RealSurface != nullptr && from.m_RealSurface != nullptr)
            m_RealDevice->CopyRenderSurfaceDesc(to.m_RealSurface, from.m_RealSurface);
        return;
    }
    WriteCommand(kGfxCmd_CopyRenderSurfaceDesc);
    WriteSurface(Stream(), destination);
    WriteSurface(Stream(), source);
}

void GfxDeviceClient::ShareRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID sourceTexture)
{
    if (!m_Serialize)
    {
        CopySharedPart(*Client(surface));
        return m_RealDevice->ShareRenderSurfaceTexture(RealOf(surface), sourceTexture);
    }
    WriteCommand(kGfxCmd_ShareRenderSurfaceTexture);
    WriteSurface(Stream(), surface);
    Write<int32_t>(Stream(), sourceTexture.m_ID);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveColorSurface(RenderSurfaceHandle(RealOf(source.object)),
                                                 RenderSurfaceHandle(RealOf(destination.object)));
    WriteCommand(kGfxCmd_ResolveColorSurface);
    WriteSurface(Stream(), source.object);
    WriteSurface(Stream(), destination.object);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (!m_Serialize)
        return m_RealDevice->ResolveDepthIntoTexture(RenderSurfaceHandle(RealOf(source.object)),
                                                     RenderSurfaceHandle(RealOf(destination.object)));
    WriteCommand(kGfxCmd_ResolveDepthIntoTexture);
    Write(Stream(), SurfacePairArgs{Client(source.object), Client(destination.object)});
}

void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr)
        return;
    Client(surface)->m_UsageMarker = 0;
    surface->loadAction = kLoadActionDontCare;
    if (!m_Serialize)
    {
        RenderSurfaceHandle real(RealOf(surface));
        return m_RealDevice->DiscardContents(real);
    }
    WriteCommand(kGfxCmd_DiscardContents);
    WriteSurface(Stream(), surface);
}

void GfxDeviceClient::UpdateDynamicResolutionScale(const DynamicResolutionScaleRecord* record)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateDynamicResolutionScale(record);
    WriteCommand(kGfxCmd_UpdateDynamicResolutionScale);
    Write(Stream(), record);
}

void GfxDeviceClient::OnTempColorSurfaceReleased(RenderSurfaceBase* surface, int32_t value, float scale)
{
    if (!m_Serialize)
        return m_RealDevice->OnTempColorSurfaceReleased(RealOf(surface), value, scale);
    WriteCommand(kGfxCmd_OnTempColorSurfaceReleased);
    WriteSurface(Stream(), surface);
    WriteByte(Stream(), value != 0);
}

void GfxDeviceClient::OnTempDepthSurfaceReleased(RenderSurfaceBase* surface, int32_t value)
{
    if (!m_Serialize)
        return m_RealDevice->OnTempDepthSurfaceReleased(RealOf(surface), value);
    WriteCommand(kGfxCmd_OnTempDepthSurfaceReleased);
    WriteSurface(Stream(), surface);
    WriteByte(Stream(), value != 0);
}

void GfxDeviceClient::OnTempColorSurfaceAcquired(RenderSurfaceBase* surface, int32_t first, int32_t second,
                                                 int32_t third, float scale)
{
    if (!m_Serialize)
        return m_RealDevice->OnTempColorSurfaceAcquired(RealOf(surface), first, second, third, scale);
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_OnTempColorSurfaceAcquired);
    WriteSurface(stream, surface);
    Write<int32_t>(stream, first);
    Write<int32_t>(stream, second);
    WriteByte(stream, third != 0);
    Write<float>(stream, scale);
}

void GfxDeviceClient::OnTempDepthSurfaceAcquired(RenderSurfaceBase* surface, int32_t selector, int32_t first,
                                                 int32_t second, int32_t third, float scale)
{
    if (!m_Serialize)
        return m_RealDevice->OnTempDepthSurfaceAcquired(RealOf(surface), selector, first, second, third, scale);
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_OnTempDepthSurfaceAcquired);
    WriteSurface(stream, surface);
    WriteByte(stream, selector != 0);
    Write<int32_t>(stream, first);
    Write<int32_t>(stream, second);
    WriteByte(stream, third != 0);
    Write<float>(stream, scale);
}

void GfxDeviceClient::ScaleRenderSurface(RenderSurfaceBase* surface, float widthScale, float heightScale)
{
    if (!m_Serialize)
        return m_RealDevice->ScaleRenderSurface(RealOf(surface), widthScale, heightScale);
    ThreadedStreamBuffer& stream = Stream();
    WriteCommand(kGfxCmd_ScaleRenderSurface);
    WriteSurface(stream, surface);
    Write<float>(stream, widthScale);
    Write<float>(stream, heightScale);
}

bool GfxDeviceClient::IsRenderTextureSizeSupported(int32_t width, int32_t height) const
{
    return m_RealDevice->IsRenderTextureSizeSupported(width, height);
}

void GfxDeviceClient::MarkSwitchedTargetsStored(const GfxRenderTargetSetup& setup, int32_t colorCount)
{
    if (m_Stats.draw.timingActive == 0)
        return;
    auto store = [](RenderSurfaceBase* surface)
    {
        if (surface != nullptr && Client(surface)->m_UsageMarker != 0)
            Client(surface)->m_UsageMarker = 3;
    };
    for (int32_t i = 0; i < 8; ++i)
    {
        if (!(i < colorCount && setup.color[i] == m_ActiveColorSurfaces[i]))
            store(m_ActiveColorSurfaces[i]);
    }
    if (m_ActiveDepthSurface != setup.depth)
        store(m_ActiveDepthSurface);
}

void GfxDeviceClient::CheckColorDepthSizeMatch() const
{
    const RenderSurfaceBase* color = m_ActiveColorSurfaces[0];
    const RenderSurfaceBase* depth = m_ActiveDepthSurface;
    if (color == nullptr || color->backBuffer != 0 || depth == nullptr)
        return;
    if (color->width != depth->width || color->height != depth->height)
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");
}

void GfxDeviceClient::SetRenderTargetsImpl(const GfxRenderTargetSetup& setup)
{
    const int32_t colorCount = setup.colorCount < 0 ? 0 : (setup.colorCount > 8 ? 8 : setup.colorCount);
    MarkSwitchedTargetsStored(setup, colorCount);
    for (int32_t i = 0; i < 8; ++i)
        m_ActiveColorSurfaces[i] = i < colorCount ? setup.color[i] : nullptr;
    m_ActiveDepthSurface = setup.depth;
    m_ActiveColorCount = colorCount;
    CheckColorDepthSizeMatch();
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_SetRenderTargetsImpl);
        Write(Stream(), setup);
        SubmitCommands();
        return;
    }
    GfxRenderTargetSetup real = setup;
    auto translate = [this](RenderSurfaceBase*& entry, bool depth)
    {
        RenderSurfaceBase* resolved = entry != nullptr ? RealWithResolve(entry) : nullptr;
        if (resolved == nullptr)
            resolved =
                (depth ? m_RealDevice->GetBackBufferDepthSurface() : m_RealDevice->GetBackBufferColorSurface()).object;
        entry = resolved;
    };
    for (int32_t i = 0; i < colorCount; ++i)
        translate(real.color[i], false);
    translate(real.depth, true);
    m_RealDevice->SetRenderTargets(real);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(int32_t index) const
{
    const RenderPassState& pass = m_RenderPass;
    if (pass.currentSubPass == -1)
        return RenderSurfaceHandle(index >= 0 && index < 8 ? m_ActiveColorSurfaces[index] : nullptr);
    if (pass.currentSubPass < 0 || pass.currentSubPass >= static_cast<int32_t>(pass.pass.subPasses.size()))
        return RenderSurfaceHandle();
    const dynamic_array<int32_t>& colors = pass.pass.subPasses[pass.currentSubPass].colors;
    if (index < 0 || index >= static_cast<int32_t>(colors.size()))
        return RenderSurfaceHandle();
    const int32_t attachment = colors[index];
    if (attachment < 0 || attachment >= static_cast<int32_t>(pass.pass.attachments.size()))
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(pass.pass.attachments[attachment].surface);
}

RenderSurfaceHandle GfxDeviceClient::GetActiveRenderDepthSurface() const
{
    const RenderPassState& pass = m_RenderPass;
    if (pass.currentSubPass == -1)
        return RenderSurfaceHandle(m_ActiveDepthSurface);
    const int32_t depth = pass.pass.depthAttachmentIndex;
    if (depth < 0 || depth >= static_cast<int32_t>(pass.pass.attachments.size()))
        return RenderSurfaceHandle();
    return RenderSurfaceHandle(pass.pass.attachments[depth].surface);
}

int32_t GfxDeviceClient::GetActiveRenderTargetCount() const
{
    const RenderPassState& pass = m_RenderPass;
    if (pass.currentSubPass == -1)
        return m_ActiveColorCount;
    if (pass.currentSubPass < 0 || pass.currentSubPass >= static_cast<int32_t>(pass.pass.subPasses.size()))
        return 0;
    return static_cast<int32_t>(pass.pass.subPasses[pass.currentSubPass].colors.size());
}

int32_t GfxDeviceClient::CurrentTargetSize(bool width) const
{
    const RenderSurfaceBase* surface = GetActiveRenderColorSurface(0).object;
    if (surface == nullptr)
        return 0;
    int32_t size = width ? surface->width : surface->height;
    if (size == 0)
    {
        const RenderSurfaceBase* real = RealOf(surface);
        size = real != nullptr ? (width ? real->width : real->height) : 0;
    }
    const DynamicScaleManager& scale = DynamicScaleManager::Get();
    return ScaledSize(size, *surface, width ? scale.GetWidthFactor() : scale.GetHeightFactor());
}

int32_t GfxDeviceClient::GetCurrentTargetWidth() const { return CurrentTargetSize(true); }
int32_t GfxDeviceClient::GetCurrentTargetHeight() const { return CurrentTargetSize(false); }

bool GfxDeviceClient::IsRenderingToBackBuffer() const
{
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0).object;
    return color != nullptr && color->backBuffer != 0;
}

void GfxDeviceClient::BeginRenderPassImpl(const RenderPassSetup& setup)
{
    if (!HasNativeRenderPasses())
        return GfxDevice::BeginRenderPassImpl(setup);
    if (m_Serialize)
    {
        ThreadedStreamBuffer& stream = Stream();
        WriteCommand(kGfxCmd_BeginRenderPass);
        Write<uint64_t>(stream, setup.subPasses.size());
        for (const RenderPassSubPass& subPass : setup.subPasses)
        {
            for (const dynamic_array<int32_t>* list : {&subPass.inputs, &subPass.colors})
            {
                Write<uint64_t>(stream, list->size());
                WriteArray(stream, list->data(), list->size());
            }
            WriteByte(stream, subPass.readOnlyDepth != 0);
        }
        Write<uint64_t>(stream, setup.attachments.size());
        WriteArray(stream, setup.attachments.data(), setup.attachments.size(), true);
        Write<int32_t>(stream, setup.depthAttachmentIndex);
        SubmitCommands();
        return;
    }
    RenderPassSetup real;
    real.subPasses = setup.subPasses;
    real.attachments = setup.attachments;
    real.depthAttachmentIndex = setup.depthAttachmentIndex;
    for (RenderPassAttachment& attachment : real.attachments)
        attachment.surface = attachment.surface != nullptr ? RealWithResolve(attachment.surface) : nullptr;
    m_RealDevice->BeginRenderPass(real);
}

void GfxDeviceClient::NextSubPassImpl()
{
    if (!HasNativeRenderPasses())
        return GfxDevice::NextSubPassImpl();
    if (!m_Serialize)
        return m_RealDevice->NextSubPass();
    WriteCommand(kGfxCmd_NextSubPass);
    SubmitCommands();
}

void GfxDeviceClient::EndRenderPassImpl()
{
    if (!HasNativeRenderPasses())
        return GfxDevice::EndRenderPassImpl();
    if (!m_Serialize)
        return m_RealDevice->EndRenderPass();
    WriteCommand(kGfxCmd_EndRenderPass);
    SubmitCommands();
}
