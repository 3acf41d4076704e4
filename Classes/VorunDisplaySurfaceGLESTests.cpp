// The OpenGL ES surfaces on Mesa: which framebuffers a request makes, the depth format, handles
// kept across recreations, and a frame drawn at 640 x 360 with 4 samples that reaches a
// 1280 x 720 screen through the resolve, the copy and the present.
#include "Classes/VorunDisplaySurfaceGLES.h"

#include "Classes/EAGLContextGuard.h"
#include "Classes/Services/MainDisplayContextGLES.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Each test runs once per API in the parameter list, with its own contexts, device, layer and
// surface. SetUp does by hand what the shell does before a first recreation.
class VorunDisplaySurfaceGLESTest : public testing::TestWithParam<int32_t>
{
  protected:
    void SetUp() override
    {
        const int32_t api = GetParam();
        m_Selection = EAGLContext::Create(api);
        ASSERT_NE(m_Selection, nullptr);
        m_Context = EAGLContext::Create(api, m_Selection->GetSharegroup());
        ASSERT_NE(m_Context, nullptr);
        // The device renders in the surface's context, as the shell's main display does.
        SetMainDisplaySurfaceContext(&m_Context->GetEGLContext());
        ASSERT_TRUE(m_Mesa.Start(api == apiOpenGLES2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES3x, api));
        SetRealGfxDevice(m_Mesa.device);
        // The extension queries in InitRenderingGLES need a current context, and it reads the
        // selected API, so both are set before it is called.
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Context.get()));
        VorunSetSelectedRenderingAPI(api);
        InitRenderingGLES();
        m_Surface.api = api;
        m_Surface.context = m_Context.get();
        m_Surface.layer = &m_Layer;
        // Makes a present observable: frames handed to the layer become PNG files in the temporary
        // folder.
        m_Layer.SetFrameWriter(std::make_unique<PNGFrameWriter>(m_Folder.Path()));
    }
    void TearDown() override
    {
        // The surface goes while its context and the device still exist.
        // GLESSurfaceDestroyEngineBuffers does nothing without a device, so it has to come before
        // the device is unset.
        GLESSurfaceDestroySystem(m_Surface);
        GLESSurfaceDestroyTarget(m_Surface);
        GLESSurfaceDestroyDepth(m_Surface);
        GLESSurfaceDestroyEngineBuffers(m_Surface);
        SetRealGfxDevice(nullptr);
        m_Mesa.Stop();
        SetMainDisplaySurfaceContext(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
        // The selected API and multisample support are process-wide, so they are put back for
        // whatever test runs next.
        VorunSetSelectedRenderingAPI(apiOpenGLES3);
        SetDisplayMultisampleSupported(false);
    }
    uint32_t Recreate(const RenderingSurfaceParams& request, uint32_t width, uint32_t height)
    {
        // The layer must have its new size first, because the system step takes the renderbuffer's
        // storage from the layer.
        m_Layer.SetDrawableSize(width, height);
        return RecreateDisplaySurface(m_Surface, request, width, height, GetDisplaySurfaceStepsGLES());
    }
    // Asks the driver for the format it really allocated, rather than trusting the surface's own
    // depthFormat field. Leaves no renderbuffer bound.
    static GLint RenderbufferFormat(uint32_t renderbuffer)
    {
        GLint format = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return format;
    }

    // Members are destroyed in reverse order, so the surface and the layer go before the contexts,
    // and the layer's frame writer goes before its folder.
    ScopedTemporaryDirectory m_Folder;
    std::unique_ptr<EAGLContext> m_Selection;
    std::unique_ptr<EAGLContext> m_Context;
    MesaGfxDeviceGLES m_Mesa;
    CAEAGLLayer m_Layer;
    VorunDisplaySurfaceGLES m_Surface;
};

