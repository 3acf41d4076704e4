/*
 * Feeds a source texture through a list of filter callbacks and leaves the result in a
 * destination. Intermediate results go into pooled temporaries, and each is handed back once the
 * filter reading it has returned. When the last filter would read and write the same target, it
 * writes a temporary that is then copied over the destination. An empty list becomes a
 * viewport-aware copy. The two entry points at the end pick source and destination from the
 * current camera stack state and return the texture that rendering continues with.
 */
#include "Runtime/Graphics/ImageFilters/ImageFiltersRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraStackRenderingState.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
constexpr const char* kTempName = "ImageEffects Temp";
constexpr int32_t kRenderDimension2DArray = 5;
constexpr int32_t kColorSpaceLinear = 1;

bool SupportsImageEffects() { return GetGraphicsCaps().npotRenderTextureSupport > 0; }

// A null texture counts as not HDR, so a chain starting from a null source allocates LDR
// temporaries.
bool IsHDRRenderTextureFormat(const RenderTexture* texture)
{
    return texture != nullptr && IsHalfOrFloatRTFormat(texture->GetColorFormat());
}

bool Is2DArray(const RenderTexture* texture)
{
    return texture != nullptr && texture->GetDimension() == kRenderDimension2DArray;
}

int32_t SliceFor(const RenderTexture* destination) { return Is2DArray(destination) ? -1 : 0; }

// Lets null through, so the result of a failed pool request can be passed in unchecked.
RenderTexture* NameTemp(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->SetName(kTempName);
    texture->CorrectVerticalTexelSize(true);
    return texture;
}

// The full camera size in the chain's colour format.
RenderTexture* GetImageFilterTemp(bool hdr, bool array)
{
    RenderTextureDesc desc;
    desc.width = -1;
    desc.height = -1;
    desc.depthFormat = 0;
    desc.colorFormat = GetCameraTargetColorFormat(hdr, false, false);
    if (GetActiveColorSpace() == kColorSpaceLinear)
        desc.flags |= kRTSRGB;
    if (array)
    {
        desc.dimension = kRenderDimension2DArray;
        desc.volumeDepth = 2;
    }
    return NameTemp(GetRenderBufferManager().GetTempBuffer(desc));
}

// Size, dimension and other descriptor fields come from the given texture; samples, depth and
// colour format are replaced. The sRGB rule can add kRTSRGB but does not remove a flag the texture
// already has.
RenderTexture* GetImageFilterTempLike(const RenderTexture& like, bool hdr, bool clearDynamicScale, bool sRGBRule)
{
    RenderTextureDesc desc = like.GetRenderTextureDesc();
    desc.antiAliasing = 1;
    desc.depthFormat = 0;
    desc.colorFormat = GetCameraTargetColorFormat(hdr, false, false);
    if (clearDynamicScale)
        desc.flags &= ~kRTDynamicallyScalable;
    if (sRGBRule && GetActiveColorSpace() == kColorSpaceLinear)
        desc.flags |= kRTSRGB;
    return NameTemp(GetRenderBufferManager().GetTempBuffer(desc));
}

// The source belongs to the caller, so it must not go back to the pool with the chain's own
// temporaries.
void ReleaseUnlessSource(RenderTexture* texture, RenderTexture* source)
{
    if (texture != nullptr && texture != source)
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

void Copy(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination, bool setTarget)
{
    ImageFilters::Blit(context, source, destination, SliceFor(destination), Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f),
                       setTarget);
}

CameraStackRenderingState* CurrentStackState()
{
    RenderManager* manager = GetRenderManager();
    return manager != nullptr ? manager->GetCurrentStackState() : nullptr;
}

void CopyWithoutFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination)
{
    if (source == destination)
        return;
    SetSurfacesResolveFlag(destination);
    PrepareTargetForOverwrite(destination);
    GfxDevice& device = GetGfxDevice();
    // Saved because the last camera's copy switches to its screen rectangle; the caller gets its
    // viewport back below.
    const RectInt viewport = device.GetViewport();
    bool setTarget = false;
    CameraStackRenderingState* state = CurrentStackState();
    if (destination != nullptr && state != nullptr && state->IsLastCamera() && state->GetCurrentCamera() != nullptr)
    {
        device.SetViewport(state->GetCurrentCamera()->GetScreenViewportRectInt());
        setTarget = true;
    }
    Copy(context, source, destination, setTarget);
    device.SetViewport(viewport);
}
} // namespace

