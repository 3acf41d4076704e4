/*
 * Draws objects with their materials' meta passes into a temporary render target and reads the
 * pixels back to the CPU. Albedo and emission requests share one path: a scratch image is
 * rendered, then copied or post-processed into the caller's buffer. For each list of objects the
 * global shader values are set first, then each object adds its own lightmap rectangle and draws
 * one submesh for each material slot. The global property sheet and the device are shared with
 * other rendering, so the control vectors are zeroed and the changed device state is put back once
 * the drawing is done.
 */
#include "Runtime/GI/Engine/GIMetaPass.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/GI/Engine/GIImagePostProcess.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"
#include "Runtime/Graphics/Mesh/MeshRenderer/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int32_t kTempColorSpaceSRGB = 0;
constexpr int32_t kTempColorSpaceLinear = 1;
constexpr float kMaxOutputValue = 0.97f;
constexpr uint32_t kClearAll = Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit;

// The two builtin indices start at -1, which SetLightmapST takes to mean that there is no such
// builtin vector to write.
struct MetaNames
{
    FastPropertyName vertexControl{"vorun_MetaVertexControl"};
    FastPropertyName fragmentControl{"vorun_MetaFragmentControl"};
    FastPropertyName oneOverOutputBoost{"vorun_OneOverOutputBoost"};
    FastPropertyName maxOutputValue{"vorun_MaxOutputValue"};
    FastPropertyName useLinearSpace{"vorun_UseLinearSpace"};
    FastPropertyName lightmapST{"vorun_LightmapST"};
    FastPropertyName dynamicLightmapST{"vorun_DynamicLightmapST"};
    int32_t builtinLightmapST = -1;
    int32_t builtinDynamicLightmapST = -1;
    MetaNames()
    {
        FindBuiltinVector("vorun_LightmapST", builtinLightmapST);
        FindBuiltinVector("vorun_DynamicLightmapST", builtinDynamicLightmapST);
    }
};

const MetaNames& Names()
{
    // Built on the first call and not at program start, so the names and builtin vectors are
    // looked up only once something is to be drawn.
    static const MetaNames s_Names;
    return s_Names;
}

// The index is written even when the result is null, so only a non-null result proves that it lies
// inside m_SubShaders. DrawObject calls this for the index alone, which holds there because
// FindMetaPass has already found a pass.
const Qarn::SubShader* ActiveSubShader(const Material& material, int32_t& index)
{
    const Shader* shader = material.GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    index = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    if (runtime == nullptr || index < 0 || size_t(index) >= runtime->m_SubShaders.size())
        return nullptr;
    return runtime->m_SubShaders[size_t(index)];
}

