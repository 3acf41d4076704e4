/*
 * Draws a camera's sky from a material, as six cube faces when the material has exactly six passes
 * and as a sphere otherwise. DrawSkybox saves the device matrices, sets a projection without a far
 * limit and a world matrix centred on the camera, writes the sun values, and then draws. Vertex
 * buffers are built by the first draw that needs them and kept in file-level globals shared by
 * later draws. ReleaseSkyboxBuffers clears them, after which the next draw builds them again.
 */
#include "Runtime/Camera/RenderLoops/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeviceMatrixScopes.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/SkyboxGeometry.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <vector>

namespace
{
// Selects the six-sided path, where pass i draws face i.
constexpr int32_t kSkyboxPassCount = 6;
// Fraction of the camera's near distance used for the sky: 0.3 becomes 0.003.
constexpr float kSkyboxNearFactor = 0.01f;
// Multiple of the far distance used as the world scale: a far plane of 1000 gives 10000.
constexpr float kSkyboxScaleFactor = 10.0f;
// Position, colour and texture coordinate 0.
constexpr uint32_t kCubeChannelMask = 25;
// Light modes the sphere draws: always, vertex, forward base.
constexpr uint32_t kSphereLightModes = (1u << 0) | (1u << 1) | (1u << 4);

StaticVertexFormat g_SkyboxCubeVertexFormat(kCubeChannelMask);
// Null means not built yet, for both buffers; they are deleted in ReleaseSkyboxBuffers.
GfxBuffer* g_SkyboxCubeBuffer = nullptr;
GfxBuffer* g_SkyboxSphereBuffer = nullptr;
int32_t g_SkyboxSphereVertexCount = 0;
// Borrowed from the mesh vertex format manager, so it is forgotten on release and not deleted.
MeshVertexFormat* g_SkyboxSphereVertexFormat = nullptr;

GfxBuffer* CreateVertexBuffer(GfxDevice& device, const void* data, size_t bytes)
{
    GfxBufferDesc desc{};
    desc.size = bytes;
    desc.target = kGfxBufferTargetVertex;
    desc.usageMode = 1;
    return device.CreateBuffer(desc, data, 0);
}

MeshVertexFormat* GetSphereVertexFormat()
{
    if (g_SkyboxSphereVertexFormat == nullptr)
    {
        // Offsets follow from the sizes: three floats take 12 bytes, the packed colour 4, so the
        // texture coordinate starts at 16. They must match SkyboxSphereVertex, whose size is used
        // as the stride.
        VertexChannelLayout layout{};
        layout[kVertexChannelPosition] = ChannelInfo{0, 0, kVertexFormatFloat32, 3};
        layout[kVertexChannelColor] = ChannelInfo{0, 12, kVertexFormatColor, 4};
        layout[kVertexChannelTexCoord0] = ChannelInfo{0, 16, kVertexFormatFloat32, 3};
        g_SkyboxSphereVertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(layout);
    }
    return g_SkyboxSphereVertexFormat;
}

// Draws an unindexed triangle list. The channels reported by the material pass choose the vertex
// declaration. A buffer or format that could not be made leads to no draw.
void DrawVertices(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, MeshVertexFormat* format, uint32_t channels,
                  uint32_t firstVertex, uint32_t vertexCount)
{
    if (buffer == nullptr || format == nullptr)
        return;
    const GfxVertexStream stream{buffer, stride, 0};
    GfxDrawRange range{};
    range.topology = kPrimitiveTriangles;
    range.firstVertex = firstVertex;
    range.vertexCount = vertexCount;
    device.DrawBuffers(nullptr, 0, &stream, 1, &range, 1, format->GetVertexDeclaration(device, channels, nullptr));
}

// The active sub-shader's pass `index`, or null when it is missing or unusable on this device.
Qarn::Pass* UsablePass(const Qarn::RuntimeShader& runtime, int32_t subShader, int32_t index)
{
    if (subShader < 0 || size_t(subShader) >= runtime.m_SubShaders.size())
        return nullptr;
    const Qarn::SubShader& sub = *runtime.m_SubShaders[size_t(subShader)];
    if (index < 0 || size_t(index) >= sub.m_Passes.size())
        return nullptr;
    Qarn::Pass* pass = sub.m_Passes[size_t(index)];
    return pass->m_State.m_HasUnusableProgram ? nullptr : pass;
}

// Slots of the sun vectors, looked up by name. A slot left at -1 is skipped when the values are
// written.
struct SunBuiltins
{
    int32_t worldSpaceLightPos0 = -1;
    int32_t lightColor0 = -1;
    SunBuiltins()
    {
        FindBuiltinVector("_WorldSpaceLightPos0", worldSpaceLightPos0);
        FindBuiltinVector("_LightColor0", lightColor0);
    }
};
} // namespace

