/*
 * Drives the transform code of the device base through a RecordingGfxDevice and compares the
 * resulting matrices, flags and recorded calls with values worked out by hand. Clip-depth and
 * reverse-Z behaviour is chosen by writing to the graphics caps before the call under test, since
 * the projection code reads them at that moment. Order matters in several tests: setting the view
 * resets the world and builds the view-projection from the projection already stored. Comparisons
 * are exact, which works because the inputs are small numbers whose products and halves a float
 * holds without rounding.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

namespace
{
// Gives all sixteen elements different values, so a swapped, skipped or wrongly negated element
// shows up in a comparison. Sequential(1) has 1, 2, 3, 4 as its first column.
Matrix4x4f Sequential(float start)
{
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m[i] = start + static_cast<float>(i);
    return m;
}

class GfxDeviceTransformTest : public testing::Test
{
  protected:
    // The caps are reached through a global function and outlive the fixture, so they are cleaned
    // up after each test to keep one test's flags from the next.
    void TearDown() override { CleanupGraphicsCaps(); }
    RecordingGfxDevice device;
};

TEST_F(GfxDeviceTransformTest, InvertingTheProjectionTwiceNegatesItsSecondRowOnce)
{
    // With this depth range and no reverse Z the conversion leaves the projection as it is, so the
    // differences seen below come from the invert calls alone.
    GetGraphicsCaps().clipDepthMinusOneToOne = true;
    const Matrix4x4f projection = Sequential(1.0f);
    device.SetProjectionMatrix(projection);
    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    const Matrix4x4f& adjusted = device.GetDeviceProjectionMatrix();
    // Elements 5 and 13 hold 6 and 14 and must read -6 and -14; a second toggle would have made
    // them positive again.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(adjusted[i], (i == 5 || i == 13) ? -projection[i] : projection[i]) << i;
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x, -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(device.GetDeviceProjectionMatrix(), projection);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x, 1.0f);
}

TEST_F(GfxDeviceTransformTest, WithTheInvertFlagTheDeviceProjectionHasRowOneNegated)
{
    GetGraphicsCaps().clipDepthMinusOneToOne = false;
    // The flag is set before the projection here, so the flip is made by the conversion inside
    // SetProjectionMatrix.
    device.SetInvertProjectionMatrix(true);
    const Matrix4x4f projection = Sequential(2.0f);
    device.SetProjectionMatrix(projection);
    const Matrix4x4f& adjusted = device.GetDeviceProjectionMatrix();
    for (int column = 0; column < 4; ++column)
    {
        EXPECT_EQ(adjusted[column * 4 + 0], projection[column * 4 + 0]);
        EXPECT_EQ(adjusted[column * 4 + 1], -projection[column * 4 + 1]);
        // In column 0 the input 2, 3, 4, 5 becomes 2, -3 and 0.5 * 4 + 0.5 * 5 = 4.5.
        EXPECT_EQ(adjusted[column * 4 + 2], 0.5f * projection[column * 4 + 2] + 0.5f * projection[column * 4 + 3]);
    }
    EXPECT_EQ(device.GetProjectionMatrix(), projection);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kShaderVecProjectionParams].x, -1.0f);
    // Masked to the projection bit, because the test makes no claim about the others.
    EXPECT_EQ(device.GetMatrixChangedBits() & 2u, 2u);
}

TEST_F(GfxDeviceTransformTest, DeviceProjectionRules)
{
    const Matrix4x4f projection = Sequential(1.0f);
    Matrix4x4f m = projection;
    // The invert argument is true, yet nothing may change: the -1 to 1 path returns before the
    // flip.
    device.CalculateDeviceProjectionMatrix(m, true, true);
    EXPECT_EQ(m, projection);

    // The clip range is an argument but reverse Z is read from the caps on each call, so changing
    // it midway affects the calls that follow.
    GetGraphicsCaps().usesReverseZ = true;
    m = projection;
    device.CalculateDeviceProjectionMatrix(m, true, false);
    EXPECT_EQ(m[2], -projection[2]);
    EXPECT_EQ(m[14], -projection[14]);
    m = projection;
    device.CalculateDeviceProjectionMatrix(m, false, false);
    // Elements 6 and 7 are 7 and 8, so the result is -3.5 + 4 = 0.5.
    EXPECT_EQ(m[6], -0.5f * projection[6] + 0.5f * projection[7]);
}

TEST_F(GfxDeviceTransformTest, TheViewMatrixResetsTheWorldAndDerivesInverseAndViewProjection)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f projection;
    projection.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    GetGraphicsCaps().clipDepthMinusOneToOne = true;
    // Set first on purpose, so that the identity found later proves SetViewMatrix replaced it.
    device.SetWorldMatrix(Sequential(0.0f));
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    const BuiltinParamValues& builtins = device.GetBuiltinParamValues();
    EXPECT_EQ(device.GetWorldMatrix(), Matrix4x4f::identity);
    EXPECT_EQ(builtins.matrices[kShaderMatView], view);
    EXPECT_EQ(builtins.matrices[kShaderMatInvView][12], -1.0f);
    Matrix4x4f expected;
    MultiplyGfxMatrices(projection, view, expected);
    EXPECT_EQ(builtins.matrices[kShaderMatViewProj], expected);
    // The view moves x by 1 and the projection then doubles it, giving 2; the opposite order would
    // give 1.
    EXPECT_EQ(builtins.matrices[kShaderMatViewProj][12], 2.0f);
    // View bit 1 and projection bit 2 together make 3.
    EXPECT_EQ(device.GetMatrixChangedBits(), 3u);
}

TEST_F(GfxDeviceTransformTest, WorldViewIsCachedUntilTheWorldChanges)
{
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    device.SetViewMatrix(view);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    device.SetWorldMatrix(world);
    const Matrix4x4f& first = device.GetWorldViewMatrix();
    // World moves x by 1 and the view moves z by -5, so the product's translation is 1, 0, -5.
    EXPECT_EQ(first[12], 1.0f);
    EXPECT_EQ(first[14], -5.0f);
    const Matrix4x4f* cached = &device.GetWorldViewMatrix();
    EXPECT_EQ(cached, &first);
    world.SetTranslate(Vector3f(3.0f, 0.0f, 0.0f));
    device.SetWorldMatrix(world);
    // The second SetWorldMatrix marks the product stale again; without that the old x of 1 would
    // come back.
    EXPECT_EQ(device.GetWorldViewMatrix()[12], 3.0f);
}

TEST_F(GfxDeviceTransformTest, OddNegativeScaleFlipsTheWinding)
{
    // Drops calls recorded earlier, so the list compared below holds just the two from this test.
    device.ClearCalls();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 4);
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 1);
    const std::vector<RecordingGfxDevice::Call> expected = {{"SetBackfaceMode", "true"}, {"SetBackfaceMode", "false"}};
    EXPECT_EQ(device.GetCalls(), expected);
}

TEST_F(GfxDeviceTransformTest, TransformStateMovesBetweenDevices)
{
    device.SetWorldMatrix(Sequential(3.0f));
    device.SetViewMatrix(Sequential(1.0f));
    device.SetInvertProjectionMatrix(true);
    RecordingGfxDevice other;
    other.CopyTransformStateFrom(device);
    EXPECT_EQ(other.GetViewMatrix(), Sequential(1.0f));
    // Identity rather than Sequential(3), because SetViewMatrix reset the world before the copy
    // was taken.
    EXPECT_EQ(other.GetWorldMatrix(), Matrix4x4f::identity);
    EXPECT_TRUE(other.GetInvertProjectionMatrix());

    GfxTransformState saved;
    device.SaveTransformState(saved);
    // Overwrites the view after saving, so finding Sequential(1) again shows that the restore
    // brought it back.
    device.SetViewMatrix(Sequential(9.0f));
    device.RestoreTransformState(saved);
    EXPECT_EQ(device.GetViewMatrix(), Sequential(1.0f));
}

TEST(GfxMatrixProduct, AppliesTheRightMatrixFirst)
{
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    Matrix4x4f product;
    // Translating 1 and then scaling by 2 lands at 2; with the operands exchanged below, the
    // translation stays 1 while the scale still shows in element 0.
    MultiplyGfxMatrices(scale, translate, product);
    EXPECT_EQ(product[12], 2.0f);
    MultiplyGfxMatrices(translate, scale, product);
    EXPECT_EQ(product[12], 1.0f);
    EXPECT_EQ(product[0], 2.0f);
}
} // namespace
