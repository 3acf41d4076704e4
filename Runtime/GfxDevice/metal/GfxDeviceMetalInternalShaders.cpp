// The Metal device's own programs: the clear quad for clears inside an open render pass (Metal
// clears only through load actions when a pass starts) and the blit that draws one texture into
// another, letterboxed where the aspect ratios differ.
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalInternalShaders.h"
#include "Runtime/GfxDevice/metal/MetalTextureRecords.h"
#include "Runtime/Math/FitRect.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstring>

namespace
{
constexpr const char* kClearProgramLabel = "Hidden/InternalClearMetal";

// Both stages of the clear, compiled from one source. VGlobals holds two matrices as eight float4
// columns at buffer 0, and the inputs sit at attributes 0 and 3. PrepareClearPrograms repeats
// those sizes and slots by hand, so the two must change together. The vertex stage adds
// ObjectToWorld[3] unscaled, which treats the position's w as 1.
constexpr const char kClearShaderSource[] = R"(#include <metal_stdlib>
#include <metal_texture>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4vorun_ObjectToWorld[4];
    float4 hlslcc_mtx4x4vorun_MatrixVP[4];
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    half4 COLOR0 [[ attribute(3) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    half4 COLOR0 [[ user(COLOR0) ]];
};
vertex Mtl_VertexOut mtlClearVertexShader(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    float4 u_xlat0;
    float4 u_xlat1;
    u_xlat0 = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4vorun_ObjectToWorld[1];
    u_xlat0 = VGlobals.hlslcc_mtx4x4vorun_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;
    u_xlat0 = VGlobals.hlslcc_mtx4x4vorun_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;
    u_xlat0 = u_xlat0 + VGlobals.hlslcc_mtx4x4vorun_ObjectToWorld[3];
    u_xlat1 = u_xlat0.yyyy * VGlobals.hlslcc_mtx4x4vorun_MatrixVP[1];
    u_xlat1 = VGlobals.hlslcc_mtx4x4vorun_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;
    u_xlat1 = VGlobals.hlslcc_mtx4x4vorun_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4vorun_MatrixVP[3] * u_xlat0.wwww + u_xlat1;
    output.COLOR0 = input.COLOR0;
    return output;
}
struct Mtl_FragmentIn
{
    half4 COLOR0 [[ user(COLOR0) ]] ;
};
struct Mtl_FragmentOut
{
    half4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut mtlClearFragmentShader(Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = input.COLOR0;
    return output;
}
)";

// Positions arrive already in clip space, so no constants are needed: xy of the one attribute is
// the position and zw the texture coordinate. Linear filtering handles the scaling when source and
// destination sizes differ.
constexpr const char kBlitShaderSource[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexIn { float4 in_pos [[attribute(0)]]; };
struct VertexOut { float4 pos [[position]]; float2 uv; };
vertex VertexOut vprog(VertexIn input [[stage_in]])
{
    VertexOut out = { float4(input.in_pos.xy, 0.0, 1.0), input.in_pos.zw };
    return out;
}
constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);
fragment half4 fshader(VertexOut input [[stage_in]], texture2d<half> tex [[texture(0)]])
{
    return tex.sample(blitSampler, input.uv);
}
)";

// Four corners of x, y, u, v. Clip space has y pointing up while Metal textures start at the top,
// so corner (-1, 1) takes uv (0, 0) and corner (-1, -1) takes (0, 1).
constexpr float kBlitVertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
constexpr uint16_t kBlitIndices[6] = {0, 1, 2, 2, 3, 0};

// Builds the lasting objects once and the pipeline per destination format. The result tells only
// whether the vertex function exists; a pipeline that could not be made is caught by Blit's own
// test before it draws.
bool PrepareBlit(MetalBlitObjects& blit, MTLDevice& device, MTLTexture& destination)
{
    // The vertex descriptor doubles as the mark that this block has run, so the shader is compiled
    // on the first blit and not again.
    if (!blit.vertexDescriptor)
    {
        MetalRef<MTLLibrary> library =
            CreateMetalLibraryFromSource(kBlitShaderSource, sizeof(kBlitShaderSource) - 1, true, kMetalNoRemapKey);
        blit.vertexFunction = GetMetalEntryPoint(library.get(), "vprog");
        blit.fragmentFunction = GetMetalEntryPoint(library.get(), "fshader");
        blit.vertexBuffer = device.newBufferWithBytes(kBlitVertices, sizeof(kBlitVertices), 0);
        blit.indexBuffer = device.newBufferWithBytes(kBlitIndices, sizeof(kBlitIndices), 0);
        blit.vertexDescriptor = MTLVertexDescriptor::vertexDescriptor();
        blit.vertexDescriptor->attributes[0] = {MTLVertexFormatFloat4, 0, 0};
        // The stride of 16 bytes is one corner of kBlitVertices, four floats. Buffer index 0 is
        // also where Blit binds the vertices.
        blit.vertexDescriptor->layouts[0] = {16, MTLVertexStepFunctionPerVertex, 1};
    }
    // One pipeline is kept, since a Metal pipeline is tied to the pixel format of its colour
    // attachment. Blits to the same format reuse it; going from one format to a second and back
    // builds three.
    if (blit.pipelineFormat != destination.pixelFormat())
    {
        MetalRef<MTLRenderPipelineDescriptor> descriptor = MetalNew<MTLRenderPipelineDescriptor>();
        descriptor->sampleCount = 1;
        descriptor->colorAttachments[0].pixelFormat = destination.pixelFormat();
        descriptor->vertexFunction = blit.vertexFunction;
        descriptor->fragmentFunction = blit.fragmentFunction;
        descriptor->vertexDescriptor = blit.vertexDescriptor;
        descriptor->label = "Final Blit";
        MetalRef<NSError> error;
        blit.pipeline = device.newRenderPipelineStateWithDescriptor(descriptor.get(), error);
        // Stored even when creation failed, so a failing format is reported once and not rebuilt
        // on each blit, until a different format comes in between.
        blit.pipelineFormat = destination.pixelFormat();
        if (error)
            PrintToConsole("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription().c_str(),
                           error->localizedFailureReason().c_str());
    }
    return static_cast<bool>(blit.vertexFunction);
}

} // namespace

