/*
 * Drives the splash through its states on the scripted clock and checks the public record after
 * each move. A run goes from not started to showing logos (1), fading out (2) and finished (3),
 * with each change announced through the callback that the fixture records. Tests fill in the
 * settings and the logo list first, then begin the splash, since beginning works out the durations
 * and the first logo. After that they set the time and either update the splash or ask whether it
 * has finished; asking moves it on as well.
 */
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"

#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreenTestFixture.h"

#include <cmath>
#include <limits>

namespace
{
using SplashScreenTestSupport::AnnouncedStates;

// Steps the clock by tenths of a second until the splash has finished; the clock's time then, or
// -1 when it has not finished within a minute.
double SecondsUntilFinished()
{
    // Only the finished query is called in the loop, so this also shows that polling alone carries
    // the splash through its remaining states. The result is time since startup, not time since
    // the call.
    const double start = GetTimeSinceStartup();
    for (int32_t step = 0; step <= 600; ++step)
    {
        // Computed from the start each time instead of adding 0.1 repeatedly, so step 25 from 0
        // lands on 2.5 s to the microsecond.
        SplashScreenTest::At(start + step * 0.1);
        if (IsSplashScreenFinished())
            return GetTimeSinceStartup();
    }
    return -1.0;
}

TEST_F(SplashScreenTest, LogosOfOneAndFiveSecondsShowTwoAndFiveSecondsThenTheFadeOutTakesHalfASecond)
{
    MakeEngineLogo();
    Texture2D& texture = MakeTexture(256, 128);
    Sprite& first = MakeSprite(Rectf(0, 0, 200, 100), &texture, Rectf(0, 0, 200, 100));
    Sprite& second = MakeSprite(Rectf(0, 0, 100, 100), &texture, Rectf(0, 0, 100, 100));
    AddLogo(first.GetInstanceID(), 1.0f);
    AddLogo(second.GetInstanceID(), 5.0f);
    ASSERT_TRUE(IsSplashScreenEnabled());
    EXPECT_FALSE(IsSplashScreenFinished()) << "enabled but not begun";
    EXPECT_EQ(Record().state, kSplashNotStarted);

    BeginSplashScreen();
    // The one-second logo counts as two: 2 + 5.
    EXPECT_EQ(Record().totalDuration, 7.0f);
    EXPECT_TRUE(Record().showEngineLogoBelow);
    EXPECT_NE(Record().splashMaterial, nullptr);
    // Pairs of times just before and exactly at each boundary. A boundary belongs to what follows:
    // at 2.0 the second logo shows, at 7.0 the fade has begun and at 7.5 the splash is finished.
    // The logo index ends at 2, one past the last logo.
    const struct
    {
        double time;
        int32_t state;
        int32_t logoIndex;
    } steps[] = {{0.0, 1, 0}, {1.999, 1, 0}, {2.0, 1, 1}, {6.999, 1, 1}, {7.0, 2, 2}, {7.499, 2, 2}, {7.5, 3, 2}};
    for (const auto& step : steps)
    {
        At(step.time);
        UpdateSplashScreen();
        EXPECT_EQ(Record().state, step.state) << step.time;
        EXPECT_EQ(Record().logoIndex, step.logoIndex) << step.time;
    }
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_TRUE(IsSplashPastLogos());
    // Seven updates but three announcements: a state is announced when it is entered, not on each
    // update.
    EXPECT_EQ(AnnouncedStates(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SplashScreenTest, TheCurrentLogoTakesItsSpritesTextureRectangleInTextureCoordinates)
{
    MakeEngineLogo();
    Texture2D& texture = MakeTexture(256, 128);
    Sprite& logo = MakeSprite(Rectf(0, 0, 200, 100), &texture, Rectf(64, 32, 128, 64));
    AddLogo(logo.GetInstanceID(), 3.0f);
    BeginSplashScreen();
    EXPECT_EQ(Record().logoTexture, texture.GetInstanceID());
    // The texture rectangle divided by the texture size: 64 / 256 and 32 / 128 are 0.25, 128 / 256
    // and 64 / 128 are 0.5.
    EXPECT_EQ(Record().logoUVRect, Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(Record().logoAspect, 2.0f);
    EXPECT_EQ(Record().stateDuration, 3.0);
    EXPECT_EQ(Record().logoColor, ColorRGBAf(1, 1, 1, 1));
}

TEST_F(SplashScreenTest, AnEmptyListShowsTheEngineLogoAloneForTwoSecondsInTheStylesColour)
{
    Sprite& engine = MakeEngineLogo();
    Splash().m_SplashScreenLogoStyle = 0;
    BeginSplashScreen();
    EXPECT_FALSE(Record().showEngineLogoBelow);
    EXPECT_EQ(Record().logoTexture, engine.GetRenderData().texture);
    EXPECT_EQ(Record().logoColor, ColorRGBAf(0, 0, 0, 1)) << "style 0 draws the engine logo black";
    EXPECT_EQ(Record().stateDuration, 2.0);
    EXPECT_EQ(Record().totalDuration, 2.0f);
    // Two seconds of logo and half a second of fade.
    EXPECT_NEAR(SecondsUntilFinished(), 2.5, 1e-9);
}

TEST_F(SplashScreenTest, AnEmptyListWithoutTheEngineLogoGoesStraightToTheFadeOut)
{
    MakeEngineLogo();
    Splash().m_ShowVorunSplashLogo = false;
    BeginSplashScreen();
    EXPECT_EQ(Record().logoTexture, kInstanceIDNone);
    // Beginning leaves an empty logo slot; it takes an update, even at time 0, to move on to the
    // fade.
    UpdateSplashScreen();
    EXPECT_EQ(Record().state, kSplashFadingOut);
    EXPECT_NEAR(SecondsUntilFinished(), 0.5, 1e-9);
}

TEST_F(SplashScreenTest, ALogoThatIsTheEngineLogoIsShownAsTheEngineLogoAndNotAgainBelow)
{
    Sprite& engine = MakeEngineLogo();
    Splash().m_SplashScreenLogoStyle = 1;
    // The list entry carries the engine logo's own id, which is how the splash can recognise it.
    AddLogo(engine.GetInstanceID(), 0.5f);
    BeginSplashScreen();
    EXPECT_FALSE(Record().showEngineLogoBelow);
    EXPECT_EQ(Record().logoTexture, engine.GetRenderData().texture);
    EXPECT_EQ(Record().logoColor, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Record().stateDuration, 2.0) << "half a second shows for two";
}

TEST_F(SplashScreenTest, OddSettingsKeepTheSplashFiniteAndUnresolvedLogosAreBlankSlots)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    MakeEngineLogo();
    Texture2D& texture = MakeTexture(64, 64);
    Sprite& withoutTexture = MakeSprite(Rectf(0, 0, 10, 10), nullptr, Rectf(0, 0, 10, 10));
    Splash().m_SplashScreenAnimation = 2;
    Splash().m_SplashScreenLogoAnimationZoom = -5.0f;
    Splash().m_SplashScreenBackgroundAnimationZoom = -5.0f;
    Splash().m_SplashScreenOverlayOpacity = -2.0f;
    // A texture where a sprite belongs, no sprite, a sprite without a texture; odd durations.
    AddLogo(texture.GetInstanceID(), -4.0f);
    AddLogo(kInstanceIDNone, kNaN);
    AddLogo(withoutTexture.GetInstanceID(), kInfinity);
    BeginSplashScreen();
    // Each of the three odd durations falls back to two seconds, and a blank slot keeps its time.
    EXPECT_EQ(Record().totalDuration, 6.0f);
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(Record().logoIndex, index);
        EXPECT_EQ(Record().logoTexture, kInstanceIDNone) << index;
        EXPECT_EQ(Record().stateDuration, 2.0) << index;
        // Steps exactly onto the end of the current slot, at 2, 4 and 6 s, so the update moves on
        // by one logo; the third one starts the fade.
        At(2.0 * (index + 1));
        UpdateSplashScreen();
    }
    EXPECT_EQ(Record().state, kSplashFadingOut);
    EXPECT_NEAR(SecondsUntilFinished(), 6.5, 1e-9);
}

TEST_F(SplashScreenTest, WithoutTheEngineLogoResourceTheSplashStillRunsToItsEnd)
{
    Texture2D& texture = MakeTexture(64, 64);
    AddLogo(MakeSprite(Rectf(0, 0, 10, 10), &texture, Rectf(0, 0, 10, 10)).GetInstanceID(), 3.0f);
    BeginSplashScreen();
    EXPECT_EQ(Record().state, kSplashShowingLogos);
    EXPECT_EQ(Record().splashMaterial, nullptr);
    EXPECT_EQ(Record().engineLogo, kInstanceIDNone);
    EXPECT_TRUE(m_Log.Contains("The resource VorunSplash-cube.png could not be loaded from the resource file!"));
    const double seconds = SecondsUntilFinished();
    // A range rather than one value: it admits both the full 3 s + 0.5 s and an earlier fade-out,
    // as long as the fade takes its half second and the splash ends.
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 4.0);
}

TEST_F(SplashScreenTest, ThePausedFadeOutWaitsAndThenTakesItsHalfSecond)
{
    MakeEngineLogo();
    BeginSplashScreen();
    At(1.0);
    // Cuts the logo short: its two seconds would have run until 2.0.
    BeginSplashFadeOut();
    PauseSplashClock(true);
    EXPECT_TRUE(IsSplashPastLogos());
    At(30.0);
    EXPECT_FALSE(IsSplashScreenFinished());
    EXPECT_EQ(Record().state, kSplashFadingOut);
    PauseSplashClock(false);
    // The pause began at the very start of the fade, so resuming moves that start from 1.0 to 30.0
    // and the whole half second is still to come.
    EXPECT_EQ(Record().stateStartTime, 30.0);
    At(30.499);
    EXPECT_FALSE(IsSplashScreenFinished());
    At(30.5);
    EXPECT_TRUE(IsSplashScreenFinished());
}

TEST_F(SplashScreenTest, ADisabledSplashIsFinishedWithoutBeginningAndTheUpdateBeginsAnEnabledOne)
{
    Splash().m_ShowVorunSplashScreen = false;
    EXPECT_TRUE(IsSplashScreenFinished());
    EXPECT_EQ(Record().state, kSplashNotStarted);
    // The answer changes at once because the setting is read on each query while the splash has
    // not started.
    Splash().m_ShowVorunSplashScreen = true;
    EXPECT_FALSE(IsSplashScreenFinished());
    EXPECT_FALSE(IsSplashPastLogos());
    MakeEngineLogo();
    UpdateSplashScreen();
    EXPECT_EQ(Record().state, kSplashShowingLogos);
    EXPECT_EQ(AnnouncedStates(), std::vector<int32_t>{1});
}
} // namespace
