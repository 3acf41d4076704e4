// The active render target: binding render textures (or the back buffer) on the device with
// their load and store actions, resolving the targets that are unbound, and the viewport.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicScaleManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>

namespace
{
// Upper bound to which SetActiveSurfaces clamps the caller's count before it fills the colour
// arrays of the setup, so a request for 10 targets binds the first 8.
constexpr int32_t kMaxColorTargets = 8;

// Number of mip levels a bind may choose from. Bit 0x2 is the one ColorSurfaceFlags sets for a
// surface made with mips; without it, and for the back buffer, the answer is 1 and
// SetActiveSurfaces can only bind level 0.
int32_t MipChainLength(const RenderSurfaceBase& surface)
{
    if (surface.backBuffer != 0 || (surface.flags & 0x2) == 0)
        return 1;
    // Sizes are raised to 1 before the cast, because a negative value would turn into a huge
    // unsigned one.
    return CalculateMipMapCount3D(uint32_t(std::max(surface.width, 1)), uint32_t(std::max(surface.height, 1)), 1);
}

// The pending actions of a surface are consumed by the bind, except on memoryless surfaces.
void TakeActions(RenderSurfaceBase& surface, bool contentsNotNeeded, uint8_t& load, uint8_t& store)
{
    // The hint replaces the load action alone; the store action still comes from the surface, as
    // what is drawn next may have to be kept.
    load = contentsNotNeeded ? uint8_t(kLoadActionDontCare) : surface.loadAction;
    store = surface.storeAction;
    if ((surface.flags & kSurfaceContentsNeverNeeded) == 0)
        surface.loadAction = surface.storeAction = 0;
}

// Rounds the two edges and takes the size as their difference, so rectangles that share an edge
// still meet after rounding. With x 10.4 and width 20.2 the edges 10.4 and 30.6 become 10 and 31,
// giving width 21, where rounding the width alone would give 20.
RectInt RoundRect(const Rectf& r)
{
    const int32_t x = int32_t(std::floor(r.x + 0.5f));
    const int32_t y = int32_t(std::floor(r.y + 0.5f));
    return RectInt(x, y, int32_t(std::floor(r.x + r.width + 0.5f)) - x, int32_t(std::floor(r.y + r.height + 0.5f)) - y);
}

// A current camera that is not rendering counts as none, so callers get null and take their
// fallback viewport. Null also covers a missing render manager.
CameraState* CurrentRenderingCamera()
{
    RenderManager* manager = GetRenderManager();
    CameraState* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr && camera->IsRendering() ? camera : nullptr;
}

// Halves go up on both sides of zero: 2.5 becomes 3 and -1.5 becomes -1. A plain cast would
// truncate toward zero instead.
int32_t RoundToNearest(float value) { return int32_t(std::floor(value + 0.5f)); }

// Single-pass stereo draws both eyes into one target: each eye gets its own viewport and scissor
// rectangle, the rendering camera's eye viewport scaled to the target, else the device's own.
void SetEyeViewports(GfxDevice& device, int32_t targetWidth, int32_t targetHeight)
{
    const CameraState* camera = CurrentRenderingCamera();
    RectInt eyes[2];
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        if (camera != nullptr)
        {
            const Rectf r = camera->GetEyeViewportRect(eye);
            const float w = float(targetWidth);
            const float h = float(targetHeight);
            // The eye rectangle is a fraction of the target: x 0.5 and width 0.5 on a target 2000
            // wide give x 1000 and width 1000.
            eyes[eye] = RectInt(RoundToNearest(r.x * w), RoundToNearest(r.y * h), RoundToNearest(r.width * w),
                                RoundToNearest(r.height * h));
        }
        else
            eyes[eye] = device.GetStereoViewport(eye);
        device.SetStereoViewport(eye, eyes[eye]);
    }
    // Both rectangles go to the device in one call, so this has to wait until the loop has filled
    // the two entries.
    device.SetStereoScissorRects(eyes);
}
} // namespace