Material* ResolveMaterial(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// The engine's default material, or the "Standard" one when the default has no meta pass; kept
// for the run.
Material* MetaDefaultMaterial()
{
    // The standard material is returned without a test for a meta pass and may be null, so the
    // caller has to check the result again.
    Material* material = Material::GetDefault();
    if (material != nullptr && FindMetaPass(*material) >= 0)
        return material;
    return Material::GetStandardMaterial();
}

// Hands one rectangle to the shader by both routes, the device's builtin values and the per-draw
// sheet, and under both the static and the dynamic name, so it is found whichever of them the meta
// pass reads.
void SetLightmapST(GfxDevice& device, const float (&rect)[4], ShaderPropertySheet& sheet)
{
    const MetaNames& names = Names();
    const Vector4f st(rect[0], rect[1], rect[2], rect[3]);
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    values.changed = 1;
    if (names.builtinLightmapST >= 0)
        values.vectors[names.builtinLightmapST] = st;
    if (names.builtinDynamicLightmapST >= 0)
        values.vectors[names.builtinDynamicLightmapST] = st;
    // One sheet serves all objects of a list, so what the previous object left in it goes first.
    sheet.Clear(true);
    sheet.SetVector(names.lightmapST, st);
    sheet.SetVector(names.dynamicLightmapST, st);
}

// The material is null when the slot's id does not resolve to a material. The pair is kept all the
// same, and the default material is drawn for it.
struct DrawPair
{
    Material* material;
    int32_t subMesh;
};

void DrawObject(GfxDevice& device, const GIMetaObject& object, bool emission, uint32_t flags,
                ShaderPropertySheet& perDraw)
{
    MeshRenderer* renderer = IDToMeshRenderer(object.instanceID);
    if (renderer == nullptr)
        return;
    Mesh* mesh = renderer->GetCachedMesh();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    // A statically batched renderer owns a run of submeshes inside a combined mesh, so the length
    // of that run counts and not the mesh's total.
    const int32_t subMeshCount = renderer->GetStaticBatchSubMeshCount() != 0
                                     ? int32_t(renderer->GetStaticBatchSubMeshCount())
                                     : int32_t(mesh->GetSubMeshCount());
    std::vector<DrawPair> pairs;
    // One draw for each material slot. Slots beyond the last submesh draw that one again: with 2
    // submeshes starting at 5, three materials draw submeshes 5, 6 and 6. With fewer materials
    // than submeshes, the remaining submeshes are not drawn.
    for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
        pairs.push_back({ResolveMaterial(renderer->GetMaterial(i)),
                         int32_t(renderer->GetStaticBatchFirstSubMesh()) + std::min(i, subMeshCount - 1)});
    if (pairs.empty())
        return;
    SetLightmapST(device, object.atlasRect, perDraw);
    const Matrix4x4f& world = renderer->GetLocalToWorldMatrix();
    ShaderPassContext& context = GetGlobalShaderPassContext();
    for (const DrawPair& pair : pairs)
    {
        Material* material = pair.material;
        int32_t subShader = -1;
        // FindMetaPass keeps the subshader index to itself, yet SetPass needs the subshader that
        // the pass index belongs to, so the index is fetched separately below. Both must come from
        // the same material, which is why the fallback sets them again.
        int32_t pass = material != nullptr ? FindMetaPass(*material) : -1;
        if (material != nullptr)
            ActiveSubShader(*material, subShader);
        if (pass < 0)
        {
            // The default material's meta pass stands in for a material without one.
            Material* fallback = MetaDefaultMaterial();
            pass = fallback != nullptr ? FindMetaPass(*fallback) : -1;
            if (pass < 0)
            {
                LogString(FormatString("GI: material '%s' does not have Meta pass, and could not find default "
                                       "material. Object '%s' will not be affecting GI.\n",
                                       material != nullptr ? material->GetName() : "N/A", renderer->GetName())
                              .c_str());
                continue;
            }
            material = fallback;
            ActiveSubShader(*material, subShader);
        }
        // The emission step draws a material only if it emits in a mode the flags ask for. This
        // comes after the fallback, so for a material without a meta pass the default material's
        // own flags decide.
        if (emission)
        {
            const bool realtime = (flags & kGIMetaRealtimeEmission) != 0 && IsRealtimeEmissive(*material);
            const bool baked = (flags & kGIMetaBakedEmission) != 0 && IsBakedEmissive(*material);
            if (!realtime && !baked)
                continue;
        }
        // Gives the vertex channels that DrawMesh has to supply, or -1 on failure. A failure skips
        // this one draw, and the object's other submeshes are still tried.
        const int32_t channels = material->SetPass(pass, context, subShader);
        if (channels == -1)
        {
            ErrorStringObject(FormatString("GI: Setting up material '%s' failed. Does your shader have compilation "
                                           "errors? Object '%s' will not be affecting GI.",
                                           material->GetName(), renderer->GetName())
                                  .c_str(),
                              renderer->GetInstanceID());
            continue;
        }
        device.SetShaderPropertiesCopied(perDraw);
        if (const ShaderPropertySheet* block = renderer->GetPropertyBlock())
            device.SetShaderPropertiesCopied(*block);
        device.SetWorldMatrix(world);
        DrawMesh(uint32_t(channels), *mesh, pair.subMesh, nullptr);
    }
}

void DrawObjectList(GfxDevice& device, const std::vector<GIMetaObject>& objects, bool emission, uint32_t flags)
{
    const MetaNames& names = Names();
    ShaderPropertySheet& globals = GetGlobalShaderPassContext().properties;
    const bool firstUVSet = (flags & kGIMetaFirstUVSet) != 0;
    // Exactly one component is 1: x when the flags ask for the first UV set, otherwise y.
    globals.SetVector(names.vertexControl, firstUVSet ? Vector4f(1, 0, 0, 0) : Vector4f(0, 1, 0, 0));
    // The albedo step turns the albedo output on whatever the flags say; the emission step does so
    // only with the albedo flag. The emissive output follows the flags in both steps, so an albedo
    // step with an emission bit set sends (1, 1, 0, 0).
    const bool albedo = (flags & kGIMetaAlbedo) != 0 || !emission;
    const bool emissive = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0;
    globals.SetVector(names.fragmentControl, Vector4f(albedo ? 1.0f : 0.0f, emissive ? 1.0f : 0.0f, 0, 0));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const float boost = lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f;
    // The shader gets the reciprocal, so a boost of 2 is sent as 0.5.
    globals.SetFloat(names.oneOverOutputBoost, 1.0f / boost);
    globals.SetFloat(names.maxOutputValue, kMaxOutputValue);
    globals.SetFloat(names.useLinearSpace, GetActiveColorSpace() == kLinearColorSpace ? 1.0f : 0.0f);
    ShaderPropertySheet perDraw;
    for (const GIMetaObject& object : objects)
        DrawObject(device, object, emission, flags, perDraw);
    // The sheet is global, so the controls are zeroed to keep draws outside the meta pass from
    // seeing them set.
    globals.SetVector(names.vertexControl, Vector4f(0, 0, 0, 0));
    globals.SetVector(names.fragmentControl, Vector4f(0, 0, 0, 0));
}

// The device state the meta pass changes, put back on close.
class MetaPassDeviceScope
{
  public:
    // The old sRGB write state is captured in the initialiser list, before the body changes it. A
    // frame is begun only when none is open, so the scope can be used both inside and outside a
    // running frame.
    MetaPassDeviceScope(GfxDevice& device, bool sRGBWrite)
        : m_Device(device), m_Matrices(device), m_SRGBWrite(device.GetSRGBWrite()),
          m_BeganFrame(!device.IsInsideFrame())
    {
        if (m_BeganFrame)
            device.BeginFrame();
        device.SetSRGBWrite(sRGBWrite);
    }
    ~MetaPassDeviceScope() { m_Device.SetSRGBWrite(m_SRGBWrite); }
    // Ends the frame only if this scope began it, and only once, since the flag is then cleared.
    // The destructor does not end the frame, so this has to be called before the scope closes, and
    // after the readback that belongs to the frame.
    void EndFrame()
    {
        if (m_BeganFrame)
            m_Device.EndFrame();
        m_BeganFrame = false;
    }
    MetaPassDeviceScope(const MetaPassDeviceScope&) = delete;
    MetaPassDeviceScope& operator=(const MetaPassDeviceScope&) = delete;

  private:
    GfxDevice& m_Device;
    DeviceMVPMatricesState m_Matrices;
    bool m_SRGBWrite;
    bool m_BeganFrame;
};

// Width and height are the rendered size, before any downsampling. Each false return comes before
// the destination is written, so a failed request leaves it as it was. Without post-processing the
// destination must hold width x height x 4 channel values.
template <class Texel>
bool RenderMetaRequest(const GIMetaRequest& request, bool emission, TextureFormat format, Texel* destination,
                       void (*postProcess)(const Texel*, int32_t, int32_t, int32_t, int32_t, Texel*, const int32_t*))
{
    if (request.objects == nullptr || request.width <= 0 || request.height <= 0)
        return false;
    const size_t texels = size_t(request.width) * size_t(request.height);
    // Four channels a texel with no padding between rows: a half-float image 128 texels wide has
    // rows of 128 x 4 x 2 = 1024 bytes.
    std::vector<Texel> image(texels * 4);
    ImageReference reference(request.width, request.height, request.width * int32_t(4 * sizeof(Texel)), format,
                             image.data());
    if (!RenderMetaPassToImage(emission, *request.objects, request.flags, reference, !emission))
        return false;
    if (!request.postProcess)
    {
        std::copy(image.begin(), image.end(), destination);
        return true;
    }
    // The scratch image is the source here, so the filter never reads from the buffer it is
    // writing.
    postProcess(image.data(), request.width, request.height, request.downsampleSteps, request.dilationPasses,
                destination, request.chartIds);
    return true;
}
} // namespace

