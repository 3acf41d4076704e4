/*
 * Supplies the textures that grab passes copy the current picture into, and binds them for later
 * passes. ApplyGrabPass chooses between two routes: GrabPassDirect takes a texture and copies at
 * once, while GrabPassPrepared uses a record that PrepareGrabPass made earlier and copies at the
 * pass's turn. Both routes get their textures from GetGrabTexture, which keeps one unnamed texture
 * and a list of named ones in file-level state. ReleaseGrabTextures hands these back to the pool
 * and must run between frames, or a named grab would go on answering with an old picture.
 */
#include "Runtime/Shaders/GrabPass/GrabPass.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
constexpr const char* kGrabTempName = "GrabPass Temp";
// Auto-generated mips off by the pool, sRGB where linear, projection inverted like the screen.
constexpr uint32_t kGrabFlags = 134;
// Equals kGrabFlags plus 1024, so all the other flag bits are the same.
constexpr uint32_t kGrabFlagsDynamicScale = 1158;
constexpr int32_t kFilterBilinear = 1;

struct NamedGrab
{
    int32_t nameId;
    RenderTexture* texture;
};

RenderTexture* g_UnnamedGrabTexture = nullptr;
dynamic_array<NamedGrab> g_NamedGrabTextures{MemLabelId(kMemDynamicArray)};

// Null when the state is not a full Camera; callers then treat it as having neither HDR nor
// dynamic resolution.
const Camera* AsCamera(const CameraState& camera) { return dynamic_cast<const Camera*>(&camera); }

RectInt CameraPixelRect(const CameraState& camera) { return RectfToRectInt(camera.GetScreenViewportRect()); }

// The active render texture's size and formats, or the camera's pixel rectangle in the camera's
// colour format when drawing to the screen; copyRect receives what to copy.
RenderTextureDesc GrabDescriptor(const CameraState& camera, RectInt& copyRect)
{
    RenderTextureDesc desc;
    bool dynamicScale = false;
    if (const RenderTexture* active = RenderTexture::GetActive(0))
    {
        desc.width = active->GetWidth();
        desc.height = active->GetHeight();
        desc.colorFormat = active->GetColorFormat();
        desc.depthFormat = active->GetDepthFormat();
        dynamicScale = active->GetUseDynamicScale();
        copyRect = RectInt(0, 0, desc.width, desc.height);
    }
    else
    {
        // No render texture is active, so the size comes from the camera's rectangle, whose offset
        // stays in copyRect: a view at x 100, 640 wide, gives a texture 640 wide copied from x
        // 100.
        copyRect = CameraPixelRect(camera);
        desc.width = copyRect.width;
        desc.height = copyRect.height;
        const Camera* full = AsCamera(camera);
        desc.colorFormat = GetCameraTargetColorFormat(full != nullptr && full->GetHDR(), false, false);
        desc.depthFormat = 0;
        dynamicScale = full != nullptr && full->GetAllowDynamicResolution();
    }
    // The copy is a single-sampled 2D texture whatever the source is, even when the active target
    // is multisampled.
    desc.antiAliasing = 1;
    desc.dimension = 2;
    desc.volumeDepth = 1;
    // Both the source and the device must support dynamic scaling; otherwise the plain flags
    // apply.
    desc.flags = dynamicScale && GetGraphicsCaps().hasDynamicResolution ? kGrabFlagsDynamicScale : kGrabFlags;
    return desc;
}

RenderTexture* TakeGrabTemp(RenderTextureDesc desc)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    if (texture != nullptr)
        texture->SetName(kGrabTempName);
    return texture;
}

CameraState* CurrentRenderingCamera()
{
    RenderManager* manager = GetRenderManager();
    CameraState* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr && camera->IsRendering() ? camera : nullptr;
}

// The pass's own texture name, or "_GrabTexture" (then the grab is unnamed).
FastPropertyName GrabNameOf(FastPropertyName passName, bool& unnamed)
{
    // Only an unset name counts as unnamed. A pass that spells out "_GrabTexture" gets the same id
    // but is treated as a named grab and shares its copy.
    unnamed = !passName.IsValid();
    return unnamed ? GetGrabTextureName() : passName;
}

