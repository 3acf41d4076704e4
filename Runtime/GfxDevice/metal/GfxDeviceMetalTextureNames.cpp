// Debug labels of textures and render surfaces, and the plug-in texture update callback.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/GfxDevice/metal/MetalRenderSurface.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <string>

namespace
{
// The name, followed by " MSAA" on a multisampled texture.
void LabelWithSamples(MTLTexture* texture, const char* name)
{
    // Callers pass optional textures, so null is skipped. The name "Shadow" becomes "Shadow MSAA"
    // with 4 samples and stays "Shadow" with 1.
    if (texture != nullptr)
        texture->setLabel(std::string(name) + (texture->sampleCount() > 1 ? " MSAA" : ""));
}

// Builds on the label that `of` carries at this moment, so `of` must be labelled first: "Target
// MSAA" gives "Target MSAA resolved".
void LabelResolved(MTLTexture* resolve, const MTLTexture* of)
{
    if (resolve != nullptr && of != nullptr)
        resolve->setLabel(of->label() + " resolved");
}

} // namespace

void GfxDeviceMetalBase::SetTextureName(TextureID texture, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    const MetalTextureRecord* record = GetMetalTextureRecord(texture);
    if (record == nullptr || record->texture == nullptr || name == nullptr)
        return;
    LabelWithSamples(record->texture, name);
    LabelResolved(record->resolveTexture, record->texture);
}

void GfxDeviceMetalBase::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    RenderSurfaceMetal* metal = AsMetal(surface);
    // Surfaces flagged as having no native texture leave here, before their texture field is used.
    if (metal == nullptr || name == nullptr || (metal->flags & kMetalSurfaceNoNativeTexture) != 0)
        return;
    LabelWithSamples(metal->texture, name);
    // On a depth surface `secondary` is a texture with its own resolve, not a resolve target, so
    // it takes the plain name. The early return keeps the code below from relabelling it as
    // resolved.
    if (DepthSurfaceMetal* depth = AsMetalDepth(surface))
    {
        LabelWithSamples(depth->secondary, name);
        LabelResolved(depth->depthResolve, depth->texture);
        LabelResolved(depth->stencilResolve, depth->secondary);
        return;
    }
    // A back buffer waiting for its drawable holds a display, not a resolve texture.
    if (!metal->backBuffer || metal->displaySurface == nullptr)
        LabelResolved(metal->secondary, metal->texture);
}

void GfxDeviceMetalBase::UpdateTextureFromCallback(VorunRenderingEventAndData callback,
                                                   VorunRenderingExtTextureUpdateParams* params)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (callback == nullptr || params == nullptr)
        return;
    MTLTexture* texture = GetNativeTextureForId(params->textureID);
    if (texture == nullptr)
        return;
    // Taken from the native texture, so the callback learns the layout its bytes must have.
    const TextureFormat format = MetalReadbackFormat(texture->pixelFormat());
    params->format = format;
    params->width = static_cast<uint32_t>(texture->width());
    params->height = static_cast<uint32_t>(texture->height());
    // The row size of a one-pixel-wide image is the bytes per pixel, 4 for RGBA32.
    params->bpp = GetRowBytesFromWidthAndFormat(1, format);
    // Clears a pointer left from an earlier update; if it is still null after event 7, nothing is
    // uploaded.
    params->texData = nullptr;
    callback(7, params);
    // Over the whole texture; the sRGB variant of the format has the same bytes.
    if (params->texData != nullptr)
        UpdateTextureRegion(params->textureID, static_cast<const uint8_t*>(params->texData), 0,
                            RectInt(0, 0, static_cast<int32_t>(params->width), static_cast<int32_t>(params->height)),
                            format);
    // Sent even when no data came. By now the upload has read texData, so the callback can let go
    // of its buffer.
    callback(8, params);
}
