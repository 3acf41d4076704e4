/*
 * Runs the player's graphics start-up against a recording device and compares the console text it
 * leaves with the text expected. The capability fields and the active colour space decide how far
 * a start gets, so they are set before the call. Two starts are turned down by the requirement
 * checks; the third passes them and stops later, at the preload data, which leaves its hooks in
 * place to be examined. What a start installs is process-wide, so the fixture takes it down after
 * each test.
 */
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"
#include "Runtime/Graphics/ScreenManager/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// No built-in resource file stands behind these starts, so the error shader is missing.
constexpr char kNoErrorShaderLine[] =
    "The resource Internal-ErrorShader.shader could not be loaded from the resource file!\n";

class PlayerStartupTest : public testing::Test
{
  protected:
    // Runs after the test body's locals are gone, the recording device included, and also when an
    // ASSERT has left the body early. One test has already cleaned up by then, so the clean-up
    // must bear a second call.
    void TearDown() override
    {
        CleanupEngineGraphics();
        // The colour space is global and one test makes it linear; left so, it would carry over
        // into the next start.
        SetActiveColorSpace(kUninitializedColorSpace);
    }
};

TEST_F(PlayerStartupTest, AnOpenGLES2DeviceIsRefusedWithTheES3Message)
{
    ScopedMainRecordingDevice device(3);
    ASSERT_EQ(device->GetRenderer(), 11);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "Test GPU";
    // The level is 2 here and in the start that passes the checks as well. The version is what
    // differs: 2.0 here against 3.0 there, and it comes back in the message as "OpenGL 2.0".
    caps.glLevel = 2;
    caps.glMajorVersion = 2;
    caps.glMinorVersion = 0;
    ConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    // The whole text is compared, so an extra line or another order fails too. The missing error
    // shader is reported before the refusal.
    EXPECT_EQ(console.GetText(), "Initialize engine version: 2018.1.6f1\n" + std::string(kNoErrorShaderLine) +
                                     "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU "
                                     "(Test GPU) or OpenGL ES drivers only supports OpenGL 2.0\n");
}

TEST_F(PlayerStartupTest, ADeviceThatMeetsTheRequirementsStartsGraphicsAndGoesOnToTheGlobalManagers)
{
    ScopedMainRecordingDevice device(3);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.glLevel = 2;
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 0;
    // Null beforehand, so the context found after the call is the work of this start.
    EXPECT_EQ(GetGlobalShaderPassContextPtr(), nullptr);
    ConsoleCapture console;
    // No persistent manager stands behind the managers' files here.
    EXPECT_FALSE(PlayerInitEngineGraphics());
    // The false result comes from the missing preload data: the text holds no "GPU not supported"
    // line, so the requirements were met.
    EXPECT_EQ(console.GetText(), "Initialize engine version: 2018.1.6f1\n" + std::string(kNoErrorShaderLine) +
                                     "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n");
    // The pass context outlives the failed start, because the failure comes after the graphics
    // part has finished.
    ASSERT_NE(GetGlobalShaderPassContextPtr(), nullptr);
    const ShaderPassContext& context = GetGlobalShaderPassContext();
    EXPECT_TRUE(context.keywords.IsEmpty());
    EXPECT_TRUE(context.properties.IsEmpty());
    EXPECT_EQ(context.properties.GetMemoryLabel().identifier, kMemShader);
    EXPECT_TRUE(context.applyStencilState);
    // Cameras measure the screen manager's screen from then on.
    const CameraScreenSizeQuery query = GetCameraScreenSizeQuery();
    ASSERT_NE(query, nullptr);
    // Starting from -1 shows that the query writes both values; one left untouched would not match
    // a real screen size.
    int32_t width = -1;
    int32_t height = -1;
    query(width, height);
    EXPECT_EQ(width, GetScreenManager().GetWidth());
    EXPECT_EQ(height, GetScreenManager().GetHeight());
    // A new rendering size from the shell reaches the cameras; without a render manager the
    // notice goes nowhere.
    const ScreenSizeChangedCallback screenSizeChanged = GetScreenSizeChangedCallback();
    ASSERT_NE(screenSizeChanged, nullptr);
    ASSERT_EQ(GetRenderManager(), nullptr);
    screenSizeChanged();
    // The render pipeline is the graphics settings' asset, none before they are loaded.
    const RenderPipelineAssetQuery pipeline = GetRenderPipelineAssetQuery();
    ASSERT_NE(pipeline, nullptr);
    // The function pointer is fetched once and called twice. It gives none now and 42 after the
    // settings are installed, so it looks the settings up at each call and keeps no copy.
    EXPECT_EQ(pipeline(), kInstanceIDNone);
    GraphicsSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.m_CustomRenderPipeline = InstanceID(42);
    GameManager* const savedSettings = GetManagerFromContext(kGraphicsSettings);
    SetManagerPtrInContext(kGraphicsSettings, &settings);
    EXPECT_EQ(pipeline(), InstanceID(42));
    // The settings object lives on this stack frame, so the context must let go of it before the
    // test returns.
    SetManagerPtrInContext(kGraphicsSettings, savedSettings);
    // The engine's graphics start-up runs once.
    console.Clear();
    // The second call still reports success, but the empty console shows that the steps which
    // printed the first time were skipped.
    EXPECT_TRUE(InitializeEngineGraphics());
    EXPECT_EQ(console.GetText(), "");
    // Called here, ahead of the fixture's own clean-up, so that the hooks can be seen to be null
    // again.
    CleanupEngineGraphics();
    EXPECT_EQ(GetGlobalShaderPassContextPtr(), nullptr);
    EXPECT_EQ(GetCameraScreenSizeQuery(), nullptr);
    EXPECT_EQ(GetScreenSizeChangedCallback(), nullptr);
    EXPECT_EQ(GetRenderPipelineAssetQuery(), nullptr);
}

TEST_F(PlayerStartupTest, LinearRenderingIsCheckedBeforeTheVersion)
{
    ScopedMainRecordingDevice device(3);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "Test GPU";
    caps.glLevel = 2;
    // The capability alone does not refuse the start; the active colour space set next must be
    // linear as well.
    caps.supportsLinearRendering = false;
    SetActiveColorSpace(kLinearColorSpace);
    ConsoleCapture console;
    EXPECT_FALSE(PlayerInitEngineGraphics());
    // Only the refusal is searched for, so the other lines of the start may change without
    // breaking this test.
    EXPECT_NE(console.GetText().find(
                  "PlayerInitEngineGraphics: GPU not supported; Your GPU (Test GPU) or driver doesn't support linear "
                  "rendering\n"),
              std::string::npos);
}
} // namespace