int32_t FindMetaPassInSubShader(const Qarn::SubShader& subShader)
{
    // The condition tests i before lowering it, so the body sees size - 1 down to 0, and an empty
    // list ends at once without the unsigned index wrapping into use.
    for (size_t i = subShader.m_Passes.size(); i-- > 0;)
    {
        if (subShader.m_Passes[i] != nullptr && subShader.m_Passes[i]->m_State.m_LightModeIndex == kShaderLightModeMeta)
            return int32_t(i);
    }
    return -1;
}

int32_t FindMetaPass(const Material& material)
{
    int32_t index = -1;
    const Qarn::SubShader* subShader = ActiveSubShader(material, index);
    return subShader != nullptr ? FindMetaPassInSubShader(*subShader) : -1;
}

// Bit 1 realtime emissive, 2 baked emissive, 4 the emission is black.
bool IsRealtimeEmissive(const Material& material) { return (material.GetLightmapFlags() & 5u) == 1u; }

// The mask keeps bits 2 and 4, of which only 2 may be set. Flags of 3 pass both this test and the
// realtime one; flags of 7 pass neither, because the black bit is set.
bool IsBakedEmissive(const Material& material) { return (material.GetLightmapFlags() & 6u) == 2u; }

MeshRenderer* IDToMeshRenderer(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(MeshRenderer::GetClassType()) ? static_cast<MeshRenderer*>(object) : nullptr;
}

