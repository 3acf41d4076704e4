// The light estimate applier over the stand-in scene's lights and recording stand-ins of the light
// probes and render settings, fed frames through the session interface's frame event.
#include "Samples/Demo/Scripts/ARLightEstimateApplier.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Platform/Torvic/TorvicException.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

struct LightingStandIn
{
    // The answer to the next scene search; a test can swap it after Start to show that the applier
    // does not search again.
    TorvicArrayOf<Managed::VorunEngine::Object*>* lights = nullptr;
    std::vector<std::string> calls;
    // Null stands for a scene without light probes.
    LightProbes* probes = nullptr;
    Rendering::SphericalHarmonicsL2 ambientProbe{};
    int32_t ambientMode = 0;
};
LightingStandIn g_Lighting;

// Ignores the requested type and returns the prepared array.
TorvicArrayOf<Managed::VorunEngine::Object*>* FindObjects(Managed::System::Type*) { return g_Lighting.lights; }
LightProbes* GetLightProbes() { return g_Lighting.probes; }
// Logged so that a test can tell that the probe set was read; the count itself goes unused by the
// applier.
int32_t ProbeCount(LightProbes*)
{
    g_Lighting.calls.push_back("count");
    return 0;
}
TorvicArrayOf<Rendering::SphericalHarmonicsL2>* BakedProbes(LightProbes*)
{
    g_Lighting.calls.push_back("baked");
    return TorvicNewArrayOf<Rendering::SphericalHarmonicsL2>(0);
}
// The probe arrives by pointer, so its value is copied here for checking after the call has
// returned.
void SetAmbientProbe(Rendering::SphericalHarmonicsL2* value)
{
    g_Lighting.calls.push_back("probe");
    g_Lighting.ambientProbe = *value;
}
void SetAmbientMode(int32_t mode)
{
    g_Lighting.calls.push_back("mode");
    g_Lighting.ambientMode = mode;
}

// The estimate is filled in whatever the kind, so a frame of an ignored kind still carries values
// that would show if they were applied.
VorunARCamera Ambient(LightDataKind kind, float intensity, float temperature)
{
    VorunARCamera camera{};
    camera.lightData.arLightingType = kind;
    camera.lightData.arLightEstimate = AmbientLightEstimate{intensity, temperature};
    return camera;
}

// A directional estimate of the given number of coefficients, coefficient i being i + 1.
VorunARCamera Directional(int32_t count)
{
    VorunARCamera camera{};
    camera.lightData.arLightingType = LightDataKind::DirectionalLightEstimate;
    auto* coefficients = TorvicNewArrayOf<float>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(coefficients, i) = static_cast<float>(i + 1);
    // NewObject only allocates; Construct then stores the coefficients in the estimate.
    auto* estimate = NewObject<DirectionalLightEstimate>();
    estimate->Construct(Vector3{0, -1, 0}, 1.0f, coefficients);
    camera.lightData.arDirectonalLightEstimate = estimate;
    return camera;
}

class LightEstimateApplierTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        ARSessionTestBridge::AddInternalCalls({
            {"VorunEngine.Object::FindObjectsOfType(System.Type)", reinterpret_cast<const void*>(&FindObjects)},
            {"VorunEngine.LightmapSettings::get_lightProbes()", reinterpret_cast<const void*>(&GetLightProbes)},
            {"VorunEngine.LightProbes::get_count()", reinterpret_cast<const void*>(&ProbeCount)},
            {"VorunEngine.LightProbes::get_bakedProbes()", reinterpret_cast<const void*>(&BakedProbes)},
            {"VorunEngine.RenderSettings::set_ambientProbe_Injected(VorunEngine.Rendering.SphericalHarmonicsL2&)",
             reinterpret_cast<const void*>(&SetAmbientProbe)},
            {"VorunEngine.RenderSettings::set_ambientMode(VorunEngine.Rendering.AmbientMode)",
             reinterpret_cast<const void*>(&SetAmbientMode)},
        });
        g_Lighting = LightingStandIn{};
        // The lights have to be in place before Start below, which searches the scene just once.
        g_Lighting.lights = TorvicNewArrayOf<Managed::VorunEngine::Object*>(3);
        for (int32_t i = 0; i < 3; ++i)
            TorvicArrayAt(g_Lighting.lights, i) = NewObject<Light>();
        // The event is static, so it is cleared to make this applier its only handler. The check
        // for null after OnDestroy depends on that.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        m_Applier = NewObject<LightEstimateApplier>();
        m_Applier->Start();
    }
    // Goes through the event and not straight to OnFrame, so the subscription made in Start is
    // tested too. With no handler left it raises.
    static void Raise(VorunARCamera camera) { NotNull(ArSessionInterface::ARFrameUpdatedEvent)->Invoke(camera); }
    Light* LightAt(int32_t i) { return TorvicArrayAt(m_Applier->sceneLights, i); }

    LightEstimateApplier* m_Applier = nullptr;
};

