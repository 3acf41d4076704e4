// Readback, screenshots and resolves of the OpenGL ES device on Mesa: the drawn scene read into
// images of several layouts and captured, a float target read into an 8-bit image, and a
// 4-sample surface resolved for real.
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/DrawSceneTestGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace
{
using GfxDeviceGLESReadbackTest = DrawSceneTestGLES;
// These values are passed straight to CreateRenderColorSurface. Half is used for the float target
// and as a grab source or destination; Float serves as the destination for the half source, so
// that those grabs have two differing formats.
constexpr int32_t kFormatRGBAHalf = 48;
constexpr int32_t kFormatRGBAFloat = 52;

// Reads one drawn scene in three ways: into a tightly packed image, as a raw capture, and into a
// wider image. The first result is checked against the stored picture and then becomes the
// reference for the other two, so look at that check first when several fail.
TEST_F(GfxDeviceGLESReadbackTest, TheDrawnSceneReadsBackAndCapturesAsItsExpectedImage)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    DrawTwoRanges();
    std::vector<uint8_t> pixels(kDrawSceneSize * kDrawSceneSize * 4, 0);
    ImageReference image(kDrawSceneSize, kDrawSceneSize, kDrawSceneSize * 4, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, 0, 0));
    EXPECT_TRUE(MatchesExpectedImageGLES("gles-draw-two-ranges", kDrawSceneSize, kDrawSceneSize, pixels, 2));

    std::vector<uint8_t> captured(pixels.size(), 0);
    ASSERT_TRUE(device.CaptureScreenshot(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, captured.data()));
    // The target has not changed between the two reads, so both paths must give identical bytes
    // and no tolerance is allowed.
    EXPECT_EQ(captured, pixels);

    // Into a wider image at an offset: the rows go through a conversion copy.
    constexpr int32_t kWide = 20;
    // The fill value 7 marks bytes that the readback must leave alone, so a row written at the
    // wrong offset shows up.
    std::vector<uint8_t> wide(kWide * kDrawSceneSize * 4, 7);
    ImageReference wideImage(kWide, kDrawSceneSize, kWide * 4, kTexFormatRGBA32, wide.data());
    ASSERT_TRUE(device.ReadbackImage(wideImage, RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, 4, 0));
    for (int32_t y = 0; y < kDrawSceneSize; ++y)
    {
        // Column 0 lies left of the destination offset of 4 pixels and must still hold the fill
        // value.
        EXPECT_EQ(wide[y * kWide * 4], 7) << y;
        // Source rows are packed without gaps, while destination rows are 20 pixels apart and
        // start 4 pixels in. Row 1 therefore starts at byte (20 + 4) * 4 = 96 of the wide image.
        EXPECT_TRUE(std::equal(pixels.begin() + y * kDrawSceneSize * 4, pixels.begin() + (y + 1) * kDrawSceneSize * 4,
                               wide.begin() + (y * kWide + 4) * 4))
            << y;
    }
    // Rectangles outside the image are refused.
    EXPECT_FALSE(device.ReadbackImage(wideImage, RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, 5, 1));
    // A width of zero is refused with a false result although the height is valid.
    EXPECT_FALSE(device.CaptureScreenshot(RectInt{0, 0, 0, 4}, captured.data()));
}

// Clears a half-float surface to a known colour and reads it into an image with 8 bits per
// channel, which makes the device convert the values on the way.
TEST_F(GfxDeviceGLESReadbackTest, AFloatTargetReadsAsFloatAndConvertsToAnEightBitImage)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    RenderSurfaceHandle half = device.CreateRenderColorSurface(TextureID(960), 4, 4, 1, 1, 2, kFormatRGBAHalf, 0);
    ASSERT_TRUE(half.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, half.object, nullptr);
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 1.0f, 0);
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ImageReference image(4, 4, 16, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, 4, 4}, 0, 0));
    // The cleared channels scale to 1.0 * 255 = 255, 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75. The
    // tolerance of 1 below accepts rounding up as well as cutting off, so both 127 and 128 pass
    // for green.
    const std::array<int, 4> expected = {255, 128, 64, 255};
    for (size_t c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(pixels[c] - expected[c]), 1) << c;
    // The pixels alone would not show a read format that GL rejected before another path
    // succeeded, so the error state is checked too.
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("float readback", "", 0));
    // The set-up holds plain pointers to surface objects, and SetBlendState, for one, reads the
    // flags of the requested colour surface. The fixture's own target therefore goes back in
    // before the surface is destroyed.
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(half);
}

