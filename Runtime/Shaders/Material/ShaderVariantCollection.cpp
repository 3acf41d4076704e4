/*
 * Draws a dummy triangle with the shader variants recorded in a collection, so that the device has
 * met them before they are needed for real drawing. WarmUp does its work at most once per
 * collection: it opens a frame if none is open, fills one small vertex chunk, and walks from
 * shader to recorded entry to matching pass. WarmUpPass applies each such pass with the entry's
 * keywords and draws through DrawDummy, several times for instanced variants. The chunk is shared
 * by all the draws, and the device matrices are put back at the end.
 */
#include "Runtime/Shaders/Material/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelFormats.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexChannelLayout.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection, NamedObject, "Core", -1, kClassFlagsNone)

namespace
{
constexpr int32_t kNullDevice = 4;
// Recorded pass types are valid from 0 to 14; WarmUp skips entries outside that range.
constexpr int32_t kLightModeCount = 15;
constexpr int32_t kTriangles = 0;
// Position, normal, tangent, colour and two texture coordinates: 60 bytes a vertex.
constexpr uint32_t kWarmUpChannels = 63;
// Must equal the sum of the bytes column in WarmUpLayout: 12 + 12 + 16 + 4 + 8 + 8 = 60.
constexpr uint32_t kWarmUpStride = 60;
constexpr uint32_t kWarmUpVertices = 3;
constexpr uint32_t kInstanceStep = 32;

// The warm-up vertex format restricted to the channels a variant reads.
VertexChannelLayout WarmUpLayout(uint32_t channels)
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
        uint8_t bytes;
    };
    static constexpr Channel kChannels[6] = {{kVertexFormatFloat32, 3, 12}, {kVertexFormatFloat32, 3, 12},
                                             {kVertexFormatFloat32, 4, 16}, {kVertexFormatUNorm8, 4, 4},
                                             {kVertexFormatFloat32, 2, 8},  {kVertexFormatFloat32, 2, 8}};
    VertexChannelLayout layout;
    // Channels the variant does not read stay all zero in the layout.
    std::memset(&layout, 0, sizeof(layout));
    uint8_t offset = 0;
    for (int channel = 0; channel < 6; ++channel)
    {
        if ((channels & kWarmUpChannels & (1u << channel)) != 0)
            layout[channel] = ChannelInfo{0, offset, kChannels[channel].format, kChannels[channel].dimension};
        // The offset moves on even for a channel that is left out, because the buffer always holds
        // the full vertex. With only channels 0 and 4 read, their offsets are 0 and 44, not 0 and
        // 12.
        offset = static_cast<uint8_t>(offset + kChannels[channel].bytes);
    }
    return layout;
}

struct WarmUpGeometry
{
    GfxDevice& device;
    DynamicVBOChunkHandle chunk;
};

// The vertices stay the same from draw to draw; only the vertex declaration follows the channels
// the variant reads.
void DrawDummy(WarmUpGeometry& geometry, int32_t channels)
{
    const VertexChannelLayout layout = WarmUpLayout(static_cast<uint32_t>(channels));
    geometry.device.GetCachedDynamicVBO().DrawChunk(geometry.chunk, geometry.device.GetVertexDeclaration(layout),
                                                    nullptr, 0);
}

void WarmUpPass(WarmUpGeometry& geometry, Qarn::Pass& pass, Shader& shader, const ShaderPassContext& context,
                int32_t passIndex)
{
    // ApplyPass receives this array to report the chosen program of each stage; a stage without
    // one stays null.
    Qarn::SubProgram* variants[Qarn::kPassStageCount] = {};
    const int32_t channels =
        pass.ApplyPass(0, shader.GetRuntimeShader()->m_Properties, context, &shader, passIndex, variants);
    // No draw follows a result of -1. Cast to unsigned it would have every bit set and select all
    // six channels.
    if (channels == -1)
        return;
    if (context.keywords.IsEnabled(kShaderKeywordInstancingOn) && pass.m_HasInstancingVariant &&
        GetGraphicsCaps().HasInstancing())
    {
        const GpuProgramParameters* parameters[kShaderTypeCount] = {};
        // The two arrays have separate sizes, so the loop stops at the smaller count.
        for (int32_t stage = 0; stage < kShaderTypeCount && stage < Qarn::kPassStageCount; ++stage)
            parameters[stage] = variants[stage] != nullptr ? &variants[stage]->GetParameters() : nullptr;
        InstancingProps layout;
        layout.InitFromProgramParameters(parameters);
        const uint32_t count = layout.GetMaxInstances();
        // With a count of 0 or no limit there are no steps to go through, and the pass falls
        // through to the single plain draw below.
        if (count != 0 && count != InstancingProps::kNoInstanceLimit)
        {
            for (uint32_t announced = 0; announced < count;)
            {
                // Draws once for each step of 32 and once at the maximum: a count of 80 gives
                // draws at 32, 64 and 80.
                announced = std::min(announced + kInstanceStep, count);
                geometry.device.UpdateConstantBufferSizes(nullptr, nullptr, 0, static_cast<int32_t>(announced));
                DrawDummy(geometry, channels);
            }
            // Sets the instance count back to 0 so that the last announced size does not carry
            // over into later draws.
            geometry.device.UpdateConstantBufferSizes(nullptr, nullptr, 0, 0);
            return;
        }
    }
    DrawDummy(geometry, channels);
}
} // namespace

