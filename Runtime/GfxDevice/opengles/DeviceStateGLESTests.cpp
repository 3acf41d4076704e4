// State objects and texture units: the GL calls each set-state request makes, counted on a
// recorded call layer or on Mesa through the device.
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/RecordedCallLayerGLES.h"

#include <gtest/gtest.h>

namespace DeviceStateGLESTests
{

namespace
{
using Arguments = std::vector<int64_t>;

// Runs the free functions straight on a recorded call layer, without a device. The graphics
// capabilities are global, so they are cleaned before and after each use to keep one test's
// compute bit from leaking into the next.
class TextureUnitsGLESTest : public ::testing::Test
{
  protected:
    // May be called again within a test to switch compute on or off. The state object stays the
    // same, so whatever a reset keeps, such as the sampler objects, carries over into the second
    // run.
    void Start(bool compute)
    {
        // The compute bit is only ever added below, so a second Start without compute depends on
        // this to drop it.
        CleanupGraphicsCaps();
        GetGraphicsCaps().maxTextureUnits = 8;
        if (compute)
            GetGraphicsCaps().shaderCapabilityBits |= GraphicsCaps::kShaderCapabilityCompute;
        m.Load(kGLContextLevelES31);
        m.layer.SetCurrentContext(1);
        ResetDeviceStateGLES(nullptr, state, m.layer);
        // The reset makes GL calls of its own; clearing them leaves only the test's calls to be
        // counted.
        m.driver.ClearCalls();
    }
    void TearDown() override { CleanupGraphicsCaps(); }

    RecordedCallLayerGLES m;
    DeviceStateGLES state;
};

TEST_F(TextureUnitsGLESTest, TheSameTextureTwiceOnAUnitBindsOnce)
{
    Start(false);
    // This key is not below 512, so the texture's own parameters apply and no sampler object takes
    // part.
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 3, 0xFFFFFFFFu);
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 3, 0xFFFFFFFFu);
    EXPECT_EQ(m.driver.CountCalls("glBindTexture"), 1u);
    // Unit 3 is the only one used, so 4 is one past that unit, not the number of units used (1)
    // nor a bit mask (8).
    EXPECT_EQ(state.unitsTouched, 4u);
}

TEST_F(TextureUnitsGLESTest, SamplerKeysBindSamplerObjectsOnlyWithCompute)
{
    Start(true);
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 1, 5);
    EXPECT_EQ(m.driver.CountCalls("glGenSamplers"), 1u);
    // Zero would mean that no sampler object has been made for the key.
    EXPECT_NE(state.samplers[5], 0u);
    // The same key on another unit reuses the sampler object.
    SetTextureGLES(state, m.layer, 41, GL_TEXTURE_2D, 2, 5);
    EXPECT_EQ(m.driver.CountCalls("glGenSamplers"), 1u);
    m.driver.ClearCalls();
    // No sampler key: the unit's sampler object is unbound.
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 1, 0xFFFFFFFFu);
    // The arguments are the unit and the sampler name: unit 1 still held the sampler of key 5, and
    // name 0 unbinds it.
    EXPECT_EQ(m.driver.GetFirstArguments("glBindSampler"), (Arguments{1, 0}));

    // The sampler made for key 5 survives this reset, so a missing glGenSamplers alone would prove
    // little. Adding the glBindSampler count shows that the key is ignored without compute.
    Start(false);
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 1, 5);
    EXPECT_EQ(m.driver.CountCalls("glGenSamplers") + m.driver.CountCalls("glBindSampler"), 0u);
    // The ignored key is not cached either: the unit keeps -1 although 5 was passed.
    EXPECT_EQ(state.units[1].samplerKey, -1);
}

TEST_F(TextureUnitsGLESTest, AResetForgetsEveryUnitButKeepsTheSamplers)
{
    Start(true);
    SetTextureGLES(state, m.layer, 40, GL_TEXTURE_2D, 0, 5);
    // Taken before the reset, so the comparison below catches a sampler that was dropped and made
    // anew under another name.
    const uint32_t sampler = state.samplers[5];
    ResetDeviceStateGLES(nullptr, state, m.layer);
    EXPECT_EQ(state.units[0].name, -1);
    EXPECT_EQ(state.unitsTouched, 0u);
    EXPECT_EQ(state.samplers[5], sampler);
    // Compares addresses: the reset makes the existing default object current again, not an equal
    // copy.
    EXPECT_EQ(state.depth, state.defaultDepth);
    ASSERT_NE(state.raster, nullptr);
    EXPECT_EQ(state.raster->sourceState.cullMode, 2);
}