// Covers two ways to resolve, first implicitly by reading the bound multisampled target and then
// explicitly into a second surface, followed by two destinations that must be refused with a log
// message.
TEST_F(GfxDeviceGLESReadbackTest, AFourSampleSurfaceResolvesAndBadResolvesAreReported)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    ASSERT_TRUE(GetGraphicsCaps().hasMultisample);
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(TextureID(961), 8, 8, 4, 1, 2, kFormatRGBA8, 0);
    RenderSurfaceHandle resolved = device.CreateRenderColorSurface(TextureID(962), 8, 8, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(msaa.IsValid());
    ASSERT_TRUE(resolved.IsValid());
    // Makes sure that the surface really got the 4 samples asked for; with a single sample the
    // rest would pass without resolving anything.
    EXPECT_EQ(msaa.object->samples, 4);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, msaa.object, nullptr);
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);

    // Reading the multisampled target goes through a resolved temporary.
    std::vector<uint8_t> direct(8 * 8 * 4, 0);
    ImageReference directImage(8, 8, 32, kTexFormatRGBA32, direct.data());
    ASSERT_TRUE(device.ReadbackImage(directImage, RectInt{0, 0, 8, 8}, 0, 0));
    // Opaque green gives the bytes 0, 255, 0, 255. This looks at the first pixel; the explicit
    // resolve below is checked over the whole surface.
    EXPECT_EQ((std::vector<uint8_t>(direct.begin(), direct.begin() + 4)), (std::vector<uint8_t>{0, 255, 0, 255}));

    // The multisampled surface is still the requested target here. The resolved surface is bound
    // afterwards, so the next readback takes its pixels from the destination and not from the
    // source.
    device.ResolveColorSurface(msaa, resolved);
    InitRenderTargetSetup(setup, resolved.object, nullptr);
    device.SetRenderTargets(setup);
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, 8, 8}, 0, 0));
    // The index moves by the 4 bytes of a pixel, and a failure prints i / 4, the pixel number:
    // byte 40 belongs to pixel 10, which is column 2 of row 1.
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                  (std::vector<uint8_t>{0, 255, 0, 255}))
            << i / 4;
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("resolve", "", 0));

    // Starts after the successful resolves, so that the messages searched for below come from the
    // two refused ones.
    LogCapture log;
    RenderSurfaceHandle depth =
        device.CreateRenderDepthSurface(TextureID(963), 8, 8, 1, 1, 2, FirstDepthFormat(true), 0);
    // The source is valid colour, so the depth destination alone must cause the message.
    device.ResolveColorSurface(msaa, depth);
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving non-color surfaces."));
    RenderSurfaceHandle noTexture = device.CreateRenderColorSurface(TextureID(964), 8, 8, 1, 1, 2, kFormatRGBA8, 0);
    // Takes the texture away while the surface handle stays valid, which leaves a colour
    // destination with nothing to resolve into.
    device.DeleteTexture(TextureID(964));
    device.ResolveColorSurface(msaa, noTexture);
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving NULL buffers."));

    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    for (RenderSurfaceHandle* handle : {&msaa, &resolved, &depth, &noTexture})
        device.DestroyRenderSurface(*handle);
}
// What GL had bound when the ES 2 resolve entry point was called.
GLint g_ResolveDrawBinding = -1;
// No framebuffer has the name -1, so this start value differs from 0, the name of the default
// framebuffer, and shows that nothing has been recorded yet.
GLint g_ResolveReadBinding = -1;
int32_t g_ResolveCalls = 0;
// Takes the place of the resolve entry point and resolves nothing. It has to ask GL for the
// bindings during the call, because the device may bind other framebuffers again before
// ReadbackImage returns.
void GL_APIENTRY RecordResolveBindings()
{
    ++g_ResolveCalls;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &g_ResolveDrawBinding);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &g_ResolveReadBinding);
}

