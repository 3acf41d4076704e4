/*
 * Checks which GL calls the layer makes for draws, clears, blits, draw buffers and renderbuffers,
 * and with which arguments. One fixture runs the layer over a scripted driver that records calls
 * and answers queries with preset values; the other runs it on Mesa and also reads a pixel back.
 * Both depend on the global capabilities, which the tests edit to steer the layer into a branch
 * and which are reset around each test. Recorded set-up calls are cleared before the calls under
 * test, so counts and indices refer to those alone.
 */
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CallLayerGLESDrawsTests
{

namespace
{
using Arguments = std::vector<int64_t>;

class DrawsGLESTest : public ::testing::Test
{
  protected:
    // The capabilities are global, so a flag left behind by one test would change the entry points
    // picked in the next.
    void SetUp() override { CleanupGraphicsCaps(); }
    void TearDown() override { CleanupGraphicsCaps(); }
    // Loads the layer for a level and resets its cached state with default framebuffer handles.
    // The calls this makes are dropped, so index 0 in the record is the test's own first call.
    void Start(GLContextLevel level)
    {
        m.Load(level);
        m.layer.ResetState(1, kGLDefaultObjectHandle, kGLDefaultObjectHandle);
        m.driver.ClearCalls();
    }
    RecordedCallLayerGLES m;
};

TEST_F(DrawsGLESTest, DrawsPickTheEntryPointTheDeviceHas)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // HasInstancing depends on this bit: the instanced calls below appear with it and give way to
    // plain ones once the field is 0.
    caps.shaderCapabilityBits = 0x800;
    caps.gles.hasDrawBaseVertex = true;
    Start(kGLContextLevelES31);
    // The six draws cover one and several instances, zero and nonzero base vertices, and both
    // index strides. One instance must avoid the instanced entry points although the device has
    // them.
    m.layer.DrawArrays(2, 0, 4, 1);
    m.layer.DrawArrays(0, 3, 6, 2);
    m.layer.DrawElements(0, 12, 6, 0, 1, 2);
    m.layer.DrawElements(1, 12, 6, 5, 1, 4);
    m.layer.DrawElements(3, 0, 6, 5, 3, 2);
    m.layer.DrawElements(4, 0, 6, 0, 3, 4);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // Fatal on a mismatch, because the checks below index into the record.
    ASSERT_EQ(calls.size(), 6u);
    // Quads have no GL mode: they draw as mode 0.
    EXPECT_EQ(calls[0].name, "glDrawArrays");
    EXPECT_EQ(calls[0].arguments, (Arguments{0, 0, 4}));
    EXPECT_EQ(calls[1].name, "glDrawArraysInstanced");
    // The byte offset 12 arrives unchanged, and stride 2 becomes GL_UNSIGNED_SHORT.
    EXPECT_EQ(calls[2].arguments, (Arguments{GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12}));
    EXPECT_EQ(calls[3].name, "glDrawElementsBaseVertex");
    EXPECT_EQ(calls[3].arguments, (Arguments{GL_TRIANGLE_STRIP, 6, GL_UNSIGNED_INT, 12, 5}));
    EXPECT_EQ(calls[4].name, "glDrawElementsInstancedBaseVertex");
    EXPECT_EQ(calls[4].arguments, (Arguments{GL_LINES, 6, GL_UNSIGNED_SHORT, 0, 3, 5}));
    EXPECT_EQ(calls[5].name, "glDrawElementsInstanced");

    // Without instancing or base-vertex draws the plain calls remain.
    caps.shaderCapabilityBits = 0;
    caps.gles.hasDrawBaseVertex = false;
    m.driver.ClearCalls();
    // Four instances are requested in both draws, yet each collapses to one plain call. The base
    // vertex 9 is not passed on either, as glDrawElements has no parameter for it.
    m.layer.DrawArrays(0, 0, 3, 4);
    m.layer.DrawElements(0, 0, 3, 9, 4, 2);
    const std::vector<std::string> plain = {"glDrawArrays", "glDrawElements"};
    EXPECT_EQ(m.driver.GetCallNames(), plain);
}

TEST_F(DrawsGLESTest, IndirectDrawsTakeTheIndexStride)
{
    Start(kGLContextLevelES31);
    // The argument order is primitive, buffer, byte offset, stride. Stride 4 must give
    // GL_UNSIGNED_INT and stride 2 GL_UNSIGNED_SHORT.
    m.layer.DrawElementsIndirect(0, 7, 16, 4);
    m.layer.DrawElementsIndirect(5, 7, 32, 2);
    m.layer.DrawArraysIndirect(3, 7, 0);
    m.layer.DispatchComputeIndirect(8, 4);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // Four requests make six calls: buffer 7 is bound once for three draws, since the later two
    // find it already bound, and buffer 8 is bound once for the dispatch.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].arguments, (Arguments{GL_DRAW_INDIRECT_BUFFER, 7}));
    EXPECT_EQ(calls[1].arguments, (Arguments{GL_TRIANGLES, GL_UNSIGNED_INT, 16}));
    EXPECT_EQ(calls[2].arguments, (Arguments{GL_POINTS, GL_UNSIGNED_SHORT, 32}));
    EXPECT_EQ(calls[3].arguments, (Arguments{GL_LINES, 0}));
    EXPECT_EQ(calls[4].arguments, (Arguments{GL_DISPATCH_INDIRECT_BUFFER, 8}));
    EXPECT_EQ(calls[5].arguments, (Arguments{4}));
}

TEST_F(DrawsGLESTest, ThirtyTwoBitIndicesWithoutSupportSkipTheDraw)
{
    // The ES 2.0 driver Mesa is not: no GL_OES_element_index_uint.
    m.driver.SetString(GL_VERSION, "OpenGL ES 2.0");
    m.driver.SetExtensions({});
    m.Load(kGLContextLevelES20);
    // Written after Load, so this is the value DrawElements reads.
    GetGraphicsCaps().supports32BitIndexBuffer = false;
    m.driver.ClearCalls();
    LogCapture log;
    m.layer.DrawElements(0, 0, 3, 0, 1, 4);
    EXPECT_EQ(log.CountMessage("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call"), 1u);
    // The warning replaces the draw altogether: no bind or other GL call may slip through.
    EXPECT_TRUE(m.driver.GetCalls().empty());
    // The same draw with 16-bit indices goes ahead, which shows that the stride alone caused the
    // skip.
    m.layer.DrawElements(0, 0, 3, 0, 1, 2);
    EXPECT_EQ(m.driver.CountCalls("glDrawElements"), 1u);
}

TEST_F(DrawsGLESTest, ClearsSetOnlyWhatTheMaskClears)
{
    Start(kGLContextLevelGL45);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The zero mask wins over alphaOnly, so not even the colour mask is touched.
    m.layer.Clear(0, color, true, 0, 1.0f);
    EXPECT_TRUE(m.driver.GetCalls().empty());
    // The stencil value 3 is passed without the stencil bit, so no glClearStencil may appear. The
    // colour mask calls must enclose the clear.
    m.layer.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, color, true, 3, 0.5f);
    const std::vector<std::string> expected = {"glColorMask", "glClearColor", "glClearDepth", "glClear", "glColorMask"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    // Only the last component, alpha, stays writable.
    EXPECT_EQ(m.driver.GetCalls()[0].arguments, (Arguments{0, 0, 0, 1}));
    // The record holds integers, so floating-point arguments are compared through the driver's own
    // conversions. Index 1 is the green component, 0.5.
    EXPECT_EQ(m.driver.GetCalls()[1].arguments[1], ScriptedGLDriver::FloatArgument(0.5f));
    EXPECT_EQ(m.driver.GetCalls()[2].arguments, (Arguments{ScriptedGLDriver::DoubleArgument(0.5)}));

    // With this flag the same desktop context must switch to the float form of the depth clear.
    GetGraphicsCaps().gles.hasES2Compatibility = true;
    m.driver.ClearCalls();
    // alphaOnly is false and the colour bit is absent, so neither glColorMask nor glClearColor is
    // expected.
    m.layer.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, color, false, 3, 0.5f);
    const std::vector<std::string> depthStencil = {"glClearDepthf", "glClearStencil", "glClear"};
    EXPECT_EQ(m.driver.GetCallNames(), depthStencil);
}