// The function installed for pass applications; a null grabs means that the render loop prepared
// nothing.
void ApplyGrabPass(const Qarn::Pass& pass, ShaderPassContext& context, GrabTextureMap* grabs)
{
    if (grabs != nullptr)
        GrabPassPrepared(pass.m_GrabTextureName, context, *grabs);
    else
        GrabPassDirect(pass.m_GrabTextureName, context);
}

const Vector4f kIdentityScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
} // namespace

GrabRecord* GrabTextureMap::Find(int32_t nameId)
{
    auto found = m_Records.find(nameId);
    return found != m_Records.end() ? found->second.get() : nullptr;
}

GrabRecord& GrabTextureMap::Insert(int32_t nameId)
{
    // Operator[] adds an empty slot for a new id, and an existing record is returned unchanged.
    // Records sit behind pointers owned by the map, so their addresses hold while others are
    // added.
    std::unique_ptr<GrabRecord>& slot = m_Records[nameId];
    if (slot == nullptr)
        slot = std::make_unique<GrabRecord>(m_Label);
    return *slot;
}

FastPropertyName GetGrabTextureName()
{
    // Resolved at the first call, which must come after the name table exists: before that the
    // request is only queued, and the returned copy would hold -1.
    static const FastPropertyName s_GrabTextureName("_GrabTexture");
    return s_GrabTextureName;
}

RenderTexture* GetGrabTexture(const CameraState& camera, int32_t nameId, bool unnamed, bool grabNow, bool& reused)
{
    reused = false;
    RectInt copyRect;
    const RenderTextureDesc desc = GrabDescriptor(camera, copyRect);
    RenderTexture* texture = nullptr;
    if (unnamed)
    {
        // The previous unnamed texture goes back before a new one is taken, so at most one is held
        // at a time.
        GetRenderBufferManager().ReleaseTempBuffer(g_UnnamedGrabTexture);
        g_UnnamedGrabTexture = texture = TakeGrabTemp(desc);
    }
    else
    {
        for (const NamedGrab& grab : g_NamedGrabTextures)
        {
            // Matched by name alone. The first grab of the frame fixes size and format, even if a
            // later user draws to a target of another size.
            if (grab.nameId == nameId && grab.texture != nullptr)
            {
                reused = true;
                return grab.texture;
            }
        }
        texture = TakeGrabTemp(desc);
        // Listed even when grabNow is false, so later requests for the name find this texture. A
        // failed request is not listed and can be tried again.
        if (texture != nullptr)
            g_NamedGrabTextures.push_back(NamedGrab{nameId, texture});
    }
    if (texture == nullptr)
        return nullptr;
    texture->CreateWithoutSurfaceReuse();
    texture->CorrectVerticalTexelSize(false);
    // A prepared grab skips this, because the picture to copy has not been drawn yet.
    if (grabNow)
        texture->GrabPixels(copyRect.x, copyRect.y, copyRect.width, copyRect.height);
    texture->SetFilterMode(kFilterBilinear);
    return texture;
}

void GrabPassDirect(FastPropertyName grabName, ShaderPassContext& context)
{
    // Without a rendering camera there is no rectangle or format to grab with, so the properties
    // keep what they had.
    const CameraState* camera = CurrentRenderingCamera();
    if (camera == nullptr)
        return;
    bool unnamed = false;
    const FastPropertyName name = GrabNameOf(grabName, unnamed);
    bool reused = false;
    RenderTexture* texture = GetGrabTexture(*camera, name.index, unnamed, true, reused);
    if (texture != nullptr)
        context.properties.SetTextureWithScaleOffset(TexturePropertyName(name), texture, kIdentityScaleOffset);
}