// Follows the GL calls behind a readback from a multisampled set-up whose colour is marked for
// resolving. It checks the discard of depth, the viewport left behind, a second readback without a
// discard, and finally the path for ES 2.
TEST_F(GfxDeviceGLESReadbackTest, AResolveDiscardsDepthOfAResolvingSetUpAndRestoresTheViewport)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(TextureID(965), 8, 8, 4, 1, 2, kFormatRGBA8, 0);
    RenderSurfaceHandle depth =
        device.CreateRenderDepthSurface(TextureID(969), 8, 8, 4, 1, 2, FirstDepthFormat(true), 0);
    ASSERT_TRUE(msaa.IsValid() && depth.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, msaa.object, depth.object);
    // This store action is what makes the resolve discard depth and stencil. It must be set before
    // SetRenderTargets receives the set-up.
    setup.colorStoreAction[0] = kStoreActionResolve;
    device.SetRenderTargets(setup);
    // The rectangle differs from the full 8x8 surface on purpose: a viewport left over from the
    // resolve could not be mistaken for the restored one.
    device.SetViewport(RectInt{2, 1, 4, 5});
    device.Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);

    // Recording starts after the clear, so the first match found for a name belongs to the
    // readback.
    m_Mesa.Record();
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    ImageReference image(8, 8, 32, kTexFormatRGBA32, pixels.data());
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, 8, 8}, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
    const std::vector<ScriptedGLCall>& calls = m_Mesa.driver->GetCalls();
    // Searches the list as it is at the time of the call and can be used again after ClearCalls.
    // Iterators it returned earlier are invalid from then on.
    const auto named = [&](const char* name)
    { return std::find_if(calls.begin(), calls.end(), [&](const ScriptedGLCall& call) { return call.name == name; }); };
    const auto invalidate = named("glInvalidateFramebuffer");
    ASSERT_NE(invalidate, calls.end());
    // Depth and stencil of the multisampled framebuffer.
    ASSERT_GE(invalidate->arguments.size(), 2u);
    EXPECT_EQ(invalidate->arguments[0], GL_FRAMEBUFFER);
    // The second argument of glInvalidateFramebuffer is the number of attachments.
    EXPECT_EQ(invalidate->arguments[1], 2);
    // The resolve turns the action of the bound set-up from resolve into store. This is why the
    // second readback below finds nothing to discard.
    EXPECT_EQ(device.GetFramebuffer().GetBoundSetup().colorStoreAction[0], kStoreActionStore);
    // The resolve ends with the set-up's own viewport.
    const auto blit = named("glBlitFramebuffer");
    ASSERT_NE(blit, calls.end());
    // The search begins at the blit, so viewport changes made in preparation for it are skipped.
    // The first one after it must already be x 2, y 1, width 4, height 5.
    const auto viewport =
        std::find_if(blit, calls.end(), [](const ScriptedGLCall& call) { return call.name == "glViewport"; });
    ASSERT_NE(viewport, calls.end());
    EXPECT_EQ(viewport->arguments, (std::vector<int64_t>{2, 1, 4, 5}));

    // Once reset, a second resolve discards nothing.
    m_Mesa.driver->ClearCalls();
    // Uses the same set-up without calling SetRenderTargets again, which would bring the resolve
    // action back.
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, 8, 8}, 0, 0));
    EXPECT_EQ(named("glInvalidateFramebuffer"), calls.end());

    // ES 2 resolves through the Apple entry point, the destination bound for drawing and the
    // multisampled target for reading, and no blit.
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const int32_t level = gles.level;
    // Only the reported level changes; the context underneath stays the same. The old level goes
    // back in right after the readback, so the checks and the clean-up run with the real one.
    gles.level = kGLContextLevelES20;
    device.GetCallLayer().MutableGL().glResolveMultisampleFramebuffer = &RecordResolveBindings;
    m_Mesa.driver->ClearCalls();
    // The counter is a global and outlives the test, so it starts from zero here.
    g_ResolveCalls = 0;
    ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, 8, 8}, 0, 0));
    gles.level = level;
    EXPECT_EQ(g_ResolveCalls, 1);
    // Reading must come from the framebuffer the device has bound, the multisampled one. The two
    // checks after this one require a different framebuffer for drawing, and not the default one
    // either.
    EXPECT_EQ(g_ResolveReadBinding, static_cast<GLint>(device.GetFramebuffer().GetBoundHandle().name));
    EXPECT_NE(g_ResolveDrawBinding, g_ResolveReadBinding);
    EXPECT_NE(g_ResolveDrawBinding, 0);
    EXPECT_EQ(named("glBlitFramebuffer"), calls.end());

    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(msaa);
    device.DestroyRenderSurface(depth);
}