void RenderImageFilters(ShaderPassContext& context, RenderTexture* source, RenderTexture* destination,
                        const dynamic_array<ImageFilter>& list)
{
    if (!SupportsImageEffects())
        return;
    if (list.empty())
    {
        CopyWithoutFilters(context, source, destination);
        return;
    }
    bool hdr = IsHDRRenderTextureFormat(source);
    RenderTexture* current = source;
    // Without an earlier filter to write a full-size result, the source is first copied into one.
    // A single filter working in place skips this, since it gets its own temporary further down.
    if (list[0].kind == ImageFilter::kAfterScale && !(source == destination && list.size() == 1))
    {
        RenderTexture* scaled = GetImageFilterTemp(hdr, Is2DArray(source));
        PrepareTargetForOverwrite(scaled);
        ImageFilters::Blit(context, source, scaled, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
        current = scaled;
    }
    // Runs all but the last filter. With three filters, two temporaries are made: the first is
    // released after the second filter has read it, the second after the last filter.
    for (size_t i = 0; i + 1 < list.size(); ++i)
    {
        const ImageFilter& filter = list[i];
        // Cleared before the allocation, so this filter's own output is already LDR, and it stays
        // LDR for the rest of the chain.
        if (filter.transformsToLDR)
            hdr = false;
        const bool nextIsAfterScale = list[i + 1].kind == ImageFilter::kAfterScale;
        RenderTexture* next = current != nullptr ? GetImageFilterTempLike(*current, hdr, nextIsAfterScale, true)
                                                 : GetImageFilterTemp(hdr, false);
        PrepareTargetForOverwrite(next);
        filter.renderCallback(filter.component, current, next);
        ReleaseUnlessSource(current, source);
        current = next;
    }

    const ImageFilter& last = list.back();
    RenderTexture* target = destination;
    RenderTexture* temporary = nullptr;
    // True for a single filter with source equal to destination, including both null. With two
    // filters in place, the last one reads a temporary and can write the destination directly.
    if (current == destination)
    {
        const bool lastIsAfterScale = last.kind == ImageFilter::kAfterScale;
        // The sRGB rule is off here, so the temporary keeps the destination's own flag for the
        // copy back.
        temporary = destination != nullptr ? GetImageFilterTempLike(*destination, hdr, lastIsAfterScale, false)
                                           : GetImageFilterTemp(hdr, false);
        target = temporary;
    }
    SetSurfacesResolveFlag(target);
    PrepareTargetForOverwrite(target);
    last.renderCallback(last.component, current, target);
    ReleaseUnlessSource(current, source);
    if (temporary != nullptr)
    {
        SetSurfacesResolveFlag(temporary);
        // Has to wait until the callback has returned, because the destination was also the
        // filter's input.
        PrepareTargetForOverwrite(destination);
        Copy(context, temporary, destination, false);
        GetRenderBufferManager().ReleaseTempBuffer(temporary);
    }
}

RenderTexture* RenderOpaqueImageFilters(ImageFilters& filters)
{
    CameraStackRenderingState* state = CurrentStackState();
    if (state == nullptr)
        return nullptr;
    // Passed as both source and destination, so a one-filter list takes the temporary and
    // copy-back path.
    RenderTexture* target = state->GetCurrentTarget();
    RenderImageFilters(GetGlobalShaderPassContext(), target, target, filters.GetOpaqueFilters());
    return CameraTargets::GetStackTarget(*state);
}

RenderTexture* RenderFinalImageFilters(ImageFilters& filters)
{
    CameraStackRenderingState* state = CurrentStackState();
    if (state == nullptr)
        return nullptr;
    RenderImageFilters(GetGlobalShaderPassContext(), state->GetCurrentTarget(), state->GetFinalTarget(),
                       filters.GetFilters());
    return state->IsLastCamera() ? state->GetFinalTargetTexture() : CameraTargets::GetStackTarget(*state);
}