bool RenderMetaPassToImage(bool emission, const std::vector<GIMetaObject>& objects, uint32_t flags,
                           ImageReference& image, bool swizzle)
{
    RenderTexture* target = GetRenderBufferManager().GetTempBufferWithSize(
        image.width, image.height, 0, emission ? kRTFormatARGBHalf : kRTFormatARGB32, 0,
        emission ? kTempColorSpaceLinear : kTempColorSpaceSRGB, 1, 0);
    // Nothing on the device has been changed yet, so there is nothing to put back.
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Declared outside the block so that the scope can close, and put the device state back,
    // before the target is released.
    bool read = false;
    {
        // sRGB writing is on for albedo and off for emission, to match the colour space each
        // target was requested with.
        MetaPassDeviceScope scope(device, !emission);
        RenderTexture::SetActive(target, 0, 0, 0, 0);
        device.Clear(kClearAll, emission ? ColorRGBAf(0, 0, 0, 1) : ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        Matrix4x4f projection, identity;
        // Lightmap coordinates run from 0 to 1, so with an identity view this projection spreads
        // that square over the whole target.
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        identity.SetIdentity();
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        DrawObjectList(device, objects, emission, flags);
        // A second pass in wireframe lets objects thinner than a texel still cover texels.
        const bool wireframe = device.GetWireframe();
        device.SetWireframe(true);
        DrawObjectList(device, objects, emission, flags);
        device.SetWireframe(wireframe);
        // Read while the target is still active and the frame still open. The result is kept and
        // not returned at once, so that the cleanup below also runs after a failed read.
        read = device.ReadbackImage(image, RectInt{0, 0, image.width, image.height}, 0, 0);
        scope.EndFrame();
    }
    GetRenderBufferManager().ReleaseTempBuffer(target);
    if (read && swizzle && image.format == kTexFormatARGB32)
    {
        for (int32_t y = 0; y < image.height; ++y)
        {
            // Rows are stepped by rowBytes and not by width x 4, so padded rows work too. Each
            // pixel is rotated left by one byte: 10, 20, 30, 40 becomes 20, 30, 40, 10, which
            // moves alpha from the front to the back.
            uint8_t* row = static_cast<uint8_t*>(image.data) + size_t(y) * size_t(image.rowBytes);
            for (int32_t x = 0; x < image.width; ++x)
                std::rotate(row + x * 4, row + x * 4 + 1, row + x * 4 + 4);
        }
    }
    // Reached after a failed read as well, so the temporary target does not stay the active one.
    RenderTexture::SetActive(nullptr, 0, 0, 0, 0);
    return read;
}

bool RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination)
{
    // Tested before any rendering starts, so the destination keeps its contents when this fails.
    if (!IsGfxDevice() || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    // Read as A, R, G, B and swizzled to R, G, B, A, whatever the request's emission bits.
    return RenderMetaRequest<uint8_t>(request, false, kTexFormatARGB32, destination, &DilateAndDownsampleRGBA8);
}

bool RenderGIEmission(const GIMetaRequest& request, uint16_t* destination)
{
    // The half-float format is already in R, G, B, A order, so this path asks for no swizzle.
    return RenderMetaRequest<uint16_t>(request, true, kTexFormatRGBAHalf, destination, &DilateAndDownsampleRGBAHalf);
}
