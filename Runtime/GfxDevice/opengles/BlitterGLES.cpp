/*
 * Draws a texture over the current viewport with one large triangle and a small shader program.
 * Init picks one of four program kinds, by alpha and by sRGB conversion, compiles it on first use
 * and makes the buffers and render states that all kinds share. It has to succeed before a blit
 * draws anything. Blit and BlitRect both end in BlitWithTransform, which binds everything and
 * draws; they differ in the texture rectangle they pass. Only BlitRect puts state back, and only
 * viewport and scissor.
 */
#include "Runtime/GfxDevice/opengles/BlitterGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"

namespace
{
constexpr int32_t kBlitStageVertex = 0;
constexpr int32_t kBlitStageFragment = 4;
constexpr int32_t kVertexBufferKind = 1;
constexpr int32_t kIndexBufferKind = 0;

// One triangle over the whole viewport: {x, y, u, v}.
constexpr float kTriangle[12] = {-1, 3, 0, 2, -1, -1, 0, 0, 3, -1, 2, 0};
// The corners reach from -1 to 3 while u and v run from 0 to 2, so the visible square from -1 to 1
// gets exactly 0 to 1. One triangle leaves no diagonal seam.
constexpr uint16_t kTriangleIndices[3] = {0, 1, 2};

// Takes the version line and the defines. The uniform holds the offset in xy and the scale in zw,
// the order in which GetBlitRectTransformGLES fills its output.
constexpr const char* kVertexFormat = "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 "
                                      "uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\nvoid main()\n{\n    gl_Position "
                                      "= vec4(vertex.xy, 0.0, 1.0);\n    texCoord = vertex.zw * uvOffsetAndScale.zw + "
                                      "uvOffsetAndScale.xy;\n}\n";
// Takes four strings in this order: version line, defines, an optional helper function and the
// output expression.
constexpr const char* kFragmentFormat =
    "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    "
    "DECLARE_FRAG_COLOR;\n#endif\nuniform sampler2D tex;\n%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, "
    "texCoord);\n    FRAG_COLOR = %s;\n}\n";
// DECLARE_FRAG_COLOR is left undefined here, so the fragment source declares no output and writes
// the built-in gl_FragColor.
constexpr const char* kDefinesES2 = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT "
                                    "varying\n#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
constexpr const char* kDefines = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define "
                                 "DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define "
                                 "SAMPLE_TEXTURE_2D texture\n";
// The step picks the straight segment below 0.00313 and the power curve from there on; a linear
// 0.5 becomes about 0.735.
constexpr const char* kLinearToSRGB = "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * "
                                      "1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n";

const char* VersionLine(int32_t level)
{
    // Without a version line the source is compiled as GLSL ES 1.00, the language of ES 2.0, which
    // matches the attribute and varying defines.
    if (level == kGLContextLevelES20)
        return "";
    return IsGLContextLevelES(level) ? "#version 300 es" : "#version 150";
}

const char* OutputExpression(bool keepAlpha, bool linearToSRGB)
{
    if (linearToSRGB)
        return keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)";
    return keepAlpha ? "c" : "vec4(c.rgb, 1.0)";
}

// Both 0 and all ones count as no object, so neither is passed to a delete call.
bool IsNamed(uint32_t name) { return name != 0 && name != 0xFFFFFFFFu; }
} // namespace

BlitterSourcesGLES MakeBlitterSourcesGLES(int32_t level, bool keepAlpha, bool linearToSRGB)
{
    const char* version = VersionLine(level);
    const char* defines = level == kGLContextLevelES20 ? kDefinesES2 : kDefines;
    return BlitterSourcesGLES{FormatString(kVertexFormat, version, defines),
                              FormatString(kFragmentFormat, version, defines, linearToSRGB ? kLinearToSRGB : "",
                                           OutputExpression(keepAlpha, linearToSRGB))};
}

