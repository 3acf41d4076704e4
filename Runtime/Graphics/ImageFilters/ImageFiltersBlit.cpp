/*
 * Copies or converts a texture by drawing a quad over the whole target through a material's
 * passes. Blit picks a built-in material, BlitWithMaterial takes a reference to a material's built
 * data, and BlitWithMaterialData does the drawing; command buffers and texture conversion enter
 * this path through the functions that InstallImageFilterBlits registers. Scope objects save
 * device matrices, stereo mode and keywords and put them back in reverse order, so the order in
 * which they are opened matters. The built-in materials are shared, created on first request and
 * forgotten at player cleanup.
 */
#include "Runtime/Graphics/ImageFilters/ImageFiltersBlit.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CommandBuffer/CommandBufferBlit.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"
#include "Runtime/Graphics/RenderTexture/ConvertTexture.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderAsset/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Indexed by the kBlitMaterial constants, as g_BlitMaterials is, so the order here must follow
// theirs.
constexpr const char* kBlitShaderNames[kBlitMaterialCount] = {
    "Hidden/BlitCopy",
    "Hidden/VR/BlitTexArraySlice",
    "Hidden/BlitCopyDepth",
    "Hidden/ConvertTexture",
    "Hidden/BlitToDepth",
    "Hidden/BlitToDepth_MSAA",
    "Hidden/VR/BlitTexArraySliceToDepth",
    "Hidden/VR/BlitTexArraySliceToDepth_MSAA",
};
// Null until GetBlitMaterial first fills a slot, and null again after ClearBlitMaterials, so a
// pointer should be asked for at each use rather than kept across a cleanup.
Material* g_BlitMaterials[kBlitMaterialCount] = {};

constexpr int32_t kDimension2DArray = 5;
constexpr int32_t kDimension3D = 3;
constexpr int32_t kDimensionCubeArray = 6;
constexpr int32_t kStereoUsageBothEyes = 2;
// Data padded inside a larger device texture.
constexpr int32_t kUsageModePadded = 6;
constexpr int32_t kStereoSideBySide = 1;
constexpr int32_t kStereoInstancing = 2;
constexpr int32_t kStereoMultiview = 3;
// Lies inside the -1 to 100 depth range that LoadBlitMatrices sets up, so the quad is not clipped.
constexpr float kQuadDepth = 0.1f;

struct BlitNames
{
    TexturePropertyName mainTex;
    FastPropertyName cameraDepthST[4];
};

// The names are built on the first call and shared afterwards; a local static is initialised once
// even if several threads arrive together.
const BlitNames& GetBlitNames()
{
    static const BlitNames s_Names = []
    {
        BlitNames names;
        names.mainTex.name.Init("_MainTex");
        names.mainTex.scaleOffsetName.Init("_MainTex_ST");
        names.mainTex.texelSizeName.Init("_MainTex_TexelSize");
        names.mainTex.hdrName.Init("_MainTex_HDR");
        const char* depthNames[4] = {"_CameraDepthTexture_ST", "_CameraDepthNormalsTexture_ST",
                                     "_LastCameraDepthTexture_ST", "_LastCameraDepthNormalsTexture_ST"};
        for (int32_t i = 0; i < 4; ++i)
            names.cameraDepthST[i].Init(depthNames[i]);
        return names;
    }();
    return s_Names;
}

int32_t StereoKeyword(int32_t mode)
{
    switch (mode)
    {
    case kStereoSideBySide: return kShaderKeywordSinglePassStereo;
    case kStereoInstancing: return kShaderKeywordStereoInstancingOn;
    case kStereoMultiview: return kShaderKeywordStereoMultiviewOn;
    default: return -1;
    }
}

// Mode 0 has no keyword and leaves through the early return, which lets StereoBlitScope pass the
// remembered mode without asking whether stereo was on.
void SetStereoKeyword(ShaderPassContext& context, int32_t mode, bool on)
{
    const int32_t keyword = StereoKeyword(mode);
    if (keyword < 0)
        return;
    if (on)
        context.keywords.Enable(keyword);
    else
        context.keywords.Disable(keyword);
}