// Runs a whole device on Mesa while recording its GL calls, for behaviour that lies in the
// device's own setters. A failed start is fatal in SetUp, so the test body, which dereferences the
// device, does not run.
class StateObjectsGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Mesa.Start());
        m_Mesa.Record();
    }
    GfxDeviceGLES& Device() { return *m_Mesa.device; }
    ScriptedGLDriver& Driver() { return *m_Mesa.driver; }
    MesaGfxDeviceGLES m_Mesa;
};

// The device's own view, projection and view-projection keep the mono stereo block current.
TEST_F(StateObjectsGLESTest, TransformOperationsKeepTheMonoStereoBlockCurrent)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f projection = Matrix4x4f::identity;
    projection[0] = 2.0f;
    Device().SetProjectionMatrix(projection);
    Device().SetViewMatrix(view);
    // Held by reference, so the last check sees the update made after the first four.
    const StereoConstantBlock& block = Device().GetStereoState().blocks[0];
    const BuiltinParamValues& builtins = Device().GetBuiltinParamValues();
    EXPECT_EQ(block.view[0], view);
    EXPECT_EQ(block.invView[0], builtins.matrices[kShaderMatInvView]);
    EXPECT_EQ(block.projection[0], Device().GetDeviceProjectionMatrix());
    EXPECT_EQ(block.viewProjection[0], builtins.matrices[kShaderMatViewProj]);
    // Writes the view matrix behind SetViewMatrix's back, so only the explicit update can refresh
    // the product. With an identity view, view-projection must equal the device projection alone.
    Device().GetBuiltinParamValuesForWrite().matrices[kShaderMatView] = Matrix4x4f::identity;
    Device().UpdateViewProjectionMatrix();
    EXPECT_EQ(block.viewProjection[0], Device().GetDeviceProjectionMatrix());
}

TEST_F(StateObjectsGLESTest, TheSameBlendObjectTwiceMakesNoGLCall)
{
    GfxBlendState descriptor = GetDefaultBlendDescriptorGLES();
    // Factors unlike the default ones, so the first set has something to send to GL.
    descriptor.targets[0].srcBlend = 5;
    descriptor.targets[0].dstBlend = 10;
    DeviceBlendState* blend = Device().CreateBlendState(descriptor);
    // Descriptors with equal bytes give the same object, which lets the setter detect a repeat by
    // address.
    EXPECT_EQ(Device().CreateBlendState(descriptor), blend);
    Device().SetBlendState(blend);
    EXPECT_GT(Driver().CountCalls("glBlendFuncSeparate"), 0u);
    Driver().ClearCalls();
    Device().SetBlendState(blend);
    EXPECT_TRUE(Driver().GetCalls().empty());
}

TEST_F(StateObjectsGLESTest, ATargetZeroMaskOfZeroOrAPlaceholderTargetWritesNoColour)
{
    GfxBlendState descriptor = GetDefaultBlendDescriptorGLES();
    // Target 1 keeps a full mask to show that target 0 alone decides: its zero mask selects the
    // shared object without colour writes.
    descriptor.targets[0].writeMask = 0;
    descriptor.targets[1].writeMask = 15;
    Device().SetBlendState(Device().CreateBlendState(descriptor));
    EXPECT_EQ(Device().GetDeviceState().blend, Device().GetDeviceState().noColorWrites);

    // The back buffer's colour surface is a placeholder: every mask goes.
    Device().BeginFrame();
    Device().SetBlendState(Device().CreateBlendState(GetDefaultBlendDescriptorGLES()));
    // The masks are read from the object the device made current, not from the descriptor handed
    // in.
    const DeviceBlendStateGLES* applied = Device().GetDeviceState().blend;
    for (const GfxBlendTarget& target : applied->sourceState.targets)
        EXPECT_EQ(target.writeMask, 0);
}

TEST_F(StateObjectsGLESTest, GlobalDepthBiasAddsToTheStateBiasByItsIntegerPart)
{
    GfxRasterState descriptor = GetDefaultRasterDescriptorGLES();
    descriptor.depthBias = 2;
    // Only the integer part counts: 2 + 1 = 3, where adding the full 1.5 would give 3.5.
    Device().SetGlobalDepthBias(1.5f, 0.0f);
    Driver().ClearCalls();
    Device().SetRasterState(Device().CreateRasterState(descriptor));
    const Arguments offset = Driver().GetFirstArguments("glPolygonOffset");
    // Stops the test before offset[1], the units argument, is read from an empty list when no call
    // was recorded.
    ASSERT_EQ(offset.size(), 2u);
    EXPECT_EQ(offset[1], ScriptedGLDriver::FloatArgument(3.0f));
    Device().SetGlobalDepthBias(0.0f, 0.0f);
}