// Sets the per-draw values a sky shader may read, replacing those of earlier draws. Without a sun
// the colour is black and the direction (0, 0, -1); without withSunColor the colour stays black
// but the direction still follows the sun.
void SetSkyboxSunParams(GfxDevice& device, bool withSunColor)
{
    // Built on the first call, so the name lookups run once.
    static const SunBuiltins s_Builtins;
    ColorRGBAf color(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f direction(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettings();
    if (const Light* sun = settings != nullptr ? settings->GetSun() : nullptr)
    {
        const SharedLightData& light = sun->GetLightData();
        if (withSunColor)
            color = light.m_FinalColor;
        // Lights shine along their local +z, so -z gives the direction towards the sun: a light
        // pointing straight down yields (0, 1, 0).
        direction = light.m_LocalToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -1.0f));
    }
    BuiltinParamValues& values = device.GetBuiltinParamValuesForWrite();
    values.changed = 1;
    if (s_Builtins.lightColor0 >= 0)
        values.vectors[s_Builtins.lightColor0] = Vector4f(color.r, color.g, color.b, color.a);
    // A w of 0 marks the vector as a direction and not a position.
    if (s_Builtins.worldSpaceLightPos0 >= 0)
        values.vectors[s_Builtins.worldSpaceLightPos0] = Vector4f(direction.x, direction.y, direction.z, 0.0f);
    ShaderPassContext& passContext = GetGlobalShaderPassContext();
    // Zero vertex lights and default probes, so the sky does not take its lighting from an object
    // drawn before it.
    SetupVertexLitLights(0, nullptr, passContext);
    Vector4f probes[kProbeVectorCount];
    ProbeVectorState::GetDefaults(probes);
    SetProbeVectorsToDevice(values, passContext, probes, false);
}

// Draws one face with the pass of the same index. A missing shader or an unusable pass leaves out
// this face only, and the others still draw.
void DrawSixSidedSkyboxFace(Material& material, int32_t face)
{
    GfxDevice& device = GetGfxDevice();
    if (g_SkyboxCubeBuffer == nullptr)
    {
        SkyboxCubeVertex vertices[kSkyboxCubeVertexCount];
        BuildSkyboxCubeVertices(vertices);
        g_SkyboxCubeBuffer = CreateVertexBuffer(device, vertices, sizeof(vertices));
    }
    Shader* shader = material.GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    Qarn::Pass* pass = UsablePass(*runtime, shader->GetActiveSubShaderIndex(), face);
    if (pass == nullptr)
        return;
    const int32_t channels = material.SetPassWithShader(*pass, GetGlobalShaderPassContext(), shader, face);
    // Must be tested before the cast below, where -1 would turn into a mask with all channel bits
    // set.
    if (channels == -1)
        return;
    // The faces lie one after another in a shared buffer, so face 2 starts after two faces' worth
    // of vertices.
    DrawVertices(device, g_SkyboxCubeBuffer, sizeof(SkyboxCubeVertex), g_SkyboxCubeVertexFormat.GetVertexFormat(),
                 uint32_t(channels), uint32_t(face * kSkyboxCubeFaceVertexCount), kSkyboxCubeFaceVertexCount);
}

