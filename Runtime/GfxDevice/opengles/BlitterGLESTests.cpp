// The GL texture blitter: its shader texts per level and mode, one program per output kind built
// once, failed compiles and links reported as failure, BlitRect's transform and its restored
// viewport and scissor, and a texture the map does not hold drawing nothing.
#include "Runtime/GfxDevice/opengles/BlitterGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneTestGLES.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using BlitterGLESTest = DrawSceneTestGLES;

// rfind with position 0 can match only at the very start, so this is a prefix test that does not
// scan the rest of the text.
bool StartsWith(const EngineString& text, const char* prefix)
{
    return std::string(text.c_str()).rfind(prefix, 0) == 0;
}
bool Has(const EngineString& text, const char* part)
{
    return std::string(text.c_str()).find(part) != std::string::npos;
}

// GLSL wants a #version directive before other code, so these checks look at the start of the
// vertex text. The ES 2.0 text opens with a define and no version line, the ES 3.1 level gets the
// 300 es text, and desktop 4.5 gets version 150.
TEST(BlitterGLESSources, FollowTheLevelAndTheMode)
{
    const BlitterSourcesGLES es2 = MakeBlitterSourcesGLES(kGLContextLevelES20, false, false);
    EXPECT_TRUE(StartsWith(es2.vertex, "\n#define ATTRIBUTE_IN attribute\n"));
    EXPECT_TRUE(Has(es2.fragment, "#define FRAG_COLOR gl_FragColor\n"));
    EXPECT_TRUE(StartsWith(MakeBlitterSourcesGLES(kGLContextLevelES31, false, false).vertex, "#version 300 es\n"));
    EXPECT_TRUE(StartsWith(MakeBlitterSourcesGLES(kGLContextLevelGL45, false, false).vertex, "#version 150\n"));
    struct Case
    {
        bool keepAlpha;
        bool linearToSRGB;
        const char* output;
    };
    // The rows cover the four combinations of the two flags. Each output line is matched up to its
    // semicolon, so "FRAG_COLOR = c;" cannot be found in one of the vec4 forms.
    for (const Case& c : {Case{false, false, "FRAG_COLOR = vec4(c.rgb, 1.0);"}, Case{true, false, "FRAG_COLOR = c;"},
                          Case{false, true, "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);"},
                          Case{true, true, "FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"}})
    {
        const BlitterSourcesGLES sources = MakeBlitterSourcesGLES(kGLContextLevelES30, c.keepAlpha, c.linearToSRGB);
        EXPECT_TRUE(Has(sources.fragment, c.output)) << c.output;
        // The conversion function has to be in the text exactly when the output line calls it.
        EXPECT_EQ(Has(sources.fragment, "vec3 LinearToSRGB(vec3 c)\n"), c.linearToSRGB);
    }
}

TEST(BlitterGLESSources, ARectTransformIsInTextureCoordinates)
{
    float transform[4];
    GetBlitRectTransformGLES(64, 32, RectInt{0, 0, 64, 32}, transform);
    EXPECT_EQ(std::vector<float>(transform, transform + 4), (std::vector<float>{0, 0, 1, 1}));
    // The offset is 16/64 and 8/32, both 0.25, and the scale is 32/64 and 16/32, both 0.5. These
    // values are exact in binary, so they are compared without a tolerance.
    GetBlitRectTransformGLES(64, 32, RectInt{16, 8, 32, 16}, transform);
    EXPECT_EQ(std::vector<float>(transform, transform + 4), (std::vector<float>{0.25f, 0.25f, 0.5f, 0.5f}));
}

TEST_F(BlitterGLESTest, EachOutputKindIsBuiltOnceAndAllAreReleased)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    CallLayerGLES& layer = device.GetCallLayer();
    BlitterGLES blitter;
    ASSERT_TRUE(blitter.Init(layer, device, true, 1));
    const uint32_t kept = blitter.GetProgram();
    EXPECT_NE(kept, 0u);
    ASSERT_TRUE(blitter.Init(layer, device, false, 0));
    const uint32_t opaque = blitter.GetProgram();
    EXPECT_NE(opaque, 0u);
    EXPECT_NE(opaque, kept);
    // Recording begins once both kinds are built, so the count of zero created programs below
    // speaks for the third Init alone.
    m_Mesa.Record();
    EXPECT_TRUE(blitter.Init(layer, device, true, 1));
    EXPECT_EQ(blitter.GetProgram(), kept);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glCreateProgram"), 0u) << "a kind built before is only chosen again";
    blitter.Release(layer);
    EXPECT_FALSE(blitter.IsBuilt());
    // Two of the four kind slots were built, so two programs are deleted; the slots still at 0
    // must add no call.
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDeleteProgram"), 2u);
}