// The device's world, view and projection matrices and its wireframe flag, restored on close.
class BlitDeviceStateScope
{
  public:
    // The members read the device before the body changes it, so this scope has to open before
    // anything else alters the matrices. BlitWithMaterialData opens it first, and it therefore
    // closes last, after the stereo mode is back.
    explicit BlitDeviceStateScope(GfxDevice& device)
        : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
          m_Projection(device.GetProjectionMatrix()), m_Wireframe(device.GetWireframe())
    {
        device.SetWireframe(false);
    }
    ~BlitDeviceStateScope()
    {
        m_Device.SetWireframe(m_Wireframe);
        m_Device.SetWorldMatrix(m_World);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetProjectionMatrix(m_Projection);
    }
    BlitDeviceStateScope(const BlitDeviceStateScope&) = delete;
    BlitDeviceStateScope& operator=(const BlitDeviceStateScope&) = delete;

  private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    bool m_Wireframe;
};

// Orthographic 0..1 projection with an identity view, per eye inside a stereo scope.
void LoadBlitMatrices(GfxDevice& device, bool stereo)
{
    Matrix4x4f projection;
    // With an identity view, the quad's corners at 0 and 1 fall on the edges of the viewport, so
    // the vertices need not know the target's size.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    if (!stereo)
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        return;
    }
    // Read before the stereo matrices are written and set again afterwards, so the flag leaves
    // this function with the value it had on entry.
    const bool invert = device.GetInvertProjectionMatrix();
    device.SetWorldMatrix(identity);
    for (int32_t eye = 0; eye < 2; ++eye)
    {
        device.SetStereoMatrix(eye, kShaderMatProj, projection);
        device.SetStereoMatrix(eye, kShaderMatView, identity);
    }
    device.SetInvertProjectionMatrix(invert);
}

// Switches single-pass stereo for a destination that holds both eyes, off for any other, and
// puts the device's mode, stereo matrices, eye mask and the context's stereo keyword back on close.
class StereoBlitScope
{
  public:
    // The stereo matrices and eye mask are saved only when the destination holds both eyes.
    // m_NewMode stays 0 otherwise, which tells the destructor that those members were not filled.
    StereoBlitScope(GfxDevice& device, ShaderPassContext& context, RenderTexture* destination)
        : m_Device(device), m_Context(context), m_RememberedMode(device.GetSinglePassStereo())
    {
        if (destination != nullptr && destination->GetVRUsage() == kStereoUsageBothEyes)
        {
            for (int32_t eye = 0; eye < 2; ++eye)
            {
                device.GetStereoMatrix(eye, kShaderMatProj, m_Projection[eye]);
                device.GetStereoMatrix(eye, kShaderMatView, m_View[eye]);
            }
            m_EyeMask = device.GetStereoEyeMask();
            // A both-eyes target with one slice is drawn side by side; one with 2 slices is drawn
            // instanced.
            m_NewMode = destination->GetVolumeDepth() <= 1 ? kStereoSideBySide : kStereoInstancing;
            device.SetSinglePassStereo(m_NewMode);
            // The old keyword goes off before the new one goes on. If both modes are the same, the
            // reverse order would leave the keyword off.
            SetStereoKeyword(context, m_RememberedMode, false);
            SetStereoKeyword(context, m_NewMode, true);
        }
        else if (m_RememberedMode != 0)
        {
            device.SetSinglePassStereo(0);
        }
        // Has to follow the saving above, because in stereo it overwrites the very matrices that
        // were saved.
        LoadBlitMatrices(device, m_NewMode != 0);
    }
    ~StereoBlitScope()
    {
        if (m_NewMode != 0)
        {
            for (int32_t eye = 0; eye < 2; ++eye)
            {
                m_Device.SetStereoMatrix(eye, kShaderMatProj, m_Projection[eye]);
                m_Device.SetStereoMatrix(eye, kShaderMatView, m_View[eye]);
            }
            m_Device.SetStereoEyeMask(m_EyeMask);
            // Off first, then on, for the case where the remembered mode equals the new one.
            SetStereoKeyword(m_Context, m_NewMode, false);
            SetStereoKeyword(m_Context, m_RememberedMode, true);
        }
        // Serves both branches of the constructor, including the one that turned stereo off for an
        // ordinary destination, and spares the device call when the mode has not changed.
        if (m_Device.GetSinglePassStereo() != m_RememberedMode)
            m_Device.SetSinglePassStereo(m_RememberedMode);
    }
    StereoBlitScope(const StereoBlitScope&) = delete;
    StereoBlitScope& operator=(const StereoBlitScope&) = delete;