// Clears level zero of a surface with mips, lets the device generate the rest and reads the
// smallest level, which can be blue only if the generation reached it.
TEST_F(GfxDeviceGLESReadbackTest, RenderSurfaceMipsAreGeneratedFromLevelZero)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    constexpr int32_t kMipmapped = 0x2;
    RenderSurfaceHandle surface =
        device.CreateRenderColorSurface(TextureID(965), 4, 4, 1, 1, 2, kFormatRGBA8, kMipmapped);
    ASSERT_TRUE(surface.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, surface.object, nullptr);
    device.SetRenderTargets(setup);
    device.Clear(1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    device.GenerateRenderSurfaceMips(surface);
    // The surface stops being the render target before its texture is attached to another
    // framebuffer below.
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    // An empty handle must be accepted and do nothing; the error check near the end covers this
    // call too.
    device.GenerateRenderSurfaceMips(RenderSurfaceHandle());

    const GLTextureRecord* record = FindGLTextureRecord(TextureID(965));
    ASSERT_NE(record, nullptr);
    // A 4x4 surface has the levels 4x4, 2x2 and 1x1, so there are three and the last index is 2.
    ASSERT_EQ(record->mipCount, 3u);
    const GLEntryPointsGLES& gl = device.GetCallLayer().GL();
    // A framebuffer of the test's own is needed because level 2 has to be attached, while the
    // device's set-up was used to render level zero.
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The last argument is the mip level. Level 2 is a single pixel, which is why one pixel is
    // read at 0, 0.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 2);
    uint8_t pixel[4] = {};
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The calls above went to GL directly and changed the framebuffer binding behind the device's
    // back. Its remembered state must be dropped before the device is used again.
    device.InvalidateState();
    EXPECT_EQ((std::vector<uint8_t>(pixel, pixel + 4)), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("mip generation", "", 0));
    device.DestroyRenderSurface(surface);
}