// Draws the whole sphere once for each usable pass with an accepted light mode, in pass order.
void DrawSkyboxSphere(Material& material)
{
    GfxDevice& device = GetGfxDevice();
    if (g_SkyboxSphereBuffer == nullptr)
    {
        std::vector<SkyboxSphereVertex> vertices;
        BuildSkyboxSphereVertices(vertices);
        g_SkyboxSphereBuffer =
            CreateVertexBuffer(device, vertices.data(), vertices.size() * sizeof(SkyboxSphereVertex));
        // Stays 0 when the buffer could not be created, so the count never promises vertices that
        // do not exist.
        g_SkyboxSphereVertexCount = g_SkyboxSphereBuffer != nullptr ? int32_t(vertices.size()) : 0;
    }
    Shader* shader = material.GetShader();
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    // UsablePass repeats this check, but the pass count below reads the sub-shader first.
    if (subShader < 0 || size_t(subShader) >= runtime->m_SubShaders.size())
        return;
    const int32_t passCount = int32_t(runtime->m_SubShaders[size_t(subShader)]->m_Passes.size());
    for (int32_t i = 0; i < passCount; ++i)
    {
        Qarn::Pass* pass = UsablePass(*runtime, subShader, i);
        if (pass == nullptr)
            continue;
        const int32_t mode = pass->m_State.m_LightModeIndex;
        // The range test comes first because a shift by a negative amount or by 32 and more is
        // undefined. Mode 4 gives bit 16, which is in the mask 19, and is drawn; mode 2 gives 4,
        // which is not, and is skipped.
        if (mode < 0 || mode >= 32 || (kSphereLightModes & (1u << mode)) == 0)
            continue;
        const int32_t channels = material.SetPassWithShader(*pass, GetGlobalShaderPassContext(), shader, i);
        if (channels == -1)
            continue;
        DrawVertices(device, g_SkyboxSphereBuffer, sizeof(SkyboxSphereVertex), GetSphereVertexFormat(),
                     uint32_t(channels), 0, uint32_t(g_SkyboxSphereVertexCount));
    }
}

void CalculateSkyboxProjection(Camera& camera, Matrix4x4f& out)
{
    const float nearPlane = kSkyboxNearFactor * camera.GetNear();
    // An orthographic camera starts from identity. The last row set below still divides by
    // distance, so its sky is seen in perspective.
    if (camera.GetOrthographic())
        out.SetIdentity();
    else
        camera.GetNonJitteredProjectionWithNear(out, nearPlane);
    // Infinite far plane: the third row keeps every depth beyond the near plane inside the range.
    const float epsilon = GetGraphicsCaps().projectionEpsilon * 1e-6f;
    // For a perspective camera with near distance n, a point at n gets depth -1, one at 2n about
    // 0, and very distant ones approach 1 - epsilon, just short of the limit.
    out.Get(2, 2) = epsilon - 1.0f;
    out.Get(2, 3) = nearPlane * (epsilon - 2.0f);
    out.Get(3, 2) = -1.0f;
}

void DrawSkybox(Material* material, Camera& camera)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Both scopes must exist before the first matrix change, so that the caller's matrices are the
    // ones restored on return.
    DeviceMVPMatricesState savedMatrices(device);
    DeviceStereoMatricesScope savedStereoMatrices(device);

    const float farPlane = camera.GetFar();
    Matrix4x4f world;
    // The sky may reach past the camera's far plane because the projection below has no far limit.
    world.SetScale(
        Vector3f(kSkyboxScaleFactor * farPlane, kSkyboxScaleFactor * farPlane, kSkyboxScaleFactor * farPlane));
    // Centred on the camera, so moving the camera brings no part of the sky closer.
    world.SetPosition(camera.GetCameraToWorldMatrix().GetPosition());

    Matrix4x4f projection;
    CalculateSkyboxProjection(camera, projection);
    device.SetProjectionMatrix(projection);
    // Needed after the projection change, so the combined matrix matches it. The view matrix
    // already on the device is kept.
    device.UpdateViewProjectionMatrix();
    device.SetWorldMatrix(world);

    SetSkyboxSunParams(device);

    // Only exactly six passes select the faces; a material with five or seven draws the sphere.
    if (material->GetPassCount() == kSkyboxPassCount)
    {
        for (int32_t face = 0; face < kSkyboxPassCount; ++face)
            DrawSixSidedSkyboxFace(*material, face);
    }
    else
    {
        DrawSkyboxSphere(*material);
    }
}

// Deletes the buffers while a device exists; without one, the pointers are only dropped. Clearing
// them keeps later draws from using deleted buffers.
void ReleaseSkyboxBuffers()
{
    g_SkyboxSphereVertexFormat = nullptr;
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (g_SkyboxCubeBuffer != nullptr)
            device.DeleteBuffer(g_SkyboxCubeBuffer);
        if (g_SkyboxSphereBuffer != nullptr)
            device.DeleteBuffer(g_SkyboxSphereBuffer);
    }
    g_SkyboxCubeBuffer = nullptr;
    g_SkyboxSphereBuffer = nullptr;
    g_SkyboxSphereVertexCount = 0;
}

// Reports 0 before the first sphere draw and after a release.
int32_t GetSkyboxSphereVertexCount() { return g_SkyboxSphereVertexCount; }