    bool SwitchedToStereo() const { return m_NewMode != 0; }

  private:
    GfxDevice& m_Device;
    ShaderPassContext& m_Context;
    int32_t m_RememberedMode;
    int32_t m_NewMode = 0;
    int32_t m_EyeMask = 0;
    Matrix4x4f m_Projection[2];
    Matrix4x4f m_View[2];
};

// Copies the whole keyword set, so whatever is merged in or toggled while the scope is open is
// undone on close.
class KeywordRestoreScope
{
  public:
    explicit KeywordRestoreScope(ShaderPassContext& context) : m_Context(context), m_Saved(context.keywords) {}
    ~KeywordRestoreScope() { m_Context.keywords = m_Saved; }
    KeywordRestoreScope(const KeywordRestoreScope&) = delete;
    KeywordRestoreScope& operator=(const KeywordRestoreScope&) = delete;

  private:
    ShaderPassContext& m_Context;
    ShaderKeywordSet m_Saved;
};

bool IsMultisampled(const RenderTexture* texture) { return texture != nullptr && texture->GetAntiAliasing() > 1; }

// Without kBlitSetTarget the current target normally stays, and the destination is not used. It is
// set anyway when the active target is multisampled, so that it gets resolved, or when a
// random-write target is bound.
void SetBlitTarget(GfxDevice& device, RenderTexture* destination, int32_t depthSlice, int32_t face, int32_t flags)
{
    RenderTexture* active = RenderTexture::GetActive(0);
    if ((flags & ImageFilters::kBlitSetTarget) == 0 && !IsMultisampled(active) && !device.HasActiveRandomWriteTarget())
        return;
    uint32_t activeFlags = IsMultisampled(active) ? kActiveResolveAll : 0;
    if ((flags & ImageFilters::kBlitSetActiveFlag) != 0)
        activeFlags |= kActiveKeepViewport;
    // Array and 3D targets take the caller's slice. For other dimensions depthSlice is dropped and
    // slice 0 is used; a cube map is addressed through face instead.
    int32_t slice = 0;
    if (destination != nullptr)
    {
        const int32_t dimension = destination->GetDimension();
        if (dimension == kDimension2DArray || dimension == kDimension3D || dimension == kDimensionCubeArray)
            slice = depthSlice;
    }
    // A destination that cannot be created falls back to the back buffer inside SetActive.
    RenderTexture::SetActive(destination, 0, face, slice, activeFlags);
}

// Copied byte for byte into the vertex buffer: position at 0, uv at 12, 20 bytes in all.
// QuadLayout repeats these offsets, so the two have to change together.
struct QuadVertex
{
    float position[3];
    float uv[2];
};
static_assert(sizeof(QuadVertex) == 20);

struct UVRect
{
    float left;
    float bottom;
    float right;
    float top;
};

// Gives the part of the source that holds image data. With 100 data pixels inside a 128 pixel wide
// device texture, right becomes 100 / 128 = 0.78125, so the padding is not sampled. A null source
// gets the full 0 to 1 range.
UVRect SourceUVRect(const Texture* source)
{
    UVRect rect{0.0f, 0.0f, 1.0f, 1.0f};
    if (source == nullptr)
        return rect;
    if (source->GetUsageMode() == kUsageModePadded && source->GetGPUWidth() > 0 && source->GetGPUHeight() > 0)
    {
        rect.right = float(source->GetDataWidth()) / float(source->GetGPUWidth());
        rect.top = float(source->GetDataHeight()) / float(source->GetGPUHeight());
    }
    // A negative texel height marks a source stored upside down. The swap comes after the padding
    // step so that the shortened edge is flipped along with the rest.
    if (source->GetTexelSizeY() < 0.0f)
        std::swap(rect.bottom, rect.top);
    return rect;
}