// Finds the texture through the surface the device has bound, so there is no separate record of
// the active texture to keep in step. Null means no device, nothing bound, or a surface that is
// not in the surface map.
RenderTexture* RenderTexture::GetActive(int32_t colorIndex)
{
    if (!IsGfxDevice())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle surface = device.GetActiveRenderColorSurface(colorIndex);
    // With no valid colour surface in this slot, the bound depth surface can still identify the
    // texture, since Create registers both under the same owner.
    if (!surface.IsValid())
        surface = device.GetActiveRenderDepthSurface();
    return FindBySurface(surface.object);
}

void RenderTexture::SetActive(RenderTexture* texture, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                              uint32_t flags)
{
    // Creates the surfaces on first use. If creation fails the result is null, and the back buffer
    // is bound from here on just as if the caller had passed null.
    texture = EnsureRenderTextureIsCreated(texture);
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    if (texture == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    else
    {
        color = texture->m_ColorHandle;
        depth = texture->m_DepthHandle;
        if (!texture->HasMipMap())
            mipLevel = 0;
    }
    // The address of the local pointer serves as a one-element texture array. It must be the value
    // returned by the creation check, so that a failed texture is not consulted for the viewport
    // or projection.
    SetActiveSurfaces(1, &color, depth, &texture, mipLevel, cubeFace, depthSlice, flags);
}

// Binds in a fixed order: fill the setup, consume the pending actions, resolve what is being
// unbound, switch targets, then set viewport, stereo rectangles and projection for the new target.
// The steps after the switch rely on the sizes and mip level settled before it.
void RenderTexture::SetActiveSurfaces(int32_t colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* const* textures, int32_t mipLevel, int32_t cubeFace,
                                      int32_t depthSlice, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    colorCount = std::clamp(colorCount, 1, kMaxColorTargets);
    GfxRenderTargetSetup setup{};
    for (int32_t i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* surface = colors != nullptr ? colors[i].object : nullptr;
        // A null entry, or a null array, stands for the back buffer. The result may still be null,
        // which is why later uses of the setup's surfaces check for it.
        setup.color[i] = surface != nullptr ? surface : device.GetBackBufferColorSurface().object;
    }
    setup.depth = depth.object != nullptr ? depth.object : device.GetBackBufferDepthSurface().object;
    setup.colorCount = colorCount;
    for (int32_t i = 0; i < colorCount; ++i)
    {
        if (setup.color[i] != nullptr)
            TakeActions(*setup.color[i], (flags & kActiveColorContentsNotNeeded) != 0, setup.colorLoadAction[i],
                        setup.colorStoreAction[i]);
    }
    if (setup.depth != nullptr)
        TakeActions(*setup.depth, (flags & kActiveDepthContentsNotNeeded) != 0, setup.depthLoadAction,
                    setup.depthStoreAction);
    // The first colour target alone decides the valid mip range. With a chain of 9 levels, a
    // request for level 12 is clamped to 8.
    const int32_t mipCount = setup.color[0] != nullptr ? MipChainLength(*setup.color[0]) : 1;
    setup.mipLevel = std::clamp(mipLevel, 0, mipCount - 1);
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;
    int32_t setupFlags = 0;
    setupFlags |= (flags & kActiveColorContentsNotNeeded) != 0 ? 0x1 : 0;
    setupFlags |= (flags & kActiveDepthContentsNotNeeded) != 0 ? 0x2 : 0;
    setupFlags |= (flags & kActiveResolveAll) != 0 ? 0x8 : 0;
    setupFlags |= (flags & kActiveSetupFlag4) != 0 ? 0x10 : 0;
    setupFlags |= (flags & kActiveNoResolve) != 0 ? 0x20 : 0;
    setup.flags = setupFlags;

    // The outgoing targets are read from the device, so this must run before SetRenderTargets
    // replaces them.
    if ((setupFlags & 0x20) == 0)
    {
        const int32_t bound = device.GetActiveRenderTargetCount();
        for (int32_t i = 0; i < bound; ++i)
        {
            const RenderSurfaceBase* current = device.GetActiveRenderColorSurface(i).object;
            if (current == nullptr)
                continue;
            // A surface that stays bound will be drawn into further, so its resolve is put off
            // until it is really unbound, unless the caller asked for all targets to be resolved
            // (0x8).
            const bool stillBound =
                std::find(setup.color, setup.color + colorCount, current) != setup.color + colorCount;
            if (stillBound && (setupFlags & 0x8) == 0)
                continue;
            // Surfaces without an owner in the map are skipped. So are textures that are read as
            // multisampled (bindMS) or that were made without a resolved surface.
            RenderTexture* previous = FindBySurface(current);
            if (previous != nullptr && previous->m_Desc.antiAliasing >= 2 &&
                (previous->m_Desc.flags & kRTNoResolvedColorSurface) == 0 && previous->m_Desc.bindMS == 0)
                previous->ResolveAntiAliasedSurface();
        }
    }
    device.SetRenderTargets(setup);

    const RenderSurfaceBase* first = setup.color[0];
    const bool toBackBuffer = first == nullptr || first->backBuffer != 0;
    // Size of the bound mip level, never below 1: a 1024x4 surface at level 3 gives 128x1, because
    // 4 >> 3 is 0.
    int32_t targetWidth = first != nullptr ? std::max(first->width >> setup.mipLevel, 1) : 1;
    int32_t targetHeight = first != nullptr ? std::max(first->height >> setup.mipLevel, 1) : 1;
    // Scaling is applied to the mip size, so the viewport covers only the part in use at the
    // current dynamic resolution.
    if (first != nullptr && (first->flags & kSurfaceDynamicallyScaled) != 0)
    {
        const DynamicScaleManager& scale = DynamicScaleManager::Get();
        targetWidth = DynamicScaleManager::ScaledSize(targetWidth, scale.GetWidthFactor());
        targetHeight = DynamicScaleManager::ScaledSize(targetHeight, scale.GetHeightFactor());
    }
    RenderTexture* texture = textures != nullptr ? textures[0] : nullptr;
    if ((flags & kActiveKeepViewport) == 0)
    {
        const int32_t eyeMode = GetRenderBufferManager().GetEyeTextureMode();
        // Plain texture targets get their full size. The back buffer and eye texture modes take
        // the camera's rectangle, since a camera may cover just part of the output.
        if (toBackBuffer || eyeMode != 0)
        {
            CameraState* camera = CurrentRenderingCamera();
            Rectf viewport;
            if (camera != nullptr)
            {
                if (toBackBuffer || eyeMode == 0)
                    viewport = camera->GetScreenViewportRect();
                else
                {
                    // Eye rectangles are fractions and need scaling by the target size, whereas
                    // the screen viewport above is passed on unscaled.
                    const Rectf eye = camera->GetEyeViewportRect(device.GetActiveStereoEye());
                    viewport = Rectf(eye.x * float(targetWidth), eye.y * float(targetHeight),
                                     eye.width * float(targetWidth), eye.height * float(targetHeight));
                }
            }
            else if (eyeMode != 0 && texture != nullptr)
                viewport = Rectf(0.0f, 0.0f, float(texture->GetWidth()), float(texture->GetHeight()));
            else
            {
                const ScreenManager& screen = GetScreenManager();
                viewport = Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
            }
            device.SetViewport(RoundRect(viewport));
        }
        else
            device.SetViewport(RectInt(0, 0, targetWidth, targetHeight));
    }
    // Runs even when the caller keeps the viewport, as the per-eye rectangles are separate device
    // state.
    if (device.GetSinglePassStereo() != 0)
        SetEyeViewports(device, targetWidth, targetHeight);
    // The flip needs a texture target that asks for it and a device whose texture coordinates do
    // not start at the top left. The value is sent on each bind, so a flip from the previous
    // target does not linger.
    const bool invert = !toBackBuffer && texture != nullptr && (texture->m_Desc.flags & kRTInvertProjection) != 0 &&
                        !GetGraphicsCaps().usesTopLeftTextureCoordinates;
    device.SetInvertProjectionMatrix(invert);
}