bool GfxDeviceMetal::PrepareClearPrograms()
{
    // The vertex pointer is the ready mark. It is assigned in the last steps, so a failed attempt
    // leaves it null and the next clear tries again.
    if (m_ClearPrograms && m_ClearPrograms->vertex != nullptr)
        return true;
    if (!m_ClearPrograms)
        m_ClearPrograms = std::make_unique<MetalClearPrograms>();
    MetalClearPrograms& clear = *m_ClearPrograms;
    // Held by unique_ptr until both stages compile, so the early return frees a stage that
    // succeeded alone. Parameters are added after that point, which keeps a retry from adding
    // VGlobals twice.
    auto vertex = std::make_unique<GpuProgramMetal>();
    auto fragment = std::make_unique<GpuProgramMetal>();
    if (!vertex->CreateFromSource(kGpuProgramStageVertex, kClearShaderSource, sizeof(kClearShaderSource) - 1,
                                  "mtlClearVertexShader") ||
        !fragment->CreateFromSource(kGpuProgramStageFragment, kClearShaderSource, sizeof(kClearShaderSource) - 1,
                                    "mtlClearFragmentShader"))
        return false;
    vertex->SetLabel(kClearProgramLabel);
    fragment->SetLabel(kClearProgramLabel);
    // Channels the shader does not read stay at -1. Channels 0 and 3 map to the attributes of the
    // same number, and the mask 9 has just those two bits set (1 + 8).
    int32_t channelMap[kVertexChannelMapSize];
    std::fill(std::begin(channelMap), std::end(channelMap), -1);
    channelMap[0] = 0;
    channelMap[3] = 3;
    vertex->SetVertexChannels(9, channelMap);
    // The parameter names drop the hlslcc_mtx4x4 prefix used in the source. Each matrix takes 4 x
    // 16 = 64 bytes, so the second starts at 64 and the buffer ends at 128.
    const int32_t buffer = clear.vertexParameters.AddConstantBuffer("VGlobals", 128, 0, kConstantBufferBuiltin);
    clear.vertexParameters.AddMatrixParam("vorun_ObjectToWorld", 0, 0, 0, 4, 4, buffer, -1, nullptr);
    clear.vertexParameters.AddMatrixParam("vorun_MatrixVP", 64, 0, 0, 4, 4, buffer, -1, nullptr);
    clear.vertexParameters.ComputeValuesSize();
    clear.fragmentParameters.ComputeValuesSize();
    // Ownership moves to raw pointers here; DestroyClearPrograms deletes them.
    clear.vertex = vertex.release();
    clear.fragment = fragment.release();
    return true;
}

void GfxDeviceMetal::DestroyClearPrograms()
{
    if (!m_ClearPrograms)
        return;
    // A stage may still point at a clear program and at the parameters stored beside it in
    // m_ClearPrograms. Those slots are emptied first, so no stage is left with a dangling pointer.
    for (int32_t stage = 0; stage < 6; ++stage)
        if (m_Programs[stage] == m_ClearPrograms->vertex || m_Programs[stage] == m_ClearPrograms->fragment)
            m_Programs[stage] = nullptr, m_Parameters[stage] = nullptr;
    delete m_ClearPrograms->vertex;
    delete m_ClearPrograms->fragment;
    m_ClearPrograms.reset();
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (!m_PassOpen)
    {
        GfxDeviceMetalBase::Clear(clearFlags, color, depth, stencil);
        return;
    }
    ClearWithQuad(clearFlags, color);
}