TEST_F(LightEstimateApplierTest, AmbientEstimatesSetEveryLightFoundAtStartAndOtherKindsNothing)
{
    ASSERT_EQ(TorvicArrayLength(m_Applier->sceneLights), 3);
    // 500 / 1000 gives the intensity 0.5; the temperature passes through unchanged.
    Raise(Ambient(LightDataKind::LightEstimate, 500, 5000));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(SceneStandIn::Get().lightValues[LightAt(i)], (std::pair<float, float>{0.5f, 5000.0f})) << i;

    // A light made after Start is not in the array, so it is never changed.
    g_Lighting.lights = TorvicNewArrayOf<Managed::VorunEngine::Object*>(0);
    // Kind 2 matches neither case in OnFrame, so this frame falls through to the default.
    Raise(Ambient(static_cast<LightDataKind>(2), 2000, 3000));
    Raise(Ambient(LightDataKind::LightEstimate, 1000, 6500));
    // 1000 / 1000 = 1, and light 2 is still reached although a new search would now find nothing.
    EXPECT_EQ(SceneStandIn::Get().lightValues[LightAt(2)], (std::pair<float, float>{1.0f, 6500.0f}));
    // Ambient estimates leave the light probes and the render settings alone.
    EXPECT_TRUE(g_Lighting.calls.empty());

    // A destroyed light stops the pass at its entry.
    SceneStandIn::Get().destroyedLight = LightAt(1);
    EXPECT_THROW(Raise(Ambient(LightDataKind::LightEstimate, 250, 4000)), TorvicManagedException);
    // Light 0 comes before the destroyed one and already has 250 / 1000 = 0.25, while light 2
    // keeps the 1 from the frame before.
    EXPECT_EQ(SceneStandIn::Get().lightValues[LightAt(0)].first, 0.25f);
    EXPECT_EQ(SceneStandIn::Get().lightValues[LightAt(2)].first, 1.0f);

    m_Applier->OnDestroy();
    // Null shows that the handler built anew in OnDestroy compared equal to the one added in
    // Start.
    EXPECT_EQ(ArSessionInterface::ARFrameUpdatedEvent, nullptr);
}

TEST_F(LightEstimateApplierTest, ADirectionalEstimateBecomesTheCustomAmbientProbe)
{
    // Runs without and with light probes, since the applier reads them only when they exist.
    for (bool withProbes : {false, true})
    {
        g_Lighting.calls.clear();
        g_Lighting.probes = withProbes ? NewObject<LightProbes>() : nullptr;
        Raise(Directional(27));
        // Every value differs from its neighbours, so a swapped channel or a shifted index would
        // show.
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(g_Lighting.ambientProbe.coefficients[i], static_cast<float>(i + 1)) << i;
        EXPECT_EQ(g_Lighting.ambientMode, 4);
        // With probes, both reads come before the settings change; in either case the probe is set
        // before the mode.
        EXPECT_EQ(g_Lighting.calls, withProbes ? (std::vector<std::string>{"count", "baked", "probe", "mode"})
                                               : (std::vector<std::string>{"probe", "mode"}));
    }

    // Too few coefficients: an index error before the render settings change.
    g_Lighting.calls.clear();
    g_Lighting.probes = nullptr;
    std::string raised;
    try
    {
        // One short: the copy raises at channel 2, k 8, which needs index 26, before either render
        // setting is written.
        Raise(Directional(26));
    }
    catch (const TorvicManagedException& exception)
    {
        // The managed class name is taken from the raised object, as the C++ type is the same for
        // every managed exception.
        raised = exception.GetObject()->klass->name;
    }
    EXPECT_EQ(raised, "IndexOutOfRangeException");
    EXPECT_TRUE(g_Lighting.calls.empty());
}
} // namespace
