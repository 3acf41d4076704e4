/*
 * Checks what the splash sends to a recording device: the number, order, rectangles, colours and
 * texture coordinates of its quads, and its clears. A test fills in the settings and sprites,
 * calls BeginSplashScreen, moves the clock with At and draws; Quads then turns the recorded vertex
 * chunks back into rectangles. The engine logo's sprite has to be made before the splash begins,
 * even in tests that do not show it, because the splash material depends on it. Expected
 * rectangles are in pixels, on a 2000 x 1000 screen unless a test resizes it, and colours are half
 * of what was asked for. Tests that draw repeatedly empty the recorded chunks in between.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"

#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenTestFixture.h"
#include "Runtime/Shaders/Material/Material.h"

#include <cstring>
#include <string>

namespace SplashScreenDrawTests
{

namespace
{
// One drawn quad as the immediate-mode chunk holds it: the rectangle of its four vertices, the
// colour sent (halved) and the texture-coordinate rectangle.
struct DrawnQuad
{
    Rectf rect;
    ColorRGBAf color;
    Rectf uv;
};

class SplashScreenDrawTest : public SplashScreenTest
{
  protected:
    // Relies on DrawQuad's corner order: vertex 0 is the low corner and vertex 2 the high one, and
    // the other two are checked against them. The colour is taken from vertex 0.
    std::vector<DrawnQuad> Quads() const
    {
        std::vector<DrawnQuad> quads;
        for (const RecordingDynamicVBO::DrawnChunk& chunk : m_Device->GetRecordingDynamicVBO().drawn)
        {
            EXPECT_EQ(chunk.vertexStride, sizeof(ImmediateVertexData));
            // One chunk per quad, since DrawQuad begins and ends immediate mode for a single
            // rectangle.
            EXPECT_EQ(chunk.vertexCount, 4u);
            // A short chunk has already failed an expectation above; skipping it keeps the copy
            // below from reading past its bytes.
            if (chunk.vertexBytes.size() < 4 * sizeof(ImmediateVertexData))
                continue;
            ImmediateVertexData vertices[4];
            std::memcpy(vertices, chunk.vertexBytes.data(), sizeof(vertices));
            const ImmediateVertexData& low = vertices[0];
            const ImmediateVertexData& high = vertices[2];
            EXPECT_EQ(vertices[1].position[0], low.position[0]);
            EXPECT_EQ(vertices[1].position[1], high.position[1]);
            EXPECT_EQ(vertices[3].position[0], high.position[0]);
            EXPECT_EQ(vertices[3].position[1], low.position[1]);
            quads.push_back({Rectf(low.position[0], low.position[1], high.position[0] - low.position[0],
                                   high.position[1] - low.position[1]),
                             ColorRGBAf(low.color[0], low.color[1], low.color[2], low.color[3]),
                             Rectf(low.texCoords[0][0], low.texCoords[0][1], high.texCoords[0][0] - low.texCoords[0][0],
                                   high.texCoords[0][1] - low.texCoords[0][1])});
        }
        return quads;
    }

    // The cast relies on the recorded id being that of a sprite. Gives none when the engine logo
    // was not found.
    InstanceID EngineLogoTexture() const
    {
        Object* object = ResolvePPtr(Record().engineLogo);
        return object != nullptr ? static_cast<Sprite*>(object)->GetRenderData().texture : kInstanceIDNone;
    }

    // Two logos of 200 x 100 and 100 x 100 pixels cut from one 256 x 128 texture, then the engine logo.
    Texture2D& UseTwoLogosAndTheEngineLogo()
    {
        MakeEngineLogo();
        Texture2D& texture = MakeTexture(256, 128);
        AddLogo(MakeSprite(Rectf(0, 0, 200, 100), &texture, Rectf(0, 0, 200, 100)).GetInstanceID(), 1.0f);
        AddLogo(MakeSprite(Rectf(0, 0, 100, 100), &texture, Rectf(128, 0, 100, 100)).GetInstanceID(), 5.0f);
        return texture;
    }
};

// The same tolerance serves pixels and texture coordinates.
void ExpectRect(const Rectf& actual, const Rectf& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-2f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-2f) << what;
}

void ExpectColor(const ColorRGBAf& actual, const ColorRGBAf& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// At 0.4 s the first logo and the engine logo are both half faded in, because both were started
// together with the splash. The 1200 x 400 box at (400, 500) holds a logo of aspect 2 as 800 x
// 400, centred at x = 600.
TEST_F(SplashScreenDrawTest, WhileLogosShowTheScreenIsClearedThenTheBackgroundTheLogoAndTheEngineLogoBelowAreDrawn)
{
    UseTwoLogosAndTheEngineLogo();
    Splash().m_SplashScreenBackgroundColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    // No overlay, so the background is the settings colour itself and its halves are easy to
    // check.
    Splash().m_SplashScreenOverlayOpacity = 0.0f;
    BeginSplashScreen();
    At(0.4);
    // An unusual projection, so that the check at the end can tell a restored matrix from the
    // splash's pixel matrix.
    Matrix4x4f projection;
    projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    m_Device->SetProjectionMatrix(projection);
    // Drops the calls made while setting up, so the counts below belong to this one draw.
    m_Device->ClearCalls();
    DrawSplashScreenIfActive();

    const std::vector<RecordingGfxDevice::Call> clears = m_Device->GetCallsNamed("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(m_Device->CountCalls("BeginFrame"), 1u) << "drawn outside a frame, so inside one of its own";
    EXPECT_EQ(m_Device->CountCalls("EndFrame"), 1u);
    const std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    ExpectRect(quads[0].rect, Rectf(0, 0, 2000, 1000), "the background covers the screen");
    ExpectColor(quads[0].color, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.5f), "the settings colour, halved");
    ExpectRect(quads[0].uv, Rectf(0, 0, 1, 1), "the white texture whole");
    // The logo bottom-aligned in the upper half of the logo area, at 0.8 of it, aspect 2.
    ExpectRect(quads[1].rect, Rectf(600, 500, 800, 400), "the first logo");
    ExpectColor(quads[1].color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f), "white at half fade, halved");
    ExpectRect(quads[1].uv, Rectf(0, 0, 200.0f / 256, 100.0f / 128), "the logo's part of its texture");
    // The engine logo in its band of 0.21 of the shorter side, timed by the whole splash.
    ExpectRect(quads[2].rect, Rectf(895, 170, 210, 210), "the engine logo below");
    ExpectColor(quads[2].color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f), "white (style 1) at half fade");
    ExpectRect(quads[2].uv, Rectf(0, 0, 100.0f / 128, 100.0f / 128), "the engine logo's part of its texture");
    EXPECT_EQ(m_Device->GetProjectionMatrix(), projection) << "the device's matrices are restored";
}

// With style 1 and full opacity t = 1 - 0.5 / 0.8 = 0.375, so 0.8 becomes 0.8 x 0.625 = 0.5 and is
// sent as 0.25.
TEST_F(SplashScreenDrawTest, TheClearAndTheBackgroundUseTheOverlayAdjustedColourConvertedInALinearProject)
{
    // Needed although the logo is not shown: without the sprite there is no splash material and no
    // background quad.
    MakeEngineLogo();
    Splash().m_ShowVorunSplashLogo = false;
    Splash().m_SplashScreenLogoStyle = 1;
    Splash().m_SplashScreenOverlayOpacity = 1.0f;
    Splash().m_SplashScreenBackgroundColor = ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f);
    BeginSplashScreen();
    DrawSplashScreen(true);
    std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    ExpectColor(quads[0].color, ColorRGBAf(0.25f, 0.25f, 0.25f, 0.5f), "darkened by 0.375 to 0.5, halved");
    const std::vector<RecordingGfxDevice::Call> clears = m_Device->GetCallsNamed("Clear");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NE(clears[0].arguments.find("0.8"), std::string::npos) << "the clear takes the settings colour";

    SetActiveColorSpace(kLinearColorSpace);
    // Without this, Quads would return the first draw's quad along with the second's.
    m_Device->GetRecordingDynamicVBO().drawn.clear();
    m_Device->ClearCalls();
    DrawSplashScreen(true);
    quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    // The conversion comes before the halving. The curve is not linear, so the other order would
    // give a different value.
    const float linear = GammaToLinearSpace(0.5f) * 0.5f;
    ExpectColor(quads[0].color, ColorRGBAf(linear, linear, linear, 0.5f), "linearised, alpha kept");
}

// The fade starts at 3 s and is paused at once. At 10 s an unpaused fade would long be over, yet
// the background is still opaque.
TEST_F(SplashScreenDrawTest, TheFadeOutDrawsTheBackgroundOverTheSceneFadingUnlessItsClockIsPaused)
{
    UseTwoLogosAndTheEngineLogo();
    BeginSplashScreen();
    At(3.0);
    BeginSplashFadeOut();
    PauseSplashClock(true);
    At(10.0);
    DrawSplashScreenIfActive();
    EXPECT_EQ(m_Device->CountCalls("Clear"), 0u) << "the scene stays under the fade-out";
    std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u) << "no logos in the fade-out";
    EXPECT_NEAR(quads[0].color.a, 0.5f, 1e-6f) << "paused: fully opaque (halved)";

    // Resuming moves the fade's start by the 7 s paused, from 3 to 10. At 10.25 a quarter second
    // has passed, which leaves 0.5 of the alpha, sent as 0.25.
    PauseSplashClock(false);
    At(10.25);
    m_Device->GetRecordingDynamicVBO().drawn.clear();
    DrawSplashScreenIfActive();
    quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].color.a, 0.25f, 1e-6f) << "half way through the smooth step";

    // Half a second after the moved start the fade is complete, and the finished check keeps
    // DrawSplashScreen from being called.
    At(10.5);
    m_Device->GetRecordingDynamicVBO().drawn.clear();
    m_Device->ClearCalls();
    DrawSplashScreenIfActive();
    EXPECT_TRUE(Quads().empty());
    EXPECT_EQ(m_Device->CountCalls("Clear"), 0u) << "finished: nothing at all";
}

// Steps the state machine at 2 s so that the second logo is current, then draws at 4 s, inside its
// slot and away from the fades. The 1200 x 400 box holds a square logo as 400 x 400, from x = 400
// + 400 = 800.
TEST_F(SplashScreenDrawTest, TheLogoQuadSamplesTheLogosTextureThroughTheSplashMaterial)
{
    Texture2D& texture = UseTwoLogosAndTheEngineLogo();
    BeginSplashScreen();
    At(2.0);
    UpdateSplashScreen();
    At(4.0);
    DrawSplashScreen(true);
    const std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    // The second logo (aspect 1) fills the height of the upper half at 0.8.
    ExpectRect(quads[1].rect, Rectf(800, 500, 400, 400), "the second logo");
    ExpectRect(quads[1].uv, Rectf(0.5f, 0, 100.0f / 256, 100.0f / 128), "the second logo's part");
    Material* material = Record().splashMaterial;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetShader(), m_Shader);
    EXPECT_EQ(material->GetHideFlags(), Material::kHideAndDontSave);
    // The engine logo is the last quad, so its texture stays set.
    EXPECT_NE(material->GetTexture(FastPropertyName("_MainTex")), texture.GetInstanceID());
    EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex")),
              Record().engineLogo != kInstanceIDNone ? EngineLogoTexture() : kInstanceIDNone);
}

TEST_F(SplashScreenDrawTest, ABackgroundImageIsDrawnWhiteCroppedToTheScreenAndThePortraitOneOnATallScreen)
{
    MakeEngineLogo();
    Splash().m_ShowVorunSplashLogo = false;
    Texture2D& landscape = MakeTexture(64, 32);
    Texture2D& portrait = MakeTexture(32, 64);
    Splash().m_SplashScreenBackgroundLandscape = landscape.GetInstanceID();
    Splash().m_SplashScreenBackgroundPortrait = portrait.GetInstanceID();
    Splash().m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    Splash().m_SplashScreenBackgroundPortraitAspect = 1.0f;
    Splash().m_SplashScreenBackgroundLandscapeUvs = Rectf(0, 0, 1, 1);
    Splash().m_SplashScreenBackgroundPortraitUvs = Rectf(0, 0, 1, 1);
    // Full overlay, to show that it has no effect once an image is drawn.
    Splash().m_SplashScreenOverlayOpacity = 1.0f;
    BeginSplashScreen();
    DrawSplashScreen(true);
    std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    ExpectColor(quads[0].color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), "white, no overlay on an image");
    ExpectRect(quads[0].uv, Rectf(0, 0.25f, 1, 0.5f), "a square image keeps the middle half on a 2:1 screen");
    EXPECT_EQ(Record().splashMaterial->GetTexture(FastPropertyName("_MainTex")), landscape.GetInstanceID());

    // 1000 x 2000: the portrait image, square, keeps the middle half of its width.
    UpdateScreenSizeAndOrientation(1000, 2000, kPortrait);
    m_Device->GetRecordingDynamicVBO().drawn.clear();
    DrawSplashScreen(true);
    quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    ExpectRect(quads[0].rect, Rectf(0, 0, 1000, 2000), "the whole screen");
    ExpectRect(quads[0].uv, Rectf(0.25f, 0, 0.5f, 1), "the portrait image cropped");
    EXPECT_EQ(Record().splashMaterial->GetTexture(FastPropertyName("_MainTex")), portrait.GetInstanceID());
}

// Halfway through a 4 s slot. The factor goes from 1 / 1.12 at the start of the slot to 1 at its
// end. With no engine logo below, the box is 0.8 of the whole area, 1200 x 800, so a square logo
// is 800 wide before zoom.
TEST_F(SplashScreenDrawTest, TheFixedZoomAnimationShrinksTheLogoTowardsTheEndOfItsSlot)
{
    MakeEngineLogo();
    Splash().m_ShowVorunSplashLogo = false;
    Splash().m_SplashScreenAnimation = 1;
    Texture2D& texture = MakeTexture(64, 64);
    AddLogo(MakeSprite(Rectf(0, 0, 64, 64), &texture, Rectf(0, 0, 64, 64)).GetInstanceID(), 4.0f);
    BeginSplashScreen();
    EXPECT_EQ(Record().logoZoom, 0.6f);
    EXPECT_EQ(Record().backgroundZoom, 0.2f);
    At(2.0);
    DrawSplashScreen(true);
    const std::vector<DrawnQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    // 2 s left: k = 1 / (2 x 0.6 x 0.05 + 1); the 800 x 800 square of the logo area scaled by it.
    const float side = 800.0f / 1.06f;
    ExpectRect(quads[1].rect, Rectf(1000 - side / 2, 500 - side / 2, side, side), "the zoomed logo, centred");
}

// MakeEngineLogo is left out on purpose: no sprite means no material, and DrawSplashContents
// returns after the clear.
TEST_F(SplashScreenDrawTest, WithTheEngineLogoResourceMissingOnlyTheClearIsDrawn)
{
    Texture2D& texture = MakeTexture(64, 64);
    AddLogo(MakeSprite(Rectf(0, 0, 10, 10), &texture, Rectf(0, 0, 10, 10)).GetInstanceID(), 3.0f);
    BeginSplashScreen();
    DrawSplashScreen(true);
    EXPECT_EQ(m_Device->CountCalls("Clear"), 1u);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(SplashScreenDrawTest, ALostDeviceIsAskedToRecoverAndNothingIsDrawn)
{
    UseTwoLogosAndTheEngineLogo();
    BeginSplashScreen();
    m_Device->SetValidState(false);
    // Keeps the device invalid through the draw. DrawSplashScreen returns after HandleInvalidState
    // in either case, so drawing can resume with a later call at the earliest.
    m_Device->SetRecoversFromInvalidState(false);
    m_Device->ClearCalls();
    DrawSplashScreen(true);
    EXPECT_EQ(m_Device->CountCalls("Clear"), 0u);
    EXPECT_TRUE(Quads().empty());
    m_Device->SetValidState(true);
}

TEST_F(SplashScreenDrawTest, ALogoSpriteWithoutATextureLeavesABlankSlot)
{
    MakeEngineLogo();
    Splash().m_ShowVorunSplashLogo = false;
    AddLogo(MakeSprite(Rectf(0, 0, 10, 10), nullptr, Rectf(0, 0, 10, 10)).GetInstanceID(), 3.0f);
    BeginSplashScreen();
    // The middle of the 3 s slot, where a logo with a texture would be visible, so the missing
    // quad is due to the texture and not to the fade.
    At(1.5);
    DrawSplashScreen(true);
    EXPECT_EQ(Quads().size(), 1u) << "the background only";
}
} // namespace

} // namespace SplashScreenDrawTests