void ShaderVariantCollection::WarmUp()
{
    if (m_IsWarmedUp)
        return;
    // Set before any work, so a call that returns early below also counts as done and later calls
    // do nothing.
    m_IsWarmedUp = true;
    if (m_Shaders.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // Remembers whether the frame was opened here, because only then may this function end it.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    if (device.GetRenderer() != kNullDevice)
    {
        WarmUpGeometry geometry{device, {}};
        DynamicVBO& vbo = device.GetCachedDynamicVBO();
        if (vbo.GetChunk(kWarmUpStride, kWarmUpVertices, 0, kTriangles, &geometry.chunk))
        {
            // All three vertices are identical, so the triangle has no area to fill.
            std::memset(geometry.chunk.vbPtr, 0, kWarmUpStride * kWarmUpVertices);
            // The chunk is filled once and released before the first draw; each DrawDummy then
            // draws from it again.
            vbo.ReleaseChunk(geometry.chunk, kWarmUpVertices, 0);

            // Held as copies, so the Set calls below cannot alter what is restored at the end.
            const Matrix4x4f world = device.GetWorldMatrix();
            const Matrix4x4f view = device.GetViewMatrix();
            const Matrix4x4f projection = device.GetProjectionMatrix();
            Matrix4x4f ortho;
            ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
            device.SetWorldMatrix(Matrix4x4f().SetIdentity());
            device.SetViewMatrix(Matrix4x4f().SetIdentity());
            device.SetProjectionMatrix(ortho);

            // A local copy of the global context, since its keywords are replaced for each entry
            // and the global one must keep its own.
            ShaderPassContext context;
            if (const ShaderPassContext* shared = GetGlobalShaderPassContextPtr())
                context = *shared;
            const int32_t maximumLOD = Shader::GetGlobalMaximumLOD();
            for (const auto& [shaderID, entries] : m_Shaders)
            {
                Object* object = ResolvePPtr(shaderID);
                // The id may resolve to nothing or to another kind of object, so the class is
                // checked before the cast. Such a shader is skipped and the rest are still warmed
                // up.
                Shader* shader =
                    object != nullptr && object->Is(Shader::GetClassType()) ? static_cast<Shader*>(object) : nullptr;
                if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
                    continue;
                const Qarn::RuntimeShader& runtime = *shader->GetRuntimeShader();
                for (const VariantEntry& entry : entries)
                {
                    if (entry.passType < 0 || entry.passType >= kLightModeCount)
                        continue;
                    for (const Qarn::SubShader* sub : runtime.m_SubShaders)
                    {
                        // Each subshader within the LOD limit is warmed up, not just the first one
                        // that fits.
                        if (sub->m_LOD > maximumLOD)
                            continue;
                        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
                        {
                            Qarn::Pass& pass = *sub->m_Passes[i];
                            if (pass.m_State.m_LightModeIndex != entry.passType || pass.m_Type != Qarn::kPassNormal)
                                continue;
                            // Must be set before WarmUpPass, which uses these keywords both to
                            // apply the pass and to decide whether to draw instanced.
                            context.keywords = entry.keywords;
                            WarmUpPass(geometry, pass, *shader, context, static_cast<int32_t>(i));
                        }
                    }
                }
            }
            device.SetWorldMatrix(world);
            device.SetViewMatrix(view);
            device.SetProjectionMatrix(projection);
        }
    }
    if (beganFrame)
        device.EndFrame();
}