TEST_P(VorunDisplaySurfaceGLESTest, TheScreensOwnBufferServesARequestOfItsSize)
{
    // An empty request takes the screen's size, so no target or multisample framebuffer appears
    // even though the target step is reported as run.
    EXPECT_EQ(Recreate({}, 750, 1334), kRecreatedSystem | kRecreatedTarget | kRecreatedDepth | kRecreatedEngineBuffers);
    EXPECT_NE(m_Surface.systemFramebuffer, 0u);
    EXPECT_EQ(m_Layer.GetRenderbuffer(), m_Surface.systemColorRenderbuffer);
    EXPECT_EQ(m_Layer.GetWidth(), 750u);
    EXPECT_TRUE(m_Layer.IsOpaque());
    EXPECT_EQ(m_Surface.colorFormat, 0x8058u);
    EXPECT_EQ(m_Surface.targetFramebuffer, 0u);
    EXPECT_EQ(m_Surface.targetColorTexture, 0u);
    EXPECT_EQ(m_Surface.msaaFramebuffer, 0u);
    // Null because the engine's own handles already stand for the screen's buffer.
    EXPECT_EQ(m_Surface.systemColorBuffer, nullptr);
    EXPECT_EQ(m_Surface.resolvedColorBuffer, nullptr);
    ASSERT_NE(m_Surface.engineColorBuffer, nullptr);
    EXPECT_EQ(m_Surface.engineColorBuffer->width, 750);
    EXPECT_EQ(m_Surface.engineColorBuffer->height, 1334);
    // Packed depth-stencil is core on API 3 and Mesa's extension on API 2.
    EXPECT_EQ(m_Surface.depthFormat, 0x88F0u);
    EXPECT_EQ(RenderbufferFormat(m_Surface.depthRenderbuffer), GL_DEPTH24_STENCIL8);
    EXPECT_EQ(Recreate({}, 750, 1334), 0u) << "the same request again makes nothing";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(VorunDisplaySurfaceGLESTest, AnOffScreenTargetOnlyForAnotherSizeOrATextureCache)
{
    RenderingSurfaceParams cache;
    cache.useTextureCache = 1;
    Recreate(cache, 64, 32);
    EXPECT_NE(m_Surface.targetFramebuffer, 0u) << "a texture cache asks for a target of the screen's size";
    EXPECT_NE(m_Surface.targetColorTexture, 0u);
    EXPECT_NE(m_Surface.systemColorBuffer, nullptr);

    // Same size but no cache any more: the target goes, while the screen's buffer is left alone.
    EXPECT_EQ(Recreate({}, 64, 32), kRecreatedTarget | kRecreatedEngineBuffers);
    EXPECT_EQ(m_Surface.targetFramebuffer, 0u);
    EXPECT_EQ(m_Surface.targetColorTexture, 0u);

    // The values are sample count, width and height, so this asks for a 32 x 16 target on a 64 x
    // 32 screen. The engine's handle must then report 32 and the screen's 64.
    Recreate({0, 32, 16}, 64, 32);
    EXPECT_NE(m_Surface.targetFramebuffer, 0u);
    EXPECT_EQ(m_Surface.targetWidth, 32u);
    ASSERT_NE(m_Surface.systemColorBuffer, nullptr);
    EXPECT_EQ(m_Surface.systemColorBuffer->width, 64);
    EXPECT_EQ(m_Surface.engineColorBuffer->width, 32);

    RenderingSurfaceParams noDepth{0, 32, 16};
    noDepth.noDepthStencil = 1;
    // Only the depth step is reported. The renderbuffer is gone afterwards, yet the engine must
    // still have a depth handle.
    EXPECT_EQ(Recreate(noDepth, 64, 32), kRecreatedDepth);
    EXPECT_EQ(m_Surface.depthRenderbuffer, 0u);
    ASSERT_NE(m_Surface.engineDepthBuffer, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(VorunDisplaySurfaceGLESTest, ATextureCacheTargetIsReadIntoItsPixelBufferWhenLocked)
{
    // Cleared again at the end of the test, since the context dies with the fixture.
    VorunSetMainDisplayContextGLES(m_Context.get());
    RenderingSurfaceParams cache;
    cache.useTextureCache = 1;
    Recreate(cache, 64, 32);
    ASSERT_TRUE(HasCVTextureCache(m_Surface.cvTextureCache));
    ASSERT_NE(m_Surface.cvPixelBuffer, nullptr);
    // Kept aside because the next recreation zeroes the surface's field.
    const GLuint texture = m_Surface.targetColorTexture;
    EXPECT_EQ(texture, GetGLTextureFromCVTextureCache(m_Surface.cvTextureCacheTexture));
    EXPECT_EQ(m_Surface.cvPixelBuffer->Width(), 64u);

    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface.targetFramebuffer);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(m_Surface.cvPixelBuffer->Lock(), kCVReturnSuccess);
    // The last pixel of the 64 x 32 image: (31 * 64 + 63) * 4 = 8188, the final 4 of 8192 bytes.
    // The bytes are in blue, green, red, alpha order, so blue is at index 0 and red at index 2.
    const uint8_t* bgra = m_Surface.cvPixelBuffer->BaseAddress() + (31 * 64 + 63) * 4;
    EXPECT_EQ(bgra[0], 255) << "blue";
    EXPECT_EQ(bgra[2], 0) << "red";
    m_Surface.cvPixelBuffer->Unlock();

    Recreate({}, 64, 32);
    EXPECT_FALSE(HasCVTextureCache(m_Surface.cvTextureCache));
    // GLESSurfaceDestroyTarget does not delete a cache's texture itself, so this shows that
    // releasing the cache does.
    EXPECT_EQ(glIsTexture(texture), GL_FALSE) << "the cache's texture goes with the cache";
    VorunSetMainDisplayContextGLES(nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(VorunDisplaySurfaceGLESTest, MultisamplingNeedsSupportAndTwoSamples)
{
    RenderingSurfaceParams request{4, 32, 16};
    Recreate(request, 64, 32);
    if (GetParam() == apiOpenGLES2)
    {
        // Mesa's OpenGL ES 2 has no "GL_APPLE_framebuffer_multisample".
        EXPECT_FALSE(IsDisplayMultisampleSupported());
        // Without support the request for 4 samples is lowered to 0, and the rest of the test does
        // not apply.
        EXPECT_EQ(m_Surface.sampleCount, 0);
        EXPECT_EQ(m_Surface.msaaFramebuffer, 0u);
        return;
    }
    EXPECT_EQ(m_Surface.sampleCount, 4);
    EXPECT_NE(m_Surface.msaaFramebuffer, 0u);
    EXPECT_NE(m_Surface.resolvedColorBuffer, nullptr) << "multisample and target: the target is what is copied";
    GLint samples = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, m_Surface.depthRenderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    // At least 4, not exactly 4, because OpenGL ES may round a sample count up to one it supports.
    EXPECT_GE(samples, 4) << "the depth is multisampled too";
    request.sampleCount = 1;
    Recreate(request, 64, 32);
    EXPECT_EQ(m_Surface.sampleCount, 1);
    EXPECT_EQ(m_Surface.msaaFramebuffer, 0u) << "the threshold is 2";
    EXPECT_EQ(m_Surface.resolvedColorBuffer, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(VorunDisplaySurfaceGLESTest, RotationReplacesTheBuffersAndKeepsEveryHandle)
{
    // The 20 x 40 target differs from the 40 x 80 screen, so the system handles exist as well and
    // can be compared. API 2 asks for 0 samples, having no multisampling here.
    Recreate({GetParam() == apiOpenGLES3 ? 4 : 0, 20, 40}, 40, 80);
    RenderSurfaceBase* const handles[] = {m_Surface.engineColorBuffer, m_Surface.engineDepthBuffer,
                                          m_Surface.systemColorBuffer, m_Surface.systemDepthBuffer};
    for (RenderSurfaceBase* handle : handles)
        ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Recreate({GetParam() == apiOpenGLES3 ? 4 : 0, 40, 20}, 80, 40),
              kRecreatedSystem | kRecreatedTarget | kRecreatedDepth | kRecreatedEngineBuffers);
    const RenderSurfaceBase* const after[] = {m_Surface.engineColorBuffer, m_Surface.engineDepthBuffer,
                                              m_Surface.systemColorBuffer, m_Surface.systemDepthBuffer};
    // The pointers themselves must be equal: the engine may hold on to them, so a recreation
    // changes what is behind a handle and not the handle.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(after[i], handles[i]) << "handle " << i;
    EXPECT_EQ(m_Surface.engineColorBuffer->width, 40);
    EXPECT_EQ(m_Surface.systemColorBuffer->width, 80);
    EXPECT_EQ(m_Layer.GetWidth(), 80u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Left half red, right half blue, drawn into what the engine draws into.
void DrawHalves(const VorunDisplaySurfaceGLES& surface)
{
    // Expects a surface with a multisample or an off-screen framebuffer; the screen's own is not
    // considered.
    const uint32_t framebuffer = surface.msaaFramebuffer != 0 ? surface.msaaFramebuffer : surface.targetFramebuffer;
    VorunBindFramebuffer(0, framebuffer);
    const auto width = static_cast<GLsizei>(surface.targetWidth);
    const auto height = static_cast<GLsizei>(surface.targetHeight);
    // glClear respects the scissor box, so two clears paint two halves without a shader. At 640
    // wide the boxes start at 0 and 320, each 320 wide; the subtraction below also covers an odd
    // width.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width / 2, height);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(width / 2, 0, width - width / 2, height);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left on, the scissor would also clip the resolve blit.
    glDisable(GL_SCISSOR_TEST);
}

TEST_P(VorunDisplaySurfaceGLESTest, AFrameAt640x360ReachesA1280x720ScreenScaled)
{
    // On API 3 this goes through the resolve and the copy; on API 2 the samples are dropped and
    // the frame is drawn straight into the target.
    Recreate({4, 640, 360}, 1280, 720);
    ASSERT_NE(m_Surface.targetFramebuffer, 0u);
    DrawHalves(m_Surface);
    PreparePresentGLES(m_Surface);
    ASSERT_TRUE(GLESSurfacePresent(m_Surface));

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(ReadPNG(m_Folder / "frame-000000.png", width, height, pixels));
    ASSERT_EQ(width, 1280u);
    ASSERT_EQ(height, 720u);
    const auto at = [&](uint32_t x, uint32_t y)
    {
        const size_t offset = (size_t{y} * width + x) * 4;
        return std::vector<int>(pixels.begin() + offset, pixels.begin() + offset + 4);
    };
    // Each half covers its half of the screen; only the columns at the seam blend.
    for (const uint32_t y : {0u, 360u, 719u})
    {
        // The seam between target columns 319 and 320 lands at screen column 640. Column 636
        // samples at 636.5 / 2 - 0.5 = 317.75, between two red columns, and 643 samples at 321.25,
        // between two blue ones. Linear filtering mixes the colours only at 639 and 640.
        EXPECT_EQ(at(0, y), (std::vector<int>{255, 0, 0, 255})) << y;
        EXPECT_EQ(at(636, y), (std::vector<int>{255, 0, 0, 255})) << y;
        EXPECT_EQ(at(643, y), (std::vector<int>{0, 0, 255, 255})) << y;
        EXPECT_EQ(at(1279, y), (std::vector<int>{0, 0, 255, 255})) << y;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(APIs, VorunDisplaySurfaceGLESTest, testing::Values(apiOpenGLES2, apiOpenGLES3));
} // namespace