// Returns false when no vertex memory is available, and the caller then draws nothing. One filled
// chunk serves all passes and eyes of a blit.
bool FillFullScreenQuad(GfxDevice& device, const UVRect& uv, DynamicVBOChunkHandle& chunk)
{
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    if (!vbo.GetChunk(sizeof(QuadVertex), 4, 0, kPrimitiveQuads, &chunk) || chunk.vbPtr == nullptr)
        return false;
    const QuadVertex vertices[4] = {{{0.0f, 0.0f, kQuadDepth}, {uv.left, uv.bottom}},
                                    {{0.0f, 1.0f, kQuadDepth}, {uv.left, uv.top}},
                                    {{1.0f, 1.0f, kQuadDepth}, {uv.right, uv.top}},
                                    {{1.0f, 0.0f, kQuadDepth}, {uv.right, uv.bottom}}};
    std::memcpy(chunk.vbPtr, vertices, sizeof(vertices));
    // Hands back the chunk with 4 vertices and no indices; the writing has to be finished before
    // this, and the draws come after it.
    vbo.ReleaseChunk(chunk, 4, 0);
    return true;
}

// Position and the first texture coordinate, as far as the pass's vertex program reads them.
VertexChannelLayout QuadLayout(int32_t channelMask)
{
    VertexChannelLayout layout;
    // Channels that the pass does not read stay zeroed, so the declaration describes no more than
    // the mask asks for.
    std::memset(&layout, 0, sizeof(layout));
    if ((channelMask & (1 << kVertexChannelPosition)) != 0)
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
    if ((channelMask & (1 << kVertexChannelTexCoord0)) != 0)
        layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 12, kVertexFormatFloat32, 2};
    return layout;
}

void DrawFullScreenQuad(GfxDevice& device, const DynamicVBOChunkHandle& chunk, int32_t channelMask)
{
    // The declaration is looked up per draw because passes may read different channels from the
    // same vertices.
    device.GetCachedDynamicVBO().DrawChunk(chunk, device.GetVertexDeclaration(QuadLayout(channelMask)), nullptr, 0);
}

// Fills the sheet with the scale and offset values for one eye. The caller's scale and offset
// reach the shader only when the main texture is bound; VR render textures of the material and the
// camera depth textures get scale 1 and offset 0.
void SetupBlitProperties(ShaderPropertySheet& local, const ShaderPropertySheet& material, int32_t flags,
                         const Vector2f& scale, const Vector2f& offset)
{
    // No stereo device exists, so every eye's scale-offset is the identity.
    const Vector4f eyeScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    const BlitNames& names = GetBlitNames();
    if ((flags & ImageFilters::kBlitBindMainTex) != 0)
        local.SetTextureScaleOffset(names.mainTex, scale.x, scale.y, offset.x, offset.y);
    // The sheet groups its properties by type, so the texture properties run from this type's
    // bound up to the next type's.
    for (int32_t i = material.GetTypeBound(kShaderPropTexture), end = material.GetTypeBound(kShaderPropTexture + 1);
         i < end; ++i)
    {
        const TexEnv& env = material.GetTexEnv(int32_t(material.GetValueOffset(i)));
        if (env.scaleOffsetIndex < 0)
            continue;
        // A texture id may no longer resolve, and it may belong to another kind of texture, so
        // null and the type are checked before the cast to RenderTexture.
        const Texture* texture = Texture::FindTextureByID(TextureID(env.textureID));
        if (texture == nullptr || !texture->Is(RenderTexture::GetClassType()) ||
            static_cast<const RenderTexture*>(texture)->GetVRUsage() == 0)
            continue;
        FastPropertyName textureName;
        textureName.index = material.GetNameId(i);
        const TexturePropertyName name(textureName);
        local.SetTextureScaleOffset(name, eyeScaleOffset.x, eyeScaleOffset.y, eyeScaleOffset.z, eyeScaleOffset.w);
    }
    for (const FastPropertyName& name : names.cameraDepthST)
        local.SetVector(name, eyeScaleOffset);
}