TEST_F(DrawsGLESTest, DrawBuffersAndRenderbuffers)
{
    GetGraphicsCaps().hasMultisample = true;
    Start(kGLContextLevelGL45);
    const GLenum one[] = {GL_COLOR_ATTACHMENT0};
    const GLenum two[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    m.layer.SetDrawBuffers(1, one);
    m.layer.SetDrawBuffers(2, two);
    // Only the level changes, so the same one-buffer request moves from glDrawBuffer to
    // glDrawBuffers.
    GetGraphicsCaps().gles.level = kGLContextLevelES30;
    m.layer.SetDrawBuffers(1, one);
    const std::vector<std::string> expected = {"glDrawBuffer", "glDrawBuffers", "glDrawBuffers"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);

    m.driver.ClearCalls();
    // Format 8 is RGBA8 in the layer's table, as the expected internal format shows.
    uint32_t name = m.layer.CreateRenderbuffer(4, 8, 16, 8);
    // One sample takes the plain storage call even though hasMultisample is set.
    m.layer.CreateRenderbuffer(1, 90, 16, 8);
    EXPECT_EQ(m.driver.GetFirstArguments("glRenderbufferStorageMultisample"),
              (Arguments{GL_RENDERBUFFER, 4, GL_RGBA8, 16, 8}));
    EXPECT_EQ(m.driver.CountCalls("glRenderbufferStorage"), 1u);
    // The last call of a creation unbinds the renderbuffer.
    EXPECT_EQ(m.driver.GetCalls().back().arguments, (Arguments{GL_RENDERBUFFER, 0}));
    m.layer.DeleteRenderbuffer(name);
    // The first delete turned the variable into the marker, so this one must not reach GL.
    m.layer.DeleteRenderbuffer(name);
    EXPECT_EQ(m.driver.CountCalls("glDeleteRenderbuffers"), 1u);
    EXPECT_EQ(name, 0xFFFFFFFFu);
}

TEST_F(DrawsGLESTest, BlitsFilterByScaleAndResolveInTwoStepsWithoutScaledResolve)
{
    GetGraphicsCaps().gles.hasMultisampleResolve = true;
    GetGraphicsCaps().gles.hasBlitFramebuffer = true;
    Start(kGLContextLevelES30);
    // The scripted answer makes each source look multisampled until the value is changed further
    // down.
    m.driver.SetInteger(GL_SAMPLES, 4);
    const GLObjectHandle source{5, 1};
    const GLObjectHandle destination{6, 1};
    const GLObjectHandle intermediate{7, 1};
    // Equal sizes resolve directly with nearest filtering, whatever the sample count. Read buffer
    // 3 selects the first colour attachment.
    m.layer.BlitFramebufferSameSize(source, 3, destination, 16, 16, 0);
    Arguments blit = m.driver.GetFirstArguments("glBlitFramebuffer");
    // Eight corner coordinates come first, then the mask at index 8 and the filter at index 9.
    ASSERT_EQ(blit.size(), 10u);
    EXPECT_EQ(blit[8], GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(blit[9], GL_NEAREST);
    EXPECT_EQ(m.driver.GetFirstArguments("glReadBuffer"), (Arguments{GL_COLOR_ATTACHMENT0}));

    m.driver.ClearCalls();
    // Read buffer 1 leaves the GL read buffer alone. Scaling 16x16 to 32x32 from 4 samples,
    // without scaled resolves, must go through the intermediate.
    m.layer.BlitFramebuffer(source, 1, destination, intermediate, BlitRectGLES{0, 0, 16, 16},
                            BlitRectGLES{0, 0, 32, 32}, 0);
    std::vector<Arguments> blits;
    std::vector<Arguments> binds;
    for (const ScriptedGLCall& call : m.driver.GetCalls())
    {
        if (call.name == "glBlitFramebuffer")
            blits.push_back(call.arguments);
        if (call.name == "glBindFramebuffer")
            binds.push_back(call.arguments);
    }
    ASSERT_EQ(blits.size(), 2u);
    // The resolve keeps the source size; only the second blit scales, and it filters linearly.
    EXPECT_EQ(blits[0], (Arguments{0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST}));
    EXPECT_EQ(blits[1], (Arguments{0, 0, 16, 16, 0, 0, 32, 32, GL_COLOR_BUFFER_BIT, GL_LINEAR}));
    // Neither a set nor a restore is expected, because the read buffer was to be kept.
    EXPECT_EQ(m.driver.CountCalls("glReadBuffer"), 0u);
    // Source as draw (to read its samples) and read, intermediate as draw then read, destination
    // as draw, then the bindings from before.
    const std::vector<Arguments> expectedBinds = {
        {GL_DRAW_FRAMEBUFFER, 5}, {GL_READ_FRAMEBUFFER, 5}, {GL_DRAW_FRAMEBUFFER, 7}, {GL_READ_FRAMEBUFFER, 7},
        {GL_DRAW_FRAMEBUFFER, 6}, {GL_READ_FRAMEBUFFER, 0}, {GL_DRAW_FRAMEBUFFER, 0}};
    EXPECT_EQ(binds, expectedBinds);

    // With scaled resolves, or from a single-sampled source, one blit does.
    GetGraphicsCaps().gles.hasMultisampleBlitScaled = true;
    // The flag alone removes the intermediate step, and the scaled-resolve filter takes the place
    // of GL_LINEAR.
    m.driver.ClearCalls();
    m.layer.BlitFramebuffer(source, 1, destination, intermediate, BlitRectGLES{0, 0, 16, 16},
                            BlitRectGLES{0, 0, 32, 32}, 1);
    EXPECT_EQ(m.driver.CountCalls("glBlitFramebuffer"), 1u);
    EXPECT_EQ(m.driver.GetFirstArguments("glBlitFramebuffer")[9], GL_SCALED_RESOLVE_NICEST_EXT);
    // Zero samples must give GL_LINEAR although the scaled-resolve flag is still set.
    m.driver.SetInteger(GL_SAMPLES, 0);
    m.driver.ClearCalls();
    m.layer.BlitFramebuffer(source, 1, destination, intermediate, BlitRectGLES{0, 0, 16, 16},
                            BlitRectGLES{0, 0, 32, 32}, 0);
    EXPECT_EQ(m.driver.GetFirstArguments("glBlitFramebuffer")[9], GL_LINEAR);
}

TEST_F(DrawsGLESTest, TransformFeedbackDrawsBeginWithTheTableMode)
{
    Start(kGLContextLevelES30);
    // The second argument marks the program as tessellated, which makes GetDrawMode return
    // GL_PATCHES for the draw.
    m.layer.UseProgram(3, true);
    m.driver.ClearCalls();
    m.layer.DrawTransformFeedback(3, 12);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The capture begins with the primitive's own mode, lines, while the draw inside it uses
    // patches.
    EXPECT_EQ(calls[0].arguments, (Arguments{GL_LINES}));
    EXPECT_EQ(calls[1].arguments, (Arguments{GL_PATCHES, 0, 12}));
    EXPECT_EQ(calls[2].name, "glEndTransformFeedback");
}

// On Mesa, whose ES contexts have no scaled multisample resolve.
class DrawsGLESMesaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CleanupGraphicsCaps();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running without a context.
        ASSERT_TRUE(m_Mesa.Start(kGLContextLevelES30, 32, 32, error)) << error;
    }
    void TearDown() override { CleanupGraphicsCaps(); }

    // A framebuffer over one new renderbuffer.
    GLObjectHandle MakeFramebuffer(CallLayerGLES& layer, int32_t samples, int32_t width, int32_t height)
    {
        const uint32_t renderbuffer = layer.CreateRenderbuffer(samples, 8, width, height);
        const GLObjectHandle framebuffer = layer.GenFramebuffer();
        // The new framebuffer stays bound for drawing after the return, so the caller must rebind
        // what it needs.
        layer.BindFramebuffer(0, framebuffer);
        layer.GL().glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(layer.GL().glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        return framebuffer;
    }

    MesaCallLayerGLES m_Mesa;
};

TEST_F(DrawsGLESMesaTest, ScaledBlitFromAMultisampledRenderbufferMakesTwoBlits)
{
    ScriptedGLDriver driver;
    // Forwarded calls are recorded and still reach Mesa, so one run can check both the call counts
    // and the resulting pixels.
    driver.SetForwarding(true);
    CallLayerGLES& layer = m_Mesa.layer;
    driver.RecordEntryPoints(layer.MutableGL());
    // Both conditions are needed for the two-blit path; the test would prove nothing without them.
    ASSERT_FALSE(GetGraphicsCaps().gles.hasMultisampleBlitScaled);
    ASSERT_TRUE(GetGraphicsCaps().gles.hasBlitFramebuffer);

    // The intermediate matches the source's 8x8 size with one sample, as the resolve step needs,
    // and the destination is twice as large each way.
    const GLObjectHandle source = MakeFramebuffer(layer, 4, 8, 8);
    const GLObjectHandle intermediate = MakeFramebuffer(layer, 1, 8, 8);
    const GLObjectHandle destination = MakeFramebuffer(layer, 1, 16, 16);
    // Only the source is cleared to red, so red in the destination has to have come through the
    // blits.
    layer.BindFramebuffer(0, source);
    const float red[4] = {1, 0, 0, 1};
    layer.Clear(GL_COLOR_BUFFER_BIT, red, false, 0, 1.0f);
    // The default framebuffer is bound for drawing here, so the binding query after the blit can
    // expect 0.
    layer.BindFramebuffer(0, kGLDefaultObjectHandle);
    // Shows that set-up left no GL error, so one found later belongs to the blit.
    ASSERT_TRUE(layer.CheckErrors("set-up", "", 0));

    driver.ClearCalls();
    layer.BlitFramebuffer(source, 3, destination, intermediate, BlitRectGLES{0, 0, 8, 8}, BlitRectGLES{0, 0, 16, 16},
                          0);
    EXPECT_EQ(driver.CountCalls("glBlitFramebuffer"), 2u);
    EXPECT_TRUE(layer.CheckErrors("scaled blit", "", 0));
    EXPECT_EQ(layer.GetInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0);

    // The destination holds the source's colour.
    layer.BindFramebuffer(1, destination);
    unsigned char pixel[4] = {};
    // The far corner lies outside the first 8x8 pixels, so it is red only if the blit really
    // scaled.
    layer.GL().glReadPixels(15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);

    driver.ClearCalls();
    // Source and intermediate are both 8x8, so the multisampled source resolves in one nearest
    // blit without a helper framebuffer.
    layer.BlitFramebufferSameSize(source, 3, intermediate, 8, 8, 0);
    ASSERT_EQ(driver.CountCalls("glBlitFramebuffer"), 1u);
    EXPECT_EQ(driver.GetFirstArguments("glBlitFramebuffer")[9], GL_NEAREST);
    EXPECT_TRUE(layer.CheckErrors("equal blit", "", 0));
}
} // namespace

} // namespace CallLayerGLESDrawsTests