// Draws one quad through the device's ordinary state setters, then puts the earlier state back.
// The flags choose which writes are on: 1 for colour, 2 for depth, 4 for stencil. With flags 2 the
// colour mask is 0 and depth writing is 1, so the colour target keeps its contents.
void GfxDeviceMetal::ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color)
{
    // Nothing has been changed yet at this point, so leaving here needs no restore.
    if (!PrepareClearPrograms())
        return;
    // Copied before the first setter runs, because the setters below replace these members.
    const DeviceBlendState* savedBlend = m_BlendState;
    const DeviceRasterState* savedRaster = m_RasterState;
    const DeviceDepthState* savedDepth = m_DepthState;
    const DeviceStencilState* savedStencil = m_StencilState;
    const int32_t savedStencilRef = m_StencilReference;
    // Saved before the clear programs are bound and restored once the earlier ones are back, so
    // constants written for the quad do not reach later draws.
    m_ConstantBuffers->SaveGroups();
    const GpuProgram* savedPrograms[6];
    const GpuProgramParameters* savedParameters[6];
    for (int32_t stage = 0; stage < 6; ++stage)
    {
        savedPrograms[stage] = m_Programs[stage];
        savedParameters[stage] = m_Parameters[stage];
    }

    // Entries 1 and 2 are the vertex and fragment stages. The remaining entries are null, so
    // programs the previous draw used in other stages do not take part.
    const GpuProgram* programs[6] = {nullptr, m_ClearPrograms->vertex, m_ClearPrograms->fragment};
    const GpuProgramParameters* parameters[6] = {nullptr, &m_ClearPrograms->vertexParameters,
                                                 &m_ClearPrograms->fragmentParameters};
    SetShadersThreadable(programs, parameters, nullptr);

    GfxBlendState blend{};
    for (GfxBlendTarget& target : blend.targets)
        target = GfxBlendTarget{15, 1, 0, 1, 0, 0, 0, 0};
    blend.targets[0].writeMask = (clearFlags & 1) != 0 ? 15 : 0;
    SetBlendState(CreateBlendState(blend));
    SetDepthState(CreateDepthState(GfxDepthState{static_cast<uint8_t>((clearFlags & 2) != 0 ? 1 : 0), 8}));
    const uint8_t stencilPass = (clearFlags & 4) != 0 ? 1 : 0;
    SetStencilState(CreateStencilState(GfxStencilState{static_cast<uint8_t>((clearFlags & 4) != 0 ? 1 : 0), 0xFF, 0xFF,
                                                       0, 8, stencilPass, 0, 0, 8, stencilPass, 0, 0}),
                    0);
    SetRasterState(CreateRasterState(GfxRasterState{0, 0, 0.0f, 1, {}}));
    // Wireframe would draw the quad's edges and leave its inside unfilled.
    const bool savedWireframe = GetWireframe();
    SetWireframe(false);

    GfxTransformState savedTransform;
    SaveTransformState(savedTransform);
    Matrix4x4f identity;
    identity.SetIdentity();
    Matrix4x4f ortho;
    // Maps the unit square onto the whole viewport, so corners from 0 to 1 cover it. The depth
    // range runs from -1 to 100, which puts the quad's z of -100 on the far plane.
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    SetWorldMatrix(identity);
    SetViewMatrix(identity);
    SetProjectionMatrix(ortho);
    // The shader reads the combined vorun_MatrixVP, so this has to follow both the view and the
    // projection setters.
    UpdateViewProjectionMatrix();

    // The mask 9 matches the channels given to SetVertexChannels: position and colour.
    ImmediateBegin(2, 9);
    ImmediateColor(color.r, color.g, color.b, color.a);
    ImmediateVertex(0, 0, -100);
    ImmediateVertex(0, 1, -100);
    ImmediateVertex(1, 1, -100);
    ImmediateVertex(1, 0, -100);
    ImmediateEnd();

    SetWireframe(savedWireframe);
    SetShadersThreadable(savedPrograms, savedParameters, nullptr);
    m_ConstantBuffers->RestoreGroups();
    SetBlendState(savedBlend);
    SetDepthState(savedDepth);
    SetStencilState(savedStencil, savedStencilRef);
    SetRasterState(savedRaster);
    RestoreTransformState(savedTransform);
    // Set after the transforms are back, so that the restored matrices count as changed and the
    // quad's are not taken for current.
    m_MatrixChangedBits = 3;
}