// Reads the device's mode, so it has to run after StereoBlitScope has switched it. An instanced
// target counts 1 because a single draw serves both eyes, a side-by-side one counts 2, and an
// ordinary target counts 1.
int32_t BlitEyeCount(const GfxDevice& device, const StereoBlitScope& stereo)
{
    const int32_t mode = device.GetSinglePassStereo();
    if (mode == kStereoInstancing || mode == kStereoMultiview)
        return 1;
    return stereo.SwitchedToStereo() ? 2 : 1;
}

// The type test guards the cast. A null source or a plain texture is no depth source, so Blit uses
// the ordinary copy material for it.
bool IsDepthSource(const Texture* source)
{
    if (source == nullptr || !source->Is(RenderTexture::GetClassType()))
        return false;
    const int32_t format = static_cast<const RenderTexture*>(source)->GetColorFormat();
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

// The command buffer's entries: its stereo word is not consulted (no stereo device exists).
void CommandBufferBlit(ShaderPassContext& context, Texture* source, RenderTexture* destination, uint32_t,
                       const Vector2f& scale, const Vector2f& offset)
{
    // Passing false for setTarget still makes the destination active; it only leaves out
    // kBlitSetActiveFlag.
    ImageFilters::Blit(context, source, destination, 0, scale, offset, false);
}

void CommandBufferBlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination, uint32_t,
                                   SharedMaterialData& material, const char* materialName, Shader* shader, int32_t pass,
                                   uint64_t flags, const Vector2f& scale, const Vector2f& offset)
{
    // Goes past BlitWithMaterial, so no reference to the material data is taken here and the
    // caller has to keep it alive during the call. kBlitBindMainTex is not added on this route
    // either: the main texture is bound only if the flags already ask for it. Slice 0 and face -1
    // are fixed.
    BlitWithMaterialData(context, source, destination, 0, material, materialName, shader, pass, int32_t(flags), -1,
                         scale, offset);
}

// The texture conversion's draws, with the global pass context (none before the shaders start).
void ConvertTextureBlit(Texture& source, RenderTexture& target)
{
    // Without a context nothing is drawn and the target keeps its contents.
    if (ShaderPassContext* context = GetGlobalShaderPassContextPtr())
        ImageFilters::Blit(*context, &source, &target, 0, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), false);
}

void ConvertTextureDrawCubeFace(Texture& source, RenderTexture& target, int32_t face)
{
    ShaderPassContext* context = GetGlobalShaderPassContextPtr();
    Material* material = context != nullptr ? GetConvertTextureMaterial() : nullptr;
    if (material == nullptr)
        return;
    // The flags ask only for the target; BlitWithMaterial adds the main texture if the conversion
    // material has that property. Pass -1 runs each pass of the first subshader into the given
    // face.
    ImageFilters::BlitWithMaterial(*context, &source, &target, 0, *material, -1, ImageFilters::kBlitSetTarget, face,
                                   Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
} // namespace

// Returns null for an index out of range or a shader that cannot be found. A failed lookup is not
// remembered, so a later call tries again once the shaders are available.
Material* GetBlitMaterial(int32_t index)
{
    if (index < 0 || index >= kBlitMaterialCount)
        return nullptr;
    if (g_BlitMaterials[index] != nullptr)
        return g_BlitMaterials[index];
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(kBlitShaderNames[index])) : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to blit. Shader is not yet initialized!");
        return nullptr;
    }
    g_BlitMaterials[index] = Material::CreateMaterial(shader, Material::kHideAndDontSave);
    return g_BlitMaterials[index];
}

Material* GetConvertTextureMaterial() { return GetBlitMaterial(kBlitMaterialConvertTexture); }

// Only forgets the pointers and destroys nothing itself. The next GetBlitMaterial call creates a
// new material.
void ClearBlitMaterials()
{
    for (Material*& material : g_BlitMaterials)
        material = nullptr;
}