// Clears the bound depth to a known value, resolves it into a second depth surface and reads that
// surface's depth back.
TEST_F(GfxDeviceGLESReadbackTest, TheBoundDepthResolvesIntoADepthTexture)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    ASSERT_TRUE(GetGraphicsCaps().gles.hasBlitFramebuffer);
    // Both depth surfaces share one format, since a framebuffer blit of depth requires the formats
    // of source and destination to match.
    const int32_t depthFormat = FirstDepthFormat(false);
    RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(966), 8, 8, 1, 1, 2, kFormatRGBA8, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(TextureID(967), 8, 8, 1, 1, 2, depthFormat, 0);
    RenderSurfaceHandle into = device.CreateRenderDepthSurface(TextureID(968), 8, 8, 1, 1, 2, depthFormat, 0);
    ASSERT_TRUE(color.IsValid() && depth.IsValid() && into.IsValid());
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, color.object, depth.object);
    device.SetRenderTargets(setup);
    device.Clear(3, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0.25f, 0);
    // The first argument is the colour surface of the bound set-up; the depth that is copied is
    // the one bound along with it.
    device.ResolveDepthIntoTexture(color, into);
    // A resolve without a destination must be ignored and leave no GL error.
    device.ResolveDepthIntoTexture(color, RenderSurfaceHandle());
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("depth resolve", "", 0));

    // The destination's depth reads back as the cleared value.
    InitRenderTargetSetup(setup, color.object, into.object);
    device.SetRenderTargets(setup);
    // SetRenderTargets records a request, and the raw glReadPixels below does not go through the
    // device. Without this call it could read from the framebuffer bound before.
    device.GetFramebuffer().ApplyPendingTargets();
    const GLEntryPointsGLES& gl = device.GetCallLayer().GL();
    uint32_t value = 0;
    gl.glReadPixels(3, 3, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &value);
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Depth arrives scaled to the full 32-bit range, so 0.25 is about 1073741824. The tolerance of
    // 0.001 leaves room for the steps of a 16-bit depth format, about 0.000015.
    EXPECT_NEAR(static_cast<double>(value) / 4294967295.0, 0.25, 1e-3) << depthFormat;

    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    for (RenderSurfaceHandle* handle : {&color, &depth, &into})
        device.DestroyRenderSurface(*handle);
}
// Returns the surface as tightly packed rows of 4 bytes per pixel. The surface stays the requested
// target afterwards, so a caller must set another one before destroying it.
std::vector<uint8_t> ReadSurface(GfxDeviceGLES& device, RenderSurfaceHandle surface, int32_t width, int32_t height)
{
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, surface.object, nullptr);
    device.SetRenderTargets(setup);
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0);
    device.CaptureScreenshot(RectInt{0, 0, width, height}, pixels.data());
    return pixels;
}

