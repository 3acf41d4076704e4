/*
 * Checks which GL calls the state cache lets through and which it swallows. Most tests run on a
 * recording driver: they make requests on the layer, then compare the names, arguments and order
 * of the calls that arrived. Device capabilities come from the shared GetGraphicsCaps object, so
 * they are set before the layer is loaded and cleaned up afterwards. A separate test replays the
 * reset against a live Mesa context and reads the result back with GL queries.
 */
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/DeviceStateObjectsGLES.h"
#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaCallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace CallLayerGLESStateCacheTests
{

namespace
{
using Arguments = std::vector<int64_t>;

// The cache on the recording driver, after a reset of context 7 at ES 3.0.
class StateCacheGLESTest : public ::testing::Test
{
  protected:
    static constexpr uint64_t kContext = 7;
    void SetUp() override
    {
        // The capabilities outlive a single test, so they are cleaned before the setup as well as
        // in TearDown.
        CleanupGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureUnits = 4;
        caps.gles.maxAttributes = 4;
        // Method 2 is the copy-write binding, which BufferUpdatesUseTheDevicesBindingPoint expects
        // from BindBuffer.
        caps.gles.bufferUpdateMethod = 2;
        caps.gles.hasMultisampleResolve = true;
        caps.gles.hasUniformBuffers = true;
        caps.gles.maxUniformBufferBindings = 64;
        m.Load(kGLContextLevelES30);
        // The reset makes the cache valid; before it, repeated requests would still reach the
        // driver.
        m.layer.ResetState(kContext, kGLDefaultObjectHandle, kGLDefaultObjectHandle);
        // Drops the calls of the loading and the reset, so call index 0 in a test is the first
        // call that the test itself caused.
        m.driver.ClearCalls();
    }
    void TearDown() override { CleanupGraphicsCaps(); }

    RecordedCallLayerGLES m;
};

// Makes the same ten requests three times and expects just the calls of the first round, in
// request order.
TEST_F(StateCacheGLESTest, RepeatedRequestsMakeNoCalls)
{
    CallLayerGLES& layer = m.layer;
    for (int i = 0; i < 3; ++i)
    {
        layer.Enable(kGLEnableBlend);
        // The reset already left scissoring off, so this request makes no call even in the first
        // round and has no entry in the expected list.
        layer.Disable(kGLEnableScissorTest);
        layer.UseProgram(5, false);
        // The reset ended on unit 0, so the first round also needs a glActiveTexture for unit 2.
        layer.BindTexture(2, 9, GL_TEXTURE_2D);
        layer.BindSampler(2, 4);
        layer.BindIndexBuffer(3);
        layer.BindUniformBuffer(63, 8);
        // Culling is on after the reset, which is why mode 0 shows up as the one glDisable.
        layer.SetCullMode(0);
        layer.SetPatchVertices(3);
        // The first round enables the array, binds buffer 6 and sets the pointer. This bind is the
        // second glBindBuffer in the list; the first belongs to the index buffer.
        layer.SetVertexAttrib(1, 6, 0, 3, 12, 0);
    }
    const std::vector<std::string> expected = {
        "glEnable",     "glUseProgram",          "glActiveTexture", "glBindTexture",     "glBindSampler",
        "glBindBuffer", "glBindBufferBase",      "glDisable",       "glPatchParameteri", "glEnableVertexAttribArray",
        "glBindBuffer", "glVertexAttribPointer",
    };
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    EXPECT_TRUE(layer.IsEnabled(kGLEnableBlend));
    EXPECT_FALSE(layer.IsEnabled(kGLEnableCullFace));

    // The same name on the same unit with another target is no change either.
    m.driver.ClearCalls();
    layer.BindTexture(2, 9, GL_TEXTURE_CUBE_MAP);
    EXPECT_TRUE(m.driver.GetCalls().empty());
}

TEST_F(StateCacheGLESTest, ProgramKeepsItsTessellationFlagWhenRequestedAgain)
{
    m.layer.UseProgram(5, true);
    // Program 5 is already current, so this returns before the flag is written: it stays 1 and no
    // second glUseProgram is made.
    m.layer.UseProgram(5, false);
    EXPECT_EQ(m.layer.GetStateCache().programHasTessellation, 1u);
    EXPECT_EQ(m.driver.CountCalls("glUseProgram"), 1u);
    // Draws of a tessellated program use patches.
    m.layer.DrawArrays(0, 0, 3, 1);
    EXPECT_EQ(m.driver.GetFirstArguments("glDrawArrays"), (Arguments{GL_PATCHES, 0, 3}));
}

// Follows draw and read bindings through binding, a handle from another context, and deletion,
// with call indices running on from one step to the next.
TEST_F(StateCacheGLESTest, FramebufferBindingsCompareHandles)
{
    CallLayerGLES& layer = m.layer;
    // Name 0 over name 0 is no change, whatever the context.
    layer.BindFramebuffer(0, GLObjectHandle{0, 3});
    EXPECT_TRUE(m.driver.GetCalls().empty());

    const GLObjectHandle mine = layer.GenFramebuffer();
    EXPECT_EQ(mine.context, kContext);
    layer.BindFramebuffer(0, mine);
    layer.BindFramebuffer(0, mine);
    // Made under another context: bound as a name no context has.
    const GLObjectHandle foreign{mine.name, 99};
    layer.BindFramebuffer(1, foreign);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // One call generates the name, one binds it for drawing and one binds the foreign handle for
    // reading; the repeated draw bind added none.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].arguments, (Arguments{GL_DRAW_FRAMEBUFFER, mine.name}));
    EXPECT_EQ(calls[2].arguments, (Arguments{GL_READ_FRAMEBUFFER, 0xFFFFFFFF}));

    // Deleting the bound draw framebuffer with itself as fallback leaves {0, -1} bound.
    GLObjectHandle doomed = mine;
    layer.DeleteFramebuffer(doomed, mine);
    EXPECT_EQ(layer.GetFramebufferBinding(0), kGLDefaultObjectHandle);
    // The read binding shares the deleted number but not its context, so the deletion leaves it
    // alone.
    EXPECT_EQ(layer.GetFramebufferBinding(1), foreign);
    EXPECT_EQ(doomed, kGLUnsetHandle);
    // Call 3 moves the draw binding to name 0 and call 4 deletes, which shows that the rebind
    // comes first.
    EXPECT_EQ(m.driver.GetCalls()[3].arguments, (Arguments{GL_DRAW_FRAMEBUFFER, 0}));
    EXPECT_EQ(m.driver.GetCalls()[4].name, "glDeleteFramebuffers");
    // Deleting nothing does nothing.
    m.driver.ClearCalls();
    // The handle was left unset by the first deletion, so this one returns at once; the default
    // handle below is ignored because its name is 0.
    layer.DeleteFramebuffer(doomed, mine);
    GLObjectHandle defaultHandle = kGLDefaultObjectHandle;
    layer.DeleteFramebuffer(defaultHandle, mine);
    EXPECT_TRUE(m.driver.GetCalls().empty());
}

TEST_F(StateCacheGLESTest, VertexArraysOfOtherContextsAreBoundAsNoName)
{
    const GLObjectHandle array = m.layer.GenVertexArray();
    // The fixture's context is 7, so a handle marked 42 is foreign and GL gets 0xFFFFFFFF. The
    // cache stores the handle itself, so the second request matches and is dropped.
    m.layer.BindVertexArray(GLObjectHandle{array.name, 42});
    m.layer.BindVertexArray(GLObjectHandle{array.name, 42});
    EXPECT_EQ(m.driver.CountCalls("glBindVertexArray"), 1u);
    EXPECT_EQ(m.driver.GetFirstArguments("glBindVertexArray"), (Arguments{0xFFFFFFFF}));
}

// Puts buffer 12 on three binding points and checks that all three are released before the name is
// deleted.
TEST_F(StateCacheGLESTest, DeletingABufferUnbindsItEverywhereFirst)
{
    bool indexBufferChanged = false;
    m.layer.SetIndexBufferChangedFlag(&indexBufferChanged);
    m.layer.BindUniformBuffer(63, 12);
    // Setting the pointer binds buffer 12 to GL_ARRAY_BUFFER, which makes that the second of the
    // three places.
    m.layer.SetVertexAttrib(0, 12, 0, 2, 8, 0);
    m.layer.BindIndexBuffer(12);
    EXPECT_TRUE(indexBufferChanged);
    m.driver.ClearCalls();
    // Needs a variable because DeleteBuffer overwrites the name it is given.
    uint32_t name = 12;
    m.layer.DeleteBuffer(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // Three unbinds and the delete. The generic slots go first, array before element array, then
    // the indexed ones.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].arguments, (Arguments{GL_ARRAY_BUFFER, 0}));
    EXPECT_EQ(calls[1].arguments, (Arguments{GL_ELEMENT_ARRAY_BUFFER, 0}));
    EXPECT_EQ(calls[2].name, "glBindBufferBase");
    EXPECT_EQ(calls[2].arguments, (Arguments{GL_UNIFORM_BUFFER, 63, 0}));
    EXPECT_EQ(calls[3].name, "glDeleteBuffers");
    // Names 0 and the deleted name are ignored.
    m.driver.ClearCalls();
    m.layer.DeleteBuffer(name);
    uint32_t zero = 0;
    m.layer.DeleteBuffer(zero);
    EXPECT_TRUE(m.driver.GetCalls().empty());
}

TEST_F(StateCacheGLESTest, BufferUpdatesUseTheDevicesBindingPoint)
{
    // Asks for kind 1, but without the workaround the device's method 2 decides, so the copy-write
    // target comes back.
    EXPECT_EQ(m.layer.BindBuffer(4, 1), static_cast<GLenum>(GL_COPY_WRITE_BUFFER));
    GetGraphicsCaps().gles.maliBufferWorkaround = true;
    EXPECT_EQ(m.layer.BindBuffer(4, 1), static_cast<GLenum>(GL_ARRAY_BUFFER));
    EXPECT_EQ(m.layer.BindBuffer(4, 1), static_cast<GLenum>(GL_ARRAY_BUFFER));
    // The first two requests land in different slots and each needs a bind; the third finds buffer
    // 4 already in the array slot.
    EXPECT_EQ(m.driver.CountCalls("glBindBuffer"), 2u);
}

// Covers the constant path of SetVertexAttrib first, then the two pointer calls, and last the
// enable bits.
TEST_F(StateCacheGLESTest, AttributeWithoutStrideReadsAConstant)
{
    struct Case
    {
        int32_t format;
        uintptr_t offset;
        float expected[4];
    };
    // One case for each row of the constant table, the last using an offset that is not listed and
    // so falls back to zeros.
    const Case cases[] = {
        {0, 0, {0, 0, -1, 0}}, {0, 12, {1, 0, 0, -1}}, {2, 0, {0, 0, 1, 0}},
        {2, 4, {1, 0, 0, 1}},  {2, 8, {1, 1, 1, 1}},   {2, 16, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        m.driver.ClearCalls();
        // Format or offset differs from the previous case, so the cached record does not match and
        // the constant is sent again.
        m.layer.SetVertexAttrib(2, 0, c.format, 4, 0, c.offset);
        const Arguments arguments = m.driver.GetFirstArguments("glVertexAttrib4fv");
        ASSERT_EQ(arguments.size(), 6u);
        // The four floats start at argument 2 of the recorded call.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(arguments[2 + i], ScriptedGLDriver::FloatArgument(c.expected[i])) << c.format << " " << c.offset;
        // A stride of 0 must leave the array off, otherwise GL would read the array instead of the
        // constant.
        EXPECT_EQ(m.driver.CountCalls("glEnableVertexAttribArray"), 0u);
    }
    EXPECT_EQ(m.layer.GetStateCache().enabledAttributes, 0u);

    // Integer formats take the integer pointer; normalized ones ask GL to normalize.
    m.driver.ClearCalls();
    m.layer.SetVertexAttrib(3, 5, 11, 1, 4, 16);
    // Attribute 4 lies past the fixture's maxAttributes of 4, but that limit bounds only the loop
    // of the reset; SetVertexAttrib checks against the size of the cache.
    m.layer.SetVertexAttrib(4, 5, 2, 4, 4, 20);
    EXPECT_EQ(m.driver.GetFirstArguments("glVertexAttribIPointer"), (Arguments{3, 1, GL_UNSIGNED_INT, 4, 16}));
    EXPECT_EQ(m.driver.GetFirstArguments("glVertexAttribPointer"), (Arguments{4, 4, GL_UNSIGNED_BYTE, 1, 4, 20}));
    m.layer.DisableVertexAttrib(3);
    // The enable bit is already clear, so the second request makes no call.
    m.layer.DisableVertexAttrib(3);
    EXPECT_EQ(m.driver.CountCalls("glDisableVertexAttribArray"), 1u);
    // Attribute 3 has lost its bit and attribute 4 keeps its own, which leaves 0x10.
    EXPECT_EQ(m.layer.GetStateCache().enabledAttributes, 1u << 4);
}

// Texture 5 sits on units 0 and 3 while unit 1 is active. Deleting it visits unit 0, then unit 3,
// returns to unit 1, and deletes last.
TEST_F(StateCacheGLESTest, UnbindingATextureEverywhereRestoresTheActiveUnit)
{
    m.layer.BindTexture(0, 5, GL_TEXTURE_2D);
    m.layer.BindTexture(3, 5, GL_TEXTURE_CUBE_MAP);
    m.layer.BindTexture(1, 6, GL_TEXTURE_2D);
    m.driver.ClearCalls();
    uint32_t name = 5;
    m.layer.DeleteTexture(name);
    const std::vector<std::string> expected = {"glActiveTexture", "glBindTexture",   "glActiveTexture",
                                               "glBindTexture",   "glActiveTexture", "glDeleteTextures"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    // Call 3 is the unbind on unit 3, which has to use the cube map target recorded there, not the
    // 2D target of unit 0.
    EXPECT_EQ(m.driver.GetCalls()[3].arguments, (Arguments{GL_TEXTURE_CUBE_MAP, 0}));
    EXPECT_EQ(m.driver.GetCalls()[4].arguments, (Arguments{GL_TEXTURE1}));
    EXPECT_EQ(name, 0xFFFFFFFFu);
}

TEST_F(StateCacheGLESTest, StencilStateAppliesOnChangeAndAfterAReset)
{
    DeviceStencilStateGLES state{};
    // The asserts below tie the second and third values to the masks: 0x0F arrives as the read
    // mask and 0xF0 as the write mask.
    CreateDeviceStencilStateGLES(GfxStencilState{1, 0x0F, 0xF0, 0, 3, 2, 1, 6, 8, 0, 0, 0}, state);
    m.layer.SetStencilState(&state, 4);
    m.layer.SetStencilState(&state, 4);
    const std::vector<std::string> expected = {
        "glEnable",     "glStencilFuncSeparate", "glStencilOpSeparate", "glStencilFuncSeparate", "glStencilOpSeparate",
        "glStencilMask"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    EXPECT_EQ(m.driver.GetCalls()[1].arguments, (Arguments{GL_FRONT, GL_EQUAL, 4, 0x0F}));
    EXPECT_EQ(m.driver.GetCalls()[2].arguments, (Arguments{GL_FRONT, GL_ZERO, GL_INCR_WRAP, GL_REPLACE}));
    EXPECT_EQ(m.driver.GetCalls()[5].arguments, (Arguments{0xF0}));
    // The same object with another reference counts as a change, so the functions, operations and
    // write mask are sent a second time.
    m.layer.SetStencilState(&state, 5);
    EXPECT_EQ(m.driver.CountCalls("glStencilMask"), 2u);

    // The reset puts GL's stencil state back, so the same request applies again.
    m.layer.ResetState(kContext, kGLDefaultObjectHandle, kGLDefaultObjectHandle);
    m.driver.ClearCalls();
    m.layer.SetStencilState(&state, 5);
    EXPECT_EQ(m.driver.CountCalls("glStencilMask"), 1u);
}

TEST_F(StateCacheGLESTest, ClipDistancesChangeOnlyTheBitsThatDiffer)
{
    // SetClipDistances reads the capability on each request, so turning it on after the reset is
    // enough.
    GetGraphicsCaps().gles.hasClipCullDistance = true;
    m.layer.SetClipDistances(0b101);
    m.layer.SetClipDistances(0b101);
    // 101 XOR 110 is 011, so distance 0 goes off, distance 1 comes on, and distance 2, set in
    // both, causes no call.
    m.layer.SetClipDistances(0b110);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    // Two enables for the first mask, nothing for its repeat, and two calls for the change, lowest
    // bit first.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].arguments, (Arguments{GL_CLIP_DISTANCE0}));
    EXPECT_EQ(calls[1].arguments, (Arguments{GL_CLIP_DISTANCE0 + 2}));
    EXPECT_EQ(calls[2].name, "glDisable");
    EXPECT_EQ(calls[2].arguments, (Arguments{GL_CLIP_DISTANCE0}));
    EXPECT_EQ(calls[3].arguments, (Arguments{GL_CLIP_DISTANCE0 + 1}));
}

TEST_F(StateCacheGLESTest, WireframeAndCullModes)
{
    // ES has no polygon modes; the reset left culling on.
    m.layer.SetWireframe(true);
    // Culling is already enabled, so changing the face from back to front takes glCullFace alone.
    m.layer.SetCullMode(1);
    // A mode outside 0 to 2 makes no GL call, which is why the list below has one entry.
    m.layer.SetCullMode(7);
    const std::vector<std::string> expected = {"glCullFace"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    m.layer.SetCullMode(0);
    EXPECT_EQ(m.driver.GetCalls().back().arguments, (Arguments{GL_CULL_FACE}));
    EXPECT_EQ(m.driver.GetFirstArguments("glCullFace"), (Arguments{GL_FRONT}));

    // The level is looked up on each request, so raising it here opens the wireframe path without
    // another reset.
    GetGraphicsCaps().gles.level = kGLContextLevelGL45;
    m.driver.ClearCalls();
    m.layer.SetWireframe(true);
    m.layer.SetWireframe(true);
    EXPECT_EQ(m.driver.GetFirstArguments("glPolygonMode"), (Arguments{GL_FRONT_AND_BACK, GL_LINE}));
    EXPECT_EQ(m.driver.GetFirstArguments("glEnable"), (Arguments{GL_POLYGON_OFFSET_LINE}));
    EXPECT_EQ(m.driver.CountCalls("glPolygonMode"), 1u);
}

TEST_F(StateCacheGLESTest, DebugLabelsNeedTheExtension)
{
    m.layer.SetObjectLabel(7, 3, "albedo");
    EXPECT_TRUE(m.driver.GetCalls().empty());
    GetGraphicsCaps().gles.hasDebugLabel = true;
    // The enum tables are built from the capabilities, so they are rebuilt after the flag has
    // changed.
    m.layer.MutableEnumTables().Build(GetGraphicsCaps(), kGLContextLevelES30);
    m.layer.SetObjectLabel(7, 3, "albedo");
    char label[16] = {};
    GLsizei length = 0;
    m.layer.GetObjectLabel(0, 4, sizeof(label), &length, label);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "glLabelObject");
    EXPECT_EQ(calls[0].arguments[0], GL_TEXTURE);
    // A length of 0 tells the label extension that the string ends at its null character.
    EXPECT_EQ(calls[0].arguments[2], 0);
    EXPECT_EQ(calls[1].name, "glGetObjectLabelEXT");
    EXPECT_EQ(calls[1].arguments[0], GL_BUFFER_OBJECT_EXT);
}

// Compares the full call sequence of a reset on an ES 3.1 device that has the optional buffers,
// samplers and vertex arrays. A step that is added, moved or removed in ResetState changes this
// list and the indices checked after it.
TEST(StateCacheGLESReset, RunsItsStepsInOrder)
{
    CleanupGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Small limits keep the loops short: two units give two sampler binds and two texture binds,
    // and each indexed buffer limit of 1 gives a single bind.
    caps.maxTextureUnits = 2;
    // The compute bit, which opens the storage, atomic counter and dispatch-indirect steps.
    caps.shaderCapabilityBits = 0x4000;
    caps.gles.maxAttributes = 2;
    caps.gles.hasSamplerObjects = true;
    caps.gles.hasDrawIndirect = true;
    caps.gles.hasCopyBuffer = true;
    caps.gles.hasUniformBuffers = true;
    caps.gles.maxUniformBufferBindings = 1;
    caps.gles.maxStorageBufferBindings = 1;
    caps.gles.maxAtomicCounterBufferBindings = 1;
    caps.gles.hasIndirectBuffers = true;
    caps.gles.hasMultisampleResolve = true;
    RecordedCallLayerGLES m;
    m.Load(kGLContextLevelES31);
    // Both handles carry context 5, the one being reset, so their names 3 and 4 reach GL unchanged
    // instead of being replaced as foreign.
    const GLObjectHandle backBuffer{3, 5};
    const GLObjectHandle vertexArray{4, 5};
    // Loading may already have made calls, and the indices below count from the start of the
    // reset.
    m.driver.ClearCalls();
    m.layer.ResetState(5, backBuffer, vertexArray);
    const std::vector<std::string> expected = {
        // 2, 3: enables.
        "glDisable", "glDisable", "glDisable", "glDisable", "glDisable", "glDisable", "glEnable",
        // 4: depth, colour and blend.
        "glDepthMask", "glEnable", "glDepthFunc", "glColorMask", "glBlendFuncSeparate", "glBlendEquationSeparate",
        // 5: stencil.
        "glStencilFuncSeparate", "glStencilOpSeparate", "glStencilFuncSeparate", "glStencilOpSeparate", "glStencilMask",
        // 6: culling and winding.
        "glCullFace", "glEnable", "glFrontFace",
        // 7: samplers.
        "glBindSampler", "glBindSampler",
        // 9: buffers.
        "glBindBuffer", "glBindBuffer", "glBindBuffer", "glBindBuffer", "glBindBuffer",
        // 10, 12: indexed buffers and the dispatch buffer.
        "glBindBufferBase", "glBindBufferBase", "glBindBufferBase", "glBindBuffer",
        // 13, 14: program and textures, last unit first.
        "glUseProgram", "glActiveTexture", "glBindTexture", "glActiveTexture", "glBindTexture",
        // 15: pixel store.
        "glPixelStorei", "glPixelStorei", "glPixelStorei",
        // 16, 17: framebuffers and the vertex array.
        "glBindFramebuffer", "glBindFramebuffer", "glBindVertexArray",
        // 18: attributes.
        "glDisableVertexAttribArray", "glDisableVertexAttribArray"};
    EXPECT_EQ(m.driver.GetCallNames(), expected);
    const std::vector<ScriptedGLCall>& calls = m.driver.GetCalls();
    EXPECT_EQ(calls[0].arguments, (Arguments{GL_DEPTH_TEST}));
    EXPECT_EQ(calls[6].arguments, (Arguments{GL_DITHER}));
    EXPECT_EQ(calls[20].arguments, (Arguments{GL_CW}));
    // The first unit switch goes to unit 1, the higher of the two, and the loop then comes down to
    // unit 0.
    EXPECT_EQ(calls[33].arguments, (Arguments{GL_TEXTURE1}));
    EXPECT_EQ(calls[37].arguments, (Arguments{GL_UNPACK_ROW_LENGTH, 0}));
    EXPECT_EQ(calls[40].arguments, (Arguments{GL_DRAW_FRAMEBUFFER, 3}));
    // The back buffer framebuffer goes to the draw binding only; the read binding gets the
    // default, name 0.
    EXPECT_EQ(calls[41].arguments, (Arguments{GL_READ_FRAMEBUFFER, 0}));
    EXPECT_EQ(calls[42].arguments, (Arguments{4}));
    EXPECT_TRUE(m.layer.IsCacheValid());
    EXPECT_EQ(m.layer.GetCurrentContext(), 5u);
    EXPECT_EQ(m.layer.GetStateCache().activeTextureUnit, 0);
    EXPECT_EQ(m.layer.GetFramebufferBinding(1), kGLDefaultObjectHandle);
    CleanupGraphicsCaps();
}

// The reset read back from Mesa's own state.
TEST(StateCacheGLESMesa, ResetStateLeavesTheDefaultsInGL)
{
    CleanupGraphicsCaps();
    MesaCallLayerGLES mesa;
    std::string error;
    ASSERT_TRUE(mesa.Start(kGLContextLevelES31, 8, 8, error)) << error;
    CallLayerGLES& layer = mesa.layer;
    // Calls made through these entry points bypass the cache, so it knows nothing of the changes
    // below. The reset can undo them only by sending its state without trusting the records.
    const GLEntryPointsGLES& gl = layer.GL();

    // Disturb what the reset sets.
    GLuint buffer = 0;
    gl.glGenBuffers(1, &buffer);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    // Unit 3 is not the unit the reset ends on, so its texture is checked separately near the end.
    gl.glActiveTexture(GL_TEXTURE3);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, 2, buffer);
    gl.glEnable(GL_BLEND);
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glDisable(GL_DITHER);
    gl.glDepthMask(GL_TRUE);
    gl.glDepthFunc(GL_GREATER);
    gl.glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    gl.glStencilFuncSeparate(GL_BACK, GL_LESS, 3, 0x0F);
    gl.glStencilMask(0x03);
    gl.glFrontFace(GL_CCW);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glEnableVertexAttribArray(1);

    layer.ResetState(mesa.context->GetNativeId(), kGLDefaultObjectHandle, layer.GenVertexArray());
    // A GL error raised by the reset stops the test here, before it could be mistaken for an error
    // of the queries below.
    ASSERT_TRUE(layer.CheckErrors("ResetState", "", 0));

    struct Enabled
    {
        GLenum capability;
        GLboolean expected;
    };
    // Depth testing and dithering are expected on, and so is culling; the other five capabilities
    // must be off, including the blend and scissor enables set above.
    for (const Enabled& e :
         {Enabled{GL_DEPTH_TEST, GL_TRUE}, Enabled{GL_BLEND, GL_FALSE}, Enabled{GL_SCISSOR_TEST, GL_FALSE},
          Enabled{GL_STENCIL_TEST, GL_FALSE}, Enabled{GL_DITHER, GL_TRUE}, Enabled{GL_CULL_FACE, GL_TRUE},
          Enabled{GL_SAMPLE_ALPHA_TO_COVERAGE, GL_FALSE}, Enabled{GL_POLYGON_OFFSET_FILL, GL_FALSE}})
        EXPECT_EQ(gl.glIsEnabled(e.capability), e.expected) << std::hex << e.capability;
    struct Integer
    {
        GLenum pname;
        GLint expected;
    };
    // The texture and sampler bindings in this table are those of the active unit, which the reset
    // leaves at unit 0.
    for (const Integer& i : {Integer{GL_DEPTH_FUNC, GL_ALWAYS},
                             Integer{GL_CULL_FACE_MODE, GL_BACK},
                             Integer{GL_FRONT_FACE, GL_CW},
                             Integer{GL_BLEND_SRC_RGB, GL_ONE},
                             Integer{GL_BLEND_DST_RGB, GL_ZERO},
                             Integer{GL_BLEND_DST_ALPHA, GL_ZERO},
                             Integer{GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD},
                             Integer{GL_STENCIL_BACK_FUNC, GL_ALWAYS},
                             Integer{GL_STENCIL_BACK_REF, 0},
                             Integer{GL_STENCIL_BACK_VALUE_MASK, 0xFF},
                             Integer{GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_KEEP},
                             Integer{GL_STENCIL_WRITEMASK, 0xFF},
                             Integer{GL_CURRENT_PROGRAM, 0},
                             Integer{GL_ACTIVE_TEXTURE, GL_TEXTURE0},
                             Integer{GL_TEXTURE_BINDING_2D, 0},
                             Integer{GL_ARRAY_BUFFER_BINDING, 0},
                             Integer{GL_ELEMENT_ARRAY_BUFFER_BINDING, 0},
                             Integer{GL_COPY_WRITE_BUFFER_BINDING, 0},
                             Integer{GL_DRAW_INDIRECT_BUFFER_BINDING, 0},
                             Integer{GL_DISPATCH_INDIRECT_BUFFER_BINDING, 0},
                             Integer{GL_UNPACK_ALIGNMENT, 1},
                             Integer{GL_PACK_ALIGNMENT, 1},
                             Integer{GL_UNPACK_ROW_LENGTH, 0},
                             Integer{GL_DRAW_FRAMEBUFFER_BINDING, 0},
                             Integer{GL_READ_FRAMEBUFFER_BINDING, 0},
                             Integer{GL_SAMPLER_BINDING, 0}})
        EXPECT_EQ(layer.GetInteger(i.pname), i.expected) << std::hex << i.pname;
    EXPECT_EQ(layer.GetInteger(GL_DEPTH_WRITEMASK), 0);
    GLint colorMask[4] = {};
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, colorMask);
    // The AND is 1 only if the four channels are writable again, including the two that were
    // masked off above.
    EXPECT_EQ(colorMask[0] & colorMask[1] & colorMask[2] & colorMask[3], 1);
    // Starts at a value other than the expected 0, so a query that writes nothing fails the check;
    // attributeEnabled below starts at 1 for the same reason.
    GLint uniformBinding = -1;
    gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &uniformBinding);
    EXPECT_EQ(uniformBinding, 0);
    gl.glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(layer.GetInteger(GL_TEXTURE_BINDING_2D), 0);
    // Returns to the unit the cache believes is active, since the switch to unit 3 went around it.
    gl.glActiveTexture(GL_TEXTURE0);
    GLint attributeEnabled = 1;
    gl.glGetVertexAttribiv(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attributeEnabled);
    EXPECT_EQ(attributeEnabled, 0);
    // The vertex array passed to the reset was a generated one, so a binding of 0 would mean that
    // it was not bound.
    EXPECT_NE(layer.GetInteger(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_TRUE(layer.CheckErrors("glGet", "", 0));
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteBuffers(1, &buffer);
    CleanupGraphicsCaps();
}
} // namespace

} // namespace CallLayerGLESStateCacheTests