// The present draws opaque; a grab that uses the same context's blitter afterwards keeps its alpha.
TEST_F(BlitterGLESTest, ABlitAfterAnotherKindWasUsedDrawsWithItsOwnKind)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    CallLayerGLES& layer = device.GetCallLayer();
    device.Clear(1, ColorRGBAf(0.2f, 0.4f, 0.6f, 0.5f), 1.0f, 0);
    RenderSurfaceHandle copy =
        device.CreateRenderColorSurface(TextureID(951), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(copy.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, copy.object, nullptr);
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize});
    // The blitter is called directly here, so the test itself applies the pending targets before
    // the blit.
    device.GetFramebuffer().ApplyPendingTargets();

    BlitterGLES& blitter = device.GetFramebuffer().GetBlitter();
    // The opaque kind is built first and the alpha-keeping one second, so the blit shows whether
    // the last Init decides the program.
    ASSERT_TRUE(blitter.Init(layer, device, false, 0));
    ASSERT_TRUE(blitter.Init(layer, device, true, 0));
    blitter.Blit(layer, device, TextureID(950));
    const std::vector<uint8_t> pixels = ReadTarget();
    // The clear colour times 255 gives 51 for 0.2, 153 for 0.6 and 127.5 for 0.5, hence the
    // tolerance of 1. The opaque kind would have written 255 as alpha.
    EXPECT_NEAR(pixels[0], 51, 1);
    EXPECT_NEAR(pixels[2], 153, 1);
    EXPECT_NEAR(pixels[3], 128, 1) << "the alpha-keeping kind, not the opaque one built first";

    // The fixture's own target is set again before the copy is destroyed, so the destroyed surface
    // is not left as the device's target.
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(copy);
}

// Both replacement queries below write this value whatever parameter is asked for. With 0, which
// is GL_FALSE, a compile or a link reads as failed although the driver did the work.
GLint g_ForcedStatus = 0;
void GL_APIENTRY FailingShaderiv(GLuint, GLenum, GLint* value) { *value = g_ForcedStatus; }
void GL_APIENTRY FailingProgramiv(GLuint, GLenum, GLint* value) { *value = g_ForcedStatus; }

TEST_F(BlitterGLESTest, AFailedCompileOrLinkIsAFailure)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    GLEntryPointsGLES& gl = device.GetCallLayer().MutableGL();
    g_ForcedStatus = 0;
    const auto realShaderiv = gl.glGetShaderiv;
    gl.glGetShaderiv = &FailingShaderiv;
    BlitterGLES blitter;
    EXPECT_FALSE(blitter.Init(device.GetCallLayer(), device, false, 0));
    EXPECT_FALSE(blitter.IsBuilt());
    gl.glGetShaderiv = realShaderiv;

    // With the real shader query back in place the shaders compile again, so this attempt gets
    // past them and fails at the link.
    const auto realProgramiv = gl.glGetProgramiv;
    gl.glGetProgramiv = &FailingProgramiv;
    EXPECT_FALSE(blitter.Init(device.GetCallLayer(), device, false, 0));
    EXPECT_FALSE(blitter.IsBuilt());
    gl.glGetProgramiv = realProgramiv;
    // The same blitter object must still build after two failures, so a failed Init may leave
    // nothing behind that stops a later one.
    EXPECT_TRUE(blitter.Init(device.GetCallLayer(), device, false, 0));
    blitter.Release(device.GetCallLayer());
}

TEST_F(BlitterGLESTest, BlitRectRestoresViewportAndScissorAndAnUnknownTextureDrawsNothing)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    BlitterGLES& blitter = device.GetFramebuffer().GetBlitter();
    ASSERT_TRUE(blitter.Init(device.GetCallLayer(), device, false, 0));
    device.SetViewport(RectInt{1, 2, 3, 4});
    device.SetScissorRect(RectInt{2, 2, 5, 5});
    m_Mesa.Record();
    // The requested viewport of 0, 0, 8, 8 differs from the 1, 2, 3, 4 set above, so a viewport
    // that was not put back would show even though nothing is drawn.
    blitter.BlitRect(device.GetCallLayer(), device, 16, 16, TextureID(12345), RectInt{0, 0, 16, 16},
                     RectInt{0, 0, 8, 8});
    EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), 0u);
    const RectInt viewport = device.GetViewport();
    EXPECT_EQ((std::vector<int>{viewport.x, viewport.y, viewport.width, viewport.height}),
              (std::vector<int>{1, 2, 3, 4}));
    // Both halves of the scissor state count: that it is enabled and which rectangle it has.
    EXPECT_TRUE(device.IsScissorEnabled());
    const RectInt scissor = device.GetScissorRect();
    EXPECT_EQ((std::vector<int>{scissor.x, scissor.y, scissor.width, scissor.height}), (std::vector<int>{2, 2, 5, 5}));
    device.DisableScissor();
}
} // namespace