// A null texture stands for the back buffer. Surfaces with a single sample are skipped, and the OR
// keeps the flags that are already set.
void SetSurfacesResolveFlag(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    const RenderSurfaceHandle surfaces[2] = {
        texture != nullptr ? texture->GetColorSurfaceHandle() : device.GetBackBufferColorSurface(),
        texture != nullptr ? texture->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface()};
    for (const RenderSurfaceHandle& surface : surfaces)
    {
        if (surface.IsValid() && surface.object->samples > 1)
            surface.object->flags |= 4;
    }
}

// Drops the need to load the old colour contents, so it suits a caller that will write every
// pixel; anything left unwritten is undefined. The depth surface and back buffer surfaces keep
// their load action.
void PrepareTargetForOverwrite(RenderTexture* texture)
{
    texture = EnsureRenderTextureIsCreated(texture);
    if (texture == nullptr)
        return;
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    if (color.IsValid() && color.object->backBuffer == 0)
        color.object->loadAction = kLoadActionDontCare;
}

// A null source with a destination becomes a grab of the screen, a source equal to the destination
// ends early, and the rest is drawn with a built-in copy material.
void ImageFilters::Blit(ShaderPassContext& context, Texture* source, RenderTexture* destination, int32_t depthSlice,
                        const Vector2f& scale, const Vector2f& offset, bool setTarget)
{
    if (source == nullptr && destination != nullptr)
    {
        RenderManager* manager = GetRenderManager();
        CameraState* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        // The destination's full size is the fallback. While a camera renders, its own rectangle
        // replaces it, so the grab covers the area that the camera draws to.
        RectInt rect(0, 0, destination->GetGPUWidth(), destination->GetGPUHeight());
        if (camera != nullptr && camera->IsRendering())
        {
            const InstanceID id = manager->GetCurrentCameraID();
            // The id may not resolve to a Camera, so the type is tested before the cast; otherwise
            // the viewport stored in the camera state is used.
            Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
            if (object != nullptr && object->Is(Camera::GetClassType()))
                rect = CameraTargets::GetRenderRectangle(*static_cast<Camera*>(object));
            else
                rect = RectfToRectInt(camera->GetScreenViewportRect());
        }
        destination->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        return;
    }
    // Also catches a null source with a null destination, since the grab above needs a
    // destination.
    if (static_cast<Texture*>(destination) == source)
        return;
    Material* material = GetBlitMaterial(IsDepthSource(source) ? kBlitMaterialCopyDepth : kBlitMaterialCopy);
    if (material == nullptr)
        return;
    // The destination is made active in either case. setTarget adds kBlitSetActiveFlag, which
    // SetBlitTarget turns into kActiveKeepViewport.
    const int32_t flags = setTarget ? kBlitSetTarget | kBlitSetActiveFlag : kBlitSetTarget;
    BlitWithMaterial(context, source, destination, depthSlice, *material, -1, flags, -1, scale, offset);
}

// Acquires the material's built data, fills in what the caller left open and passes everything on.
// Without data it returns before the target is touched.
void ImageFilters::BlitWithMaterial(ShaderPassContext& context, Texture* source, RenderTexture* destination,
                                    int32_t depthSlice, Material& material, int32_t pass, int32_t flags, int32_t face,
                                    const Vector2f& scale, const Vector2f& offset)
{
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    if (data == nullptr)
        return;
    Shader* shader = material.GetShader();
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    // A material that declares _MainTex gets the source bound even if the caller did not ask for
    // it. If it lacks the property, the caller's flags stand as they are.
    if ((flags & kBlitBindMainTex) == 0 && material.HasProperty(GetBlitNames().mainTex.name))
        flags |= kBlitBindMainTex;
    // The blit holds its reference to the built block until the quad is drawn.
    struct ReleaseData
    {
        SharedMaterialData* data;
        ~ReleaseData() { data->Release(); }
    } release{data};
    BlitWithMaterialData(context, source, destination, depthSlice, *data, material.GetName(), shader, pass, flags, face,
                         scale, offset);
}