// Grabs a quarter of the drawn scene, compares it with the same area of a full capture, and then
// tries three grabs that must do nothing.
TEST_F(GfxDeviceGLESReadbackTest, AGrabCopiesTheRectangleOfTheBoundTarget)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    DrawTwoRanges();
    std::vector<uint8_t> scene(kDrawSceneSize * kDrawSceneSize * 4, 0);
    ASSERT_TRUE(device.CaptureScreenshot(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, scene.data()));

    // A colour texture source goes through the blitter: the lower-right quarter of the scene.
    constexpr int32_t kHalf = kDrawSceneSize / 2;
    RenderSurfaceHandle quarter =
        device.CreateRenderColorSurface(TextureID(969), kHalf, kHalf, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(quarter.IsValid());
    // GL counts rows from the bottom, so x = kHalf with y = 0 selects the lower right.
    device.GrabIntoRenderTexture(quarter, RectInt{kHalf, 0, kHalf, kHalf});
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("grab", "", 0));
    const std::vector<uint8_t> grabbed = ReadSurface(device, quarter, kHalf, kHalf);
    for (int32_t y = 0; y < kHalf; ++y)
    {
        for (int32_t x = 0; x < kHalf * 4; ++x)
        {
            // Here x counts bytes and not pixels. Row y of the quarter starts kHalf pixels into
            // row y of the scene, and the factor 4 turns that pixel position into bytes.
            const int32_t expected = scene[(y * kDrawSceneSize + kHalf) * 4 + x];
            ASSERT_LE(std::abs(grabbed[y * kHalf * 4 + x] - expected), 2) << "row " << y << " byte " << x;
        }
    }

    // Nothing happens for a missing destination, the back buffer or an empty rectangle.
    device.GrabIntoRenderTexture(RenderSurfaceHandle(), RectInt{0, 0, 4, 4});
    device.GrabIntoRenderTexture(device.GetBackBufferColorSurface(), RectInt{0, 0, 4, 4});
    // The quarter is a valid destination, so the zero width alone makes this grab do nothing.
    device.GrabIntoRenderTexture(quarter, RectInt{0, 0, 0, 4});
    EXPECT_TRUE(device.GetCallLayer().CheckErrors("refused grabs", "", 0));

    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(quarter);
}
// Compares three grabs from one multisampled surface by counting GL calls. A multisample blit in
// ES needs equal formats and equal rectangles, so the other grabs resolve into a temporary first
// and then draw from it.
TEST_F(GfxDeviceGLESReadbackTest, AGrabOfAMultisampledTargetResolvesStraightOnlyWhenTheResolveIsTheWholeGrab)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    ASSERT_TRUE(GetGraphicsCaps().hasMultisample);
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(TextureID(990), 8, 8, 4, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(msaa.IsValid());
    struct Case
    {
        const char* name;
        RectInt rectangle;
        int32_t format;
        size_t draws; // the temporary resolved copy drawn into the destination with the blitter
    };
    // The first case meets both conditions and needs no draw. The second breaks the rectangle
    // rule, 4x4 at 2, 2 against a destination starting at 0, 0, and the third breaks the format
    // rule.
    const Case cases[] = {
        {"whole target, same format", RectInt{0, 0, 8, 8}, kFormatRGBA8, 0},
        {"a part of the target", RectInt{2, 2, 4, 4}, kFormatRGBA8, 1},
        {"whole target into wider channels", RectInt{0, 0, 8, 8}, kFormatRGBAHalf, 1},
    };
    uint32_t id = 991;
    m_Mesa.Record();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GfxRenderTargetSetup setup;
        // The previous round ended with its destination as the target, so the multisampled source
        // is bound and cleared again for every case.
        InitRenderTargetSetup(setup, msaa.object, nullptr);
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, 8, 8});
        device.Clear(1, ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        RenderSurfaceHandle into = device.CreateRenderColorSurface(TextureID(id++), c.rectangle.width,
                                                                   c.rectangle.height, 1, 1, 2, c.format, 0);
        ASSERT_TRUE(into.IsValid());
        // Drops the calls of the set-up and the clear, so the counts below belong to the grab.
        m_Mesa.driver->ClearCalls();
        device.GrabIntoRenderTexture(into, c.rectangle);
        EXPECT_TRUE(device.GetCallLayer().CheckErrors("multisampled grab", "", 0));
        // One blit is expected in every case, as the resolve itself; the number of draws tells the
        // direct path from the one with a temporary.
        EXPECT_EQ(m_Mesa.driver->CountCalls("glBlitFramebuffer"), 1u);
        EXPECT_EQ(m_Mesa.driver->CountCalls("glDrawElements"), c.draws);
        // GL does not allow copying from a multisampled framebuffer into a texture, so this call
        // must not appear.
        EXPECT_EQ(m_Mesa.driver->CountCalls("glCopyTexSubImage2D"), 0u);
        InitRenderTargetSetup(setup, into.object, nullptr);
        device.SetRenderTargets(setup);
        std::vector<uint8_t> pixels(static_cast<size_t>(c.rectangle.width * c.rectangle.height * 4), 0);
        ImageReference image(c.rectangle.width, c.rectangle.height, c.rectangle.width * 4, kTexFormatRGBA32,
                             pixels.data());
        ASSERT_TRUE(device.ReadbackImage(image, RectInt{0, 0, c.rectangle.width, c.rectangle.height}, 0, 0));
        // Opaque magenta must reach every destination pixel. Its channels are 0 or 1, so they
        // survive the trip through half floats exactly and no tolerance is needed.
        for (size_t i = 0; i < pixels.size(); i += 4)
            ASSERT_EQ((std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4)),
                      (std::vector<uint8_t>{255, 0, 255, 255}))
                << i / 4;
        device.DestroyRenderSurface(into);
    }
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(msaa);
}