// Runs in a render encoder of its own, so a pass that is open at the call is closed. The checks
// that can skip the blit for its arguments or a missing view come before that, and leave the open
// pass alone.
void GfxDeviceMetal::Blit(MTLTexture* source, int32_t sourceSlice, int32_t sourceLevel, MTLTexture* destination,
                          int32_t destinationSlice, int32_t destinationLevel, bool letterbox)
{
    if (!m_Blit)
        m_Blit = std::make_unique<MetalBlitObjects>();
    if (source == nullptr || destination == nullptr || !PrepareBlit(*m_Blit, *m_Device, *destination))
        return;
    MetalRef<MTLTexture> view(source);
    // The shader samples a plain texture2d, so another slice, mip level or texture type is reached
    // through a 2D view of that one subresource. The view's width and height are then those of the
    // chosen level, which the fit below relies on.
    if (sourceSlice != 0 || sourceLevel != 0 || source->textureType() != MTLTextureType2D)
    {
        if (!GetGraphicsCaps().metal.hasTextureViews)
        {
            PrintToConsole("Metal: device doesn't support creating texture view with specific slice and level, "
                           "skipping blit\n");
            return;
        }
        view = source->newTextureViewWithPixelFormat(source->pixelFormat(), MTLTextureType2D,
                                                     MTLRange{static_cast<uint64_t>(sourceLevel), 1},
                                                     MTLRange{static_cast<uint64_t>(sourceSlice), 1});
        if (!view)
            return;
    }
    ClosePass(true);
    EndRenderEncoder();
    // Halved once per level and held at 1 or more: a width of 4 at level 3 shifts to 0 and becomes
    // 1.
    const int32_t width = static_cast<int32_t>(std::max<uint64_t>(destination->width() >> destinationLevel, 1));
    const int32_t height = static_cast<int32_t>(std::max<uint64_t>(destination->height() >> destinationLevel, 1));
    // A 100x50 source in a 200x200 target fits as 200x100 at (0, 50), leaving bars of 50 rows
    // above and below.
    const RectInt fit =
        FitRectInto(static_cast<int32_t>(view->width()), static_cast<int32_t>(view->height()), width, height);
    const bool letterboxing = letterbox && (fit.width != width || fit.height != height);

    MetalRef<MTLRenderPassDescriptor> pass = MetalNew<MTLRenderPassDescriptor>();
    MTLRenderPassColorAttachmentDescriptor& attachment = pass->colorAttachments[0];
    attachment.setTexture(destination);
    attachment.setSlice(static_cast<uint64_t>(destinationSlice));
    attachment.setLevel(static_cast<uint64_t>(destinationLevel));
    // The bars are not covered by the quad, so they need the clear to opaque black. Without bars
    // the quad overwrites the whole level, and loading the old contents would be wasted work.
    attachment.setLoadAction(letterboxing ? MTLLoadActionClear : MTLLoadActionDontCare);
    attachment.setClearColor(MTLClearColor{0, 0, 0, 1});
    attachment.setStoreAction(MTLStoreActionStore);
    EnsureCommandBuffer();
    BeginRenderEncoder(pass.get(), false);
    // A new Metal encoder inherits no state from the one before it, so state remembered from
    // earlier draws must not be taken as already set.
    InvalidateState();
    MTLRenderCommandEncoder* encoder = m_Encoder.renderEncoder.get();
    if (encoder == nullptr)
        return;
    // Without this call the encoder keeps Metal's default viewport, the full attachment, and the
    // source is stretched over it.
    if (letterboxing)
        encoder->setViewport(MTLViewport{static_cast<double>(fit.x), static_cast<double>(fit.y),
                                         static_cast<double>(fit.width), static_cast<double>(fit.height), 0, 1});
    if (m_Blit->pipeline)
    {
        encoder->setRenderPipelineState(m_Blit->pipeline.get());
        encoder->setCullMode(MTLCullModeNone);
        BindBuffer(kShaderVertex, encoder, m_Blit->vertexBuffer.get(), 0, 0);
        encoder->setFragmentTexture(view.get(), 0);
        // Index type 0 is MTLIndexTypeUInt16, matching the uint16_t elements of kBlitIndices.
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, 0, m_Blit->indexBuffer.get(), 0);
    }
    EndRenderEncoder();
}

// Stretches the source over the destination level when their sizes differ, because letterboxing is
// off.
void GfxDeviceMetal::DrawTextureCopy(MTLTexture* source, int32_t sourceElement, int32_t sourceMip,
                                     MTLTexture* destination, int32_t destinationElement, int32_t destinationMip)
{
    Blit(source, sourceElement, sourceMip, destination, destinationElement, destinationMip, false);
}

// Copies between slice 0, level 0 of both textures. If the lookup gives null, Blit returns without
// drawing.
void GfxDeviceMetal::BlitTextureId(TextureID source, MTLTexture* destination, bool letterbox)
{
    Blit(GetNativeTextureForId(source), 0, 0, destination, 0, 0, letterbox);
}