// Draws with the first subshader only. The pass is checked before any device state changes, so an
// invalid number logs an error and leaves the active target alone. With pass -1 and no subshader,
// the target is still set but no pass is drawn.
void BlitWithMaterialData(ShaderPassContext& context, Texture* source, RenderTexture* destination, int32_t depthSlice,
                          SharedMaterialData& material, const char* materialName, Shader* shader, int32_t pass,
                          int32_t flags, int32_t face, const Vector2f& scale, const Vector2f& offset)
{
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const Qarn::SubShader* subShader =
        runtime != nullptr && !runtime->m_SubShaders.empty() ? runtime->m_SubShaders[0] : nullptr;
    const int32_t passCount = subShader != nullptr ? int32_t(subShader->m_Passes.size()) : 0;
    int32_t firstPass = 0;
    int32_t endPass = passCount;
    // A valid pass becomes a range of one: with 3 passes, pass 1 gives 1 up to 2, while 3 or -2 is
    // reported as invalid.
    if (pass != -1)
    {
        if (pass < 0 || pass >= passCount)
        {
            ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit (Material \"%s\" with %d passes)",
                                     pass, materialName != nullptr ? materialName : "", passCount)
                            .c_str());
            return;
        }
        firstPass = pass;
        endPass = pass + 1;
    }

    GfxDevice& device = GetGfxDevice();
    // Opened before the stereo scope, which loads the blit's own matrices; the other way round,
    // those would be saved as the state to restore.
    BlitDeviceStateScope deviceState(device);
    StereoBlitScope stereo(device, context, destination);
    // The scopes do not cover the active target: the destination stays active after the return.
    SetBlitTarget(device, destination, depthSlice, face, flags);
    const UVRect uv = SourceUVRect(source);

    // Opened after the stereo scope, so the saved set already holds the blit's stereo keyword. On
    // return this set comes back first, and the stereo scope then switches its keywords to the old
    // mode.
    KeywordRestoreScope keywords(context);
    context.keywords.Merge(material.keywords);

    ShaderPropertySheet local{MemLabelId(kMemTempAlloc)};
    local.ReserveProperties(8);
    local.ReserveValueBytes(160);
    if ((flags & ImageFilters::kBlitBindMainTex) != 0)
        local.SetTexture(GetBlitNames().mainTex, source);

    DynamicVBOChunkHandle chunk;
    // Leaving here is like a normal return: the scopes still restore matrices, stereo and
    // keywords.
    if (!FillFullScreenQuad(device, uv, chunk))
        return;
    const int32_t eyes = BlitEyeCount(device, stereo);
    for (int32_t eye = 0; eye < eyes; ++eye)
    {
        SetupBlitProperties(local, material.properties, flags, scale, offset);
        for (int32_t index = firstPass; index < endPass; ++index)
        {
            // subShader cannot be null here: without one there are no passes, so the range is
            // empty or the pass check has already returned.
            Qarn::Pass& applied = *subShader->m_Passes[size_t(index)];
            const int32_t channels =
                applied.ApplyPass(int32_t(material.stateHash), &material.properties, context, shader, index);
            // -1 means that there is no channel mask to draw with. Only this pass is skipped, and
            // the ones after it still run.
            if (channels == -1)
                continue;
            // Sent after ApplyPass, which is given the material's own properties, and repeated for
            // each draw, so that the blit's texture and scale are in place whatever the pass has
            // set.
            device.SetShaderPropertiesCopied(local);
            DrawFullScreenQuad(device, chunk, channels);
        }
    }
}

// Command buffers and texture conversion call the blits through these function pointers, so this
// has to run before either of them draws.
void InstallImageFilterBlits()
{
    SetCommandBufferBlitFunctions({&CommandBufferBlit, &CommandBufferBlitWithMaterial});
    SetConvertTextureDrawFunctions({&ConvertTextureBlit, &ConvertTextureDrawCubeFace});
    FixedCallbackList<>& cleanup = GlobalCallbacks::Get().beforePlayerCleanup;
    // Unregistering first keeps a single entry in the cleanup list if the installation runs more
    // than once.
    cleanup.Unregister(&ClearBlitMaterials);
    cleanup.Register(&ClearBlitMaterials);
}