TEST_F(StateObjectsGLESTest, ForcedCullModeReappliesOnlyWhenItChanges)
{
    Device().SetRasterState(Device().CreateRasterState(GetDefaultRasterDescriptorGLES()));
    Driver().ClearCalls();
    // No mode is forced yet and -1 forces none, so nothing changes and nothing is reapplied.
    Device().SetForceCullMode(-1);
    EXPECT_TRUE(Driver().GetCalls().empty());
    Device().SetForceCullMode(0);
    // The forced 0 replaces the default cull mode 2 in the object made current, and GL gets a
    // disable instead of a cull face.
    EXPECT_EQ(Device().GetDeviceState().raster->sourceState.cullMode, 0);
    EXPECT_EQ(Driver().GetFirstArguments("glDisable"), (Arguments{GL_CULL_FACE}));
}

TEST_F(StateObjectsGLESTest, ASideBySideStereoViewportStaysTheEyesOwnUntilStereoEnds)
{
    Device().GetFramebuffer().ApplyPendingTargets();
    // Eye 0 gets the left half, 8 of the 16 pixels in width.
    Device().SetStereoViewport(0, RectInt(0, 0, 8, 16));
    Device().SetSinglePassStereo(1);
    Driver().ClearCalls();
    Device().SetViewport(RectInt(0, 0, 16, 16));
    EXPECT_EQ(Driver().CountCalls("glViewport"), 0u) << "the left eye's viewport stays";
    // The request is still remembered and reported, which is how it can reach GL once stereo ends.
    EXPECT_EQ(Device().GetViewport(), RectInt(0, 0, 16, 16));
    Device().SetSinglePassStereo(0);
    EXPECT_EQ(Driver().GetFirstArguments("glViewport"), (Arguments{0, 0, 16, 16}));
    Driver().ClearCalls();
    Device().SetViewport(RectInt(0, 0, 4, 4));
    EXPECT_EQ(Driver().GetFirstArguments("glViewport"), (Arguments{0, 0, 4, 4})) << "without stereo it goes at once";
}

TEST_F(StateObjectsGLESTest, SRGBWriteIsNeverReportedAndAdvancedEquationsNeedTheirCapability)
{
    Device().SetSRGBWrite(true);
    EXPECT_FALSE(Device().GetSRGBWrite());

    GetGraphicsCaps().hasAdvancedBlend = false;
    GfxBlendState descriptor = GetDefaultBlendDescriptorGLES();
    // 21 is the first operation that the blend object marks as advanced.
    descriptor.targets[0].blendOp = 21;
    descriptor.targets[0].blendOpAlpha = 21;
    Driver().ClearCalls();
    Device().SetBlendState(Device().CreateBlendState(descriptor));
    EXPECT_EQ(Driver().CountCalls("glBlendEquation") + Driver().CountCalls("glBlendEquationSeparate"), 0u);
    // Only the equation is withheld; the factors still go out.
    EXPECT_EQ(Driver().CountCalls("glBlendFuncSeparate"), 1u);
}

TEST_F(StateObjectsGLESTest, DeletingATextureForgetsExactlyTheUnitsThatHeldIt)
{
    // Unit 5 is used below, so at least 8 units must be allowed whatever the driver reports.
    GetGraphicsCaps().maxTextureUnits = std::max(GetGraphicsCaps().maxTextureUnits, 8);
    RenderSurfaceHandle surface = Device().CreateRenderColorSurface(TextureID(700), 4, 4, 1, 1, 2, 8, 0);
    const GLTextureRecord* record = FindGLTextureRecord(TextureID(700));
    ASSERT_NE(record, nullptr);
    DeviceStateGLES& state = Device().GetDeviceState();
    SetTextureGLES(state, Device().GetCallLayer(), record->name, GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
    SetTextureGLES(state, Device().GetCallLayer(), record->name, GL_TEXTURE_2D, 5, 0xFFFFFFFFu);
    // A different texture between the two matches: the search must neither stop at the first hit
    // nor clear every unit.
    SetTextureGLES(state, Device().GetCallLayer(), 99, GL_TEXTURE_2D, 2, 0xFFFFFFFFu);
    // GL may hand a deleted name out again, and a unit still caching it would then skip a bind
    // that is needed.
    Device().DestroyRenderSurface(surface);
    EXPECT_EQ(state.units[0].name, -1);
    EXPECT_EQ(state.units[5].name, -1);
    EXPECT_EQ(state.units[2].name, 99);
}
} // namespace

} // namespace DeviceStateGLESTests