// Hands a normal surface over as the back buffer and checks which fields the framebuffer's own
// record takes from it, which it keeps, and that the surface itself stays as it was.
TEST_F(GfxDeviceGLESReadbackTest, SurfacesHandedOverAsTheBackBufferAreMarkedAsIt)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    FramebufferGLES& framebuffer = device.GetFramebuffer();
    // A copy and not a reference, because the record is overwritten below and this copy is used to
    // put it back.
    const RenderSurfaceGLES saved = framebuffer.GetBackBufferColor();
    RenderSurfaceHandle screen = device.CreateRenderColorSurface(TextureID(975), 8, 8, 1, 1, 2, kFormatRGBA8, 0);
    ASSERT_TRUE(screen.IsValid());
    ASSERT_EQ(screen.object->backBuffer, 0);
    device.SetBackBufferColorDepthSurface(screen.object, nullptr);
    RenderSurfaceBase* back = device.GetBackBufferColorSurface().object;
    // The device returns the address of the framebuffer's record, not that of the surface handed
    // over.
    EXPECT_EQ(back, &framebuffer.GetBackBufferColor());
    EXPECT_EQ(back->backBuffer, 1);
    EXPECT_EQ(back->textureID.m_ID, screen.object->textureID.m_ID);
    EXPECT_EQ(framebuffer.GetBackBufferColor().sharedCount, saved.sharedCount) << "the record keeps its share count";
    EXPECT_EQ(screen.object->backBuffer, 0) << "the surface handed over is not changed";
    // As the back buffer it is no grab destination.
    m_Mesa.Record();
    device.GrabIntoRenderTexture(device.GetBackBufferColorSurface(), RectInt{0, 0, 4, 4});
    EXPECT_TRUE(m_Mesa.driver->GetCalls().empty());

    // The record is restored before the surface it was filled from is destroyed. The cast is
    // needed because the method takes a pointer to non-const.
    device.SetBackBufferColorDepthSurface(const_cast<RenderSurfaceGLES*>(&saved), nullptr);
    device.DestroyRenderSurface(screen);
}

// The surface read back as 8-bit pixels.
std::vector<uint8_t> ReadSurfaceAs8Bit(GfxDeviceGLES& device, RenderSurfaceHandle surface)
{
    // Unlike ReadSurface, this reads through ReadbackImage, which converts float surfaces to 8
    // bits. It too leaves the surface set as the target.
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, surface.object, nullptr);
    device.SetRenderTargets(setup);
    std::vector<uint8_t> pixels(kDrawSceneSize * kDrawSceneSize * 4, 0);
    ImageReference image(kDrawSceneSize, kDrawSceneSize, kDrawSceneSize * 4, kTexFormatRGBA32, pixels.data());
    // The ASSERT macros of gtest return without a value and cannot be used in a function that
    // returns one, so a failure is recorded here and the function goes on.
    EXPECT_TRUE(device.ReadbackImage(image, RectInt{0, 0, kDrawSceneSize, kDrawSceneSize}, 0, 0));
    return pixels;
}