// Sets up the texture and the record but copies no pixels; GrabPassPrepared does that when the
// pass's turn comes.
bool PrepareGrabPass(GrabTextureMap& grabs, const Qarn::Pass& pass, const CameraState& camera)
{
    bool unnamed = false;
    const FastPropertyName name = GrabNameOf(pass.m_GrabTextureName, unnamed);
    // Passes with the same name share one record. All unnamed passes meet here too, under the id
    // of "_GrabTexture", and so use one texture per map.
    if (grabs.Find(name.index) != nullptr)
        return true;
    bool reused = false;
    RenderTexture* texture = GetGrabTexture(camera, name.index, unnamed, false, reused);
    if (texture == nullptr || !texture->GetColorSurfaceHandle().IsValid())
        return false;

    GrabRecord& record = grabs.Insert(name.index);
    record.colorSurface =
        texture->GetAntiAliasing() > 1 ? texture->GetResolvedColorSurfaceHandle() : texture->GetColorSurfaceHandle();
    // No stereo target exists, so the rectangle is always the camera's pixel rectangle.
    RectInt rect = CameraPixelRect(camera);
    // The texture may be sized after the active render texture or an earlier grab, so the camera's
    // rectangle can be larger than it.
    texture->ClampRectToTexture(rect.x, rect.y, rect.width, rect.height);
    record.rect = rect;
    const TexturePropertyName textureName(name);
    record.sheet.SetTextureWithScaleOffset(textureName, texture, kIdentityScaleOffset);
    // A new named grab starts at 0, an unnamed one at 1, and a named one shared from earlier in
    // the frame at 2, which tells GrabPassPrepared not to copy again.
    record.flags = uint8_t((unnamed ? GrabRecord::kUnnamed : 0) | (reused ? GrabRecord::kCopied : 0));
    record.desc = texture->GetRenderTextureDesc();
    GetGlobalShaderPassContext().properties.CopyTextureFrom(textureName, record.sheet);
    return true;
}

void GrabPassPrepared(FastPropertyName grabName, ShaderPassContext& context, GrabTextureMap& grabs)
{
    bool unnamed = false;
    const FastPropertyName name = GrabNameOf(grabName, unnamed);
    GrabRecord* record = grabs.Find(name.index);
    // A grab that was not prepared is skipped, with no fallback to the direct route.
    if (record == nullptr)
        return;
    // Compares the whole value, not just the copied bit. A named grab goes from 0 to 2 and is then
    // skipped; an unnamed one goes from 1 to 3, never equals 2, and so copies at every use.
    if (record->flags != GrabRecord::kCopied)
    {
        GfxDevice& device = GetGfxDevice();
        device.GrabIntoRenderTexture(record->colorSurface, record->rect);
        ++device.GetFrameStats().renderTextureGrabs;
        record->flags |= GrabRecord::kCopied;
    }
    // Runs even when the copy was skipped, since each pass context needs the texture bound.
    context.properties.CopyTextureFrom(TexturePropertyName(name), record->sheet);
}

void ReleaseGrabTextures()
{
    RenderBufferManager& pool = GetRenderBufferManager();
    pool.ReleaseTempBuffer(g_UnnamedGrabTexture);
    g_UnnamedGrabTexture = nullptr;
    for (const NamedGrab& grab : g_NamedGrabTextures)
        pool.ReleaseTempBuffer(grab.texture);
    // Clearing the list ends the sharing: the next request for a name takes a new texture and
    // copies again.
    g_NamedGrabTextures.clear();
}

void ResetGrabTextures()
{
    g_UnnamedGrabTexture = nullptr;
    g_NamedGrabTextures.clear();
}

void InstallGrabPasses()
{
    Qarn::SetGrabPassFunction(&ApplyGrabPass);
    // The pool is emptied at the player's clean-up; no grab may still point into it.
    FixedCallbackList<>& cleanup = GlobalCallbacks::Get().beforePlayerCleanup;
    // Unregistering first leaves a single registration however often this function is called.
    cleanup.Unregister(&ReleaseGrabTextures);
    cleanup.Register(&ReleaseGrabTextures);
}
