// The ambient light driver over the stand-in scene and its recording lights, fed frames through the
// session interface's frame event; the directional part's coefficient reading.
#include "Samples/Demo/Scripts/ARAmbientLightDriver.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

// Builds a camera whose only non-default content is the light data. The estimate is filled in for
// every kind, so a case with another kind shows that the driver looks at the kind and not at the
// numbers.
VorunARCamera Frame(LightDataKind kind, float intensity, float temperature)
{
    VorunARCamera camera{};
    camera.lightData.arLightingType = kind;
    camera.lightData.arLightEstimate = AmbientLightEstimate{intensity, temperature};
    return camera;
}

class AmbientLightDriverTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        // The event is static, so a handler left by an earlier test would otherwise still be
        // called here.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
    }
    // Needs a subscribed handler: the event is null before Start and again after OnDestroy.
    static void Raise(VorunARCamera camera) { NotNull(ArSessionInterface::ARFrameUpdatedEvent)->Invoke(camera); }
};

TEST_F(AmbientLightDriverTest, AmbientEstimatesReachTheLightUntilTheDriverIsDestroyed)
{
    SceneStandIn& scene = SceneStandIn::Get();
    GameObject* sun = scene.Make("sun");
    // The light has to be on the object before Start runs, because Start looks it up there once.
    scene.Attach(sun, TorvicClassOf<Light>());
    auto* driver = reinterpret_cast<AmbientLightDriver*>(scene.Attach(sun, TorvicClassOf<AmbientLightDriver>()));
    driver->Start();
    ASSERT_NE(driver->targetLight, nullptr);

    const struct
    {
        LightDataKind kind;
        float intensity;
        float temperature;
        // The expected light calls in order: 'i' for the intensity, then 't' for the temperature.
        // An empty list means the light is not touched at all.
        std::vector<std::pair<char, float>> calls;
    } cases[] = {
        {LightDataKind::LightEstimate, 1000, 6500, {{'i', 1.0f}, {'t', 6500}}},
        {LightDataKind::LightEstimate, 500, 4000, {{'i', 0.5f}, {'t', 4000}}},
        // A frame without light estimation carries zeros.
        {LightDataKind::LightEstimate, 0, 0, {{'i', 0}, {'t', 0}}},
        {LightDataKind::DirectionalLightEstimate, 800, 5000, {}},
        {static_cast<LightDataKind>(2), 800, 5000, {}},
    };
    for (const auto& c : cases)
    {
        // The record is emptied for each case, so a skipped frame cannot pass on the calls of the
        // one before.
        SceneStandIn::Get().lightCalls.clear();
        Raise(Frame(c.kind, c.intensity, c.temperature));
        EXPECT_EQ(SceneStandIn::Get().lightCalls, c.calls) << c.intensity;
    }

    driver->OnDestroy();
    // The driver was the only subscriber, so removing its handler leaves the event null.
    EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr);
}

TEST(DirectionalLightPart, CoefficientsAreCopiedWithTheOddOnesOfEachChannelNegated)
{
    EnsureTestScriptingRuntime();
    float native[27];
    // The values run from 1 to 27. None is zero, so a missing or an extra negation shows at every
    // index.
    for (int i = 0; i < 27; ++i)
        native[i] = static_cast<float>(i + 1);
    DirectionalLightPart part{};
    part.sphericalHarmonicCoefficientsPtr = native;
    // Reading through the struct's pointer and reading from a given pointer must give the same
    // result.
    for (TorvicArrayOf<float>* read : {part.CoefficientsFromPart(), DirectionalLightPart::CoefficientsFrom(native)})
    {
        ASSERT_EQ(TorvicArrayLength(read), 27);
        for (int i = 0; i < 27; ++i)
        {
            // The place within the channel: index 12 is place 3 of the second channel, so 13 is
            // expected back as -13.
            const int k = i % 9;
            const bool flipped = k == 1 || k == 3 || k == 5 || k == 7;
            EXPECT_EQ(TorvicArrayAt(read, i), flipped ? -native[i] : native[i]) << i;
        }
    }
    // The native coefficients stay as they were.
    EXPECT_EQ(native[1], 2.0f);
}
} // namespace