// Forces each way a grab can take when the blitter cannot draw from the source: a copy, a blit, or
// a read through the CPU. The scene must arrive looking the same whichever is taken.
TEST_F(GfxDeviceGLESReadbackTest, GrabsFromABackBufferCopyBlitOrGoThroughTheCPU)
{
    GfxDeviceGLES& device = *m_Mesa.device;
    FramebufferGLES& framebuffer = device.GetFramebuffer();
    // Kept because the cases below replace the back buffer; the handle is needed to reset it at
    // the end.
    const GLObjectHandle systemBackBuffer = framebuffer.GetBackBufferHandle();
    // Back buffers that are render surfaces, so that they take draws and clears here; the back
    // buffer is no texture the blitter could draw from.
    RenderSurfaceHandle back8 =
        device.CreateRenderColorSurface(TextureID(975), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, kFormatRGBA8, 0);
    // A float target without a texture, so not drawn from with the blitter either.
    RenderSurfaceHandle halfRenderbuffer =
        device.CreateRenderColorSurface(TextureID(), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, kFormatRGBAHalf, 0);
    ASSERT_TRUE(back8.IsValid() && halfRenderbuffer.IsValid());
    // Confirms that the empty texture ID produced a renderbuffer, on which the first two cases
    // depend.
    ASSERT_NE(static_cast<RenderSurfaceGLES*>(halfRenderbuffer.object)->renderbuffer, 0u);
    m_Mesa.Record();
    struct Case
    {
        const char* name;
        RenderSurfaceBase* target;
        bool isBackBuffer;
        int32_t format;
        bool hasBlitFramebuffer;
        int32_t backBufferColorKind;
        // Name of the GL call that must be made exactly once more by the grab.
        const char* call;
    };
    const Case cases[] = {
        {"float formats blitted", halfRenderbuffer.object, false, kFormatRGBAFloat, true, 0, "glBlitFramebuffer"},
        {"float formats without blits through the CPU", halfRenderbuffer.object, false, kFormatRGBAFloat, false, 0,
         "glReadPixels"},
        // Last, so that the cases before read the bound target and not this back buffer.
        {"same format copied", back8.object, true, kFormatRGBA8, true, 0, "glCopyTexSubImage2D"},
        // A 5-6-5 back buffer lacks the destination's alpha, so ES may not copy it.
        {"a 5-6-5 back buffer blitted", back8.object, true, kFormatRGBA8, true, 4, "glBlitFramebuffer"},
    };
    uint32_t id = 977;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceBase* target = c.target;
        if (c.isBackBuffer)
        {
            device.SetBackBufferColorDepthSurface(target, nullptr);
            // Draws must go to the framebuffer's own record, which carries the back buffer mark.
            // Binding the surface itself would make it an ordinary colour target.
            target = device.GetBackBufferColorSurface().object;
        }
        GfxRenderTargetSetup setup;
        InitRenderTargetSetup(setup, target, nullptr);
        device.SetRenderTargets(setup);
        device.SetViewport(RectInt{0, 0, kDrawSceneSize, kDrawSceneSize});
        device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
        DrawTwoRanges();

        RenderSurfaceHandle into =
            device.CreateRenderColorSurface(TextureID(id++), kDrawSceneSize, kDrawSceneSize, 1, 1, 2, c.format, 0);
        ASSERT_TRUE(into.IsValid());
        const bool hadBlit = GetGraphicsCaps().gles.hasBlitFramebuffer;
        // The capabilities are changed just for the grab. Drawing the scene before it and reading
        // the result after it use the real values.
        GetGraphicsCaps().gles.hasBlitFramebuffer = c.hasBlitFramebuffer;
        GetGraphicsCaps().gles.backBufferColorKind = c.backBufferColorKind;
        // Recording runs on through all cases and includes the drawing, so the test compares the
        // count before and after the grab instead of expecting a total.
        const size_t before = m_Mesa.driver->CountCalls(c.call);
        device.GrabIntoRenderTexture(into, RectInt{0, 0, kDrawSceneSize, kDrawSceneSize});
        EXPECT_EQ(m_Mesa.driver->CountCalls(c.call), before + 1);
        GetGraphicsCaps().gles.hasBlitFramebuffer = hadBlit;
        GetGraphicsCaps().gles.backBufferColorKind = 0;
        EXPECT_TRUE(device.GetCallLayer().CheckErrors("grab", "", 0));
        const std::vector<uint8_t> pixels = ReadSurfaceAs8Bit(device, into);
        EXPECT_TRUE(MatchesExpectedImageGLES("gles-draw-two-ranges", kDrawSceneSize, kDrawSceneSize, pixels, 2));
        device.DestroyRenderSurface(into);
    }

    // Puts the saved handle back with no surfaces attached, before the surface that served as the
    // back buffer is destroyed.
    framebuffer.ResetBackBuffer(nullptr, nullptr, systemBackBuffer);
    GfxRenderTargetSetup setup;
    InitRenderTargetSetup(setup, m_Color.object, nullptr);
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(back8);
    device.DestroyRenderSurface(halfRenderbuffer);
}
} // namespace