// Scales a rectangle in texels to texture coordinates: in a 256 x 128 texture, x 64, y 32, width
// 128 and height 64 give 0.25, 0.25, 0.5, 0.5. A size of 0 or less is taken as 1, so there is no
// division by zero.
void GetBlitRectTransformGLES(int32_t textureWidth, int32_t textureHeight, const RectInt& source, float out[4])
{
    const float width = static_cast<float>(textureWidth > 0 ? textureWidth : 1);
    const float height = static_cast<float>(textureHeight > 0 ? textureHeight : 1);
    out[0] = static_cast<float>(source.x) / width;
    out[1] = static_cast<float>(source.y) / height;
    out[2] = static_cast<float>(source.width) / width;
    out[3] = static_cast<float>(source.height) / height;
}

bool BlitterGLES::Init(CallLayerGLES& layer, GfxDevice& device, bool keepAlpha, int32_t sRGBMode)
{
    // Mode 1 alone adds the conversion; other values leave colours as sampled.
    const bool linearToSRGB = sRGBMode == 1;
    // The two choices form an index from 0 to 3: keeping alpha with conversion is 3, dropping
    // alpha without it is 0.
    const int32_t index = (keepAlpha ? 1 : 0) | (linearToSRGB ? 2 : 0);
    Kind& kind = m_Kinds[index];
    // A kind that is already built is only made current, so switching between kinds costs no
    // compile.
    if (kind.program != 0)
    {
        m_Current = index;
        return true;
    }
    const BlitterSourcesGLES sources = MakeBlitterSourcesGLES(GetGraphicsCaps().gles.level, keepAlpha, linearToSRGB);
    uint32_t vertex = layer.CompileShader(kBlitStageVertex, sources.vertex.c_str());
    uint32_t fragment = layer.CompileShader(kBlitStageFragment, sources.fragment.c_str());
    // Both are checked, so each stage's log is read.
    const bool vertexCompiled = layer.CheckCompile(vertex, 0);
    const bool fragmentCompiled = layer.CheckCompile(fragment, 0);
    const bool compiled = vertexCompiled && fragmentCompiled;
    if (!compiled)
    {
        layer.DeleteShader(vertex);
        layer.DeleteShader(fragment);
        return false;
    }
    uint32_t program = layer.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
    // Attribute locations take effect at link time, so this must come before LinkProgram.
    // BlitWithTransform feeds the vertices to location 0.
    layer.GL().glBindAttribLocation(program, 0, "vertex");
    layer.LinkProgram(program);
    const bool linked = layer.CheckLink(program);
    // Once the program is linked the shader objects are no longer needed; GL keeps attached ones
    // alive for as long as the program uses them.
    layer.DeleteShader(vertex);
    layer.DeleteShader(fragment);
    if (!linked || !IsNamed(program))
        return false;
    // Stored only after a successful link, so a failed Init leaves the previously chosen kind
    // current and this one is tried again next time.
    kind.program = program;
    kind.textureLocation = layer.GL().glGetUniformLocation(program, "tex");
    kind.transformLocation = layer.GL().glGetUniformLocation(program, "uvOffsetAndScale");
    m_Current = index;
    // The vertex buffer's name also tells whether the shared objects exist. Release sets it to 0,
    // so the next Init makes them all again.
    if (m_VertexBuffer != 0)
        return true;
    m_VertexBuffer = layer.CreateBuffer(kVertexBufferKind, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = layer.CreateBuffer(kIndexBufferKind, sizeof(kTriangleIndices), kTriangleIndices, GL_STATIC_DRAW);

    GfxDepthState depth{};
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    m_Depth = device.CreateDepthState(depth);
    GfxStencilState stencil{};
    stencil.readMask = 0xFF;
    stencil.writeMask = 0xFF;
    stencil.stencilFuncFront = 8;
    stencil.stencilFuncBack = 8;
    m_Stencil = device.CreateStencilState(stencil);
    GfxBlendState blend{};
    for (GfxBlendTarget& target : blend.targets)
    {
        target.writeMask = 15;
        target.srcBlend = 1;
        target.dstBlend = 0;
        target.srcBlendAlpha = 1;
        target.dstBlendAlpha = 0;
    }
    m_Blend = device.CreateBlendState(blend);
    GfxRasterState raster{};
    raster.depthClip = 1;
    m_Raster = device.CreateRasterState(raster);
    return true;
}

// Leaves the blitter as if never initialised, so Init can be called again. GL objects are deleted
// through the layer, while the state objects made by the device are only forgotten.
void BlitterGLES::Release(CallLayerGLES& layer)
{
    for (Kind& kind : m_Kinds)
    {
        if (IsNamed(kind.program))
            layer.DeleteProgram(kind.program);
        kind = Kind{};
    }
    m_Current = -1;
    if (IsNamed(m_VertexBuffer))
        layer.DeleteBuffer(m_VertexBuffer);
    if (IsNamed(m_IndexBuffer))
        layer.DeleteBuffer(m_IndexBuffer);
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Blend = nullptr;
    m_Raster = nullptr;
}

void BlitterGLES::Blit(CallLayerGLES& layer, GfxDevice& device, TextureID texture)
{
    // Offset 0 and scale 1 leave the coordinates as they are, so the whole texture is drawn.
    const float identity[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    BlitWithTransform(layer, device, texture, identity);
}

void BlitterGLES::BlitWithTransform(CallLayerGLES& layer, GfxDevice& device, TextureID texture,
                                    const float uvOffsetAndScale[4])
{
    // A texture the map does not hold has nothing to draw.
    const GLTextureRecord* record = FindGLTextureRecord(texture);
    // Release leaves m_Current at -1, so the program test has to come before m_Kinds is indexed.
    if (GetProgram() == 0 || record == nullptr || record->name == 0 || gDeviceStateGLES == nullptr)
        return;
    const Kind& kind = m_Kinds[m_Current];
    ApplyGlslProgram(layer, *gDeviceStateGLES, kind.program, false, 0, 0);
    // Each vertex is four floats, position and texture coordinate together, hence 4 components and
    // a stride of 16 bytes.
    layer.SetVertexAttrib(0, m_VertexBuffer, 0, 4, 16, 0);
    // Arrays left enabled by earlier draws could point at buffers that are too small or gone, so
    // all but attribute 0 are turned off.
    for (int32_t attribute = 1; attribute < GetGraphicsCaps().gles.maxAttributes && attribute < 32; ++attribute)
        layer.DisableVertexAttrib(attribute);
    layer.BindIndexBuffer(m_IndexBuffer);
    SetTextureGLES(*gDeviceStateGLES, layer, record->name, record->target, 0, 0xFFFFFFFFu);
    // The sampler uniform must name the same unit the texture was just bound to, unit 0.
    layer.GL().glUniform1i(kind.textureLocation, 0);
    layer.GL().glUniform4fv(kind.transformLocation, 1, uvOffsetAndScale);
    device.SetBlendState(m_Blend);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    layer.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1, 2);
    // Leaves no index buffer bound, so later code does not pick up the blitter's by accident.
    layer.BindIndexBuffer(0);
}

// The source rectangle is in texels of the given texture size, the destination is a viewport. The
// texture size comes from the caller and is not checked against the texture.
void BlitterGLES::BlitRect(CallLayerGLES& layer, GfxDevice& device, int32_t textureWidth, int32_t textureHeight,
                           TextureID texture, const RectInt& source, const RectInt& destinationViewport)
{
    float transform[4];
    GetBlitRectTransformGLES(textureWidth, textureHeight, source, transform);
    // Restores what the blit changes on every way out.
    struct Restore
    {
        GfxDevice& device;
        bool scissor;
        RectInt scissorRect;
        RectInt viewport;
        ~Restore()
        {
            device.SetViewport(viewport);
            // A scissor that was off stays off, as DisableScissor left it; its rectangle is not
            // set again.
            if (scissor)
                device.SetScissorRect(scissorRect);
        }
    } restore{device, device.IsScissorEnabled(), device.GetScissorRect(), device.GetViewport()};
    // The old viewport and scissor were read when the object above was built; changing the
    // viewport any earlier would save the blit's own.
    device.SetViewport(destinationViewport);
    // A scissor left on from earlier drawing would cut off part of the destination.
    device.DisableScissor();
    BlitWithTransform(layer, device, texture, transform);
}
