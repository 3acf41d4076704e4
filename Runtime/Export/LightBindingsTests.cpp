/*
 * Checks the light and light probe calls against native objects, mostly by reading the result back
 * from the native side. The light test keeps its own reference to the shared data across a setter
 * call, which lets it see whether the write went to a separate record. The probe test compares the
 * returned array with the native coefficients byte for byte, first with none and then with two.
 */
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace LightBindingsTests
{

namespace
{
using Obj = ScriptingObjectPtr;

class LightBindingsTest : public BindingTest
{
  protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        DeclareCoreModuleClasses({"Light", "LightProbes"});
    }
    // The light is reset before it joins its object, so a test starts from default values. The
    // test below counts on the default colour being opaque white.
    Light& MakeLight()
    {
        Light& light = Make<Light>();
        light.Reset();
        EXPECT_TRUE(AddComponent(MakeChild("Lamp", nullptr), light));
        return light;
    }
};

TEST_F(LightBindingsTest, TheSettersStoreOnAPrivateCopyOfTheSharedData)
{
    Light& light = MakeLight();
    const Obj self = Wrapper(light);
    // Takes a reference of its own, as a job would. This second holder is what makes the colour
    // setter write to a copy, and it must be given back with Release.
    SharedLightData* held = light.AcquireLightData();

    const ColorRGBAf red(1.0f, 0.0f, 0.0f, 0.5f);
    Icall<void(Obj, const ColorRGBAf*)>("VorunEngine.Light::set_color_Injected(VorunEngine.Color&)")(self, &red);
    EXPECT_NE(&light.GetLightData(), held) << "copy on write while a job holds the record";
    // The held record still has the white from before the call, so red was stored only in the
    // light's new record.
    EXPECT_EQ(held->m_Color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    held->Release();
    ColorRGBAf read;
    Icall<void(Obj, ColorRGBAf*)>("VorunEngine.Light::get_color_Injected(VorunEngine.Color&)")(self, &read);
    EXPECT_EQ(read, red);

    Icall<void(Obj, float)>("VorunEngine.Light::set_colorTemperature(System.Single)")(self, 4000.0f);
    EXPECT_EQ(light.GetLightData().m_ColorTemperature, 4000.0f);

    auto setIntensity = Icall<void(Obj, float)>("VorunEngine.Light::set_intensity(System.Single)");
    // Negative intensities are stored as 0: -2 becomes 0, while 2.5 and 0 are kept as given.
    const struct
    {
        float given;
        float stored;
    } intensities[] = {{2.5f, 2.5f}, {0.0f, 0.0f}, {-2.0f, 0.0f}};
    for (const auto& test : intensities)
    {
        setIntensity(self, test.given);
        EXPECT_EQ(light.GetLightData().m_Intensity, test.stored) << test.given;
    }
    EXPECT_EQ(ClassNameOf(RaisedBy([&] { setIntensity(nullptr, 1.0f); })), "System.NullReferenceException");
}

TEST_F(LightBindingsTest, BakedProbesCopyTheCoefficientsInOneBlock)
{
    LightProbes& probes = Make<LightProbes>();
    const Obj self = Wrapper(probes);
    auto baked = Icall<ScriptingArrayPtr(Obj)>("VorunEngine.LightProbes::get_bakedProbes()");
    ScriptingArrayPtr empty = baked(self);
    ASSERT_NE(empty, nullptr) << "an empty array, not null";
    EXPECT_EQ(ScriptingArrayGetLength(empty), 0u);
    EXPECT_EQ(Icall<int32_t(Obj)>("VorunEngine.LightProbes::get_count()")(self), 0);

    dynamic_array<SphericalHarmonicsL2>& coefficients = probes.GetMutableBakedCoefficients();
    coefficients.resize_initialized(2);
    // The first probe gets 0, 1, 2 and so on, the second 100, 101, 102, so swapped or shifted
    // elements would fail the comparison.
    for (int index = 0; index < SphericalHarmonicsL2::kFloatCount; ++index)
    {
        coefficients[0].sh[index] = float(index);
        coefficients[1].sh[index] = float(100 + index);
    }
    // Called again because an array is a snapshot: the empty one fetched earlier does not grow
    // with the coefficients.
    ScriptingArrayPtr copy = baked(self);
    ASSERT_EQ(ScriptingArrayGetLength(copy), 2u);
    EXPECT_EQ(std::memcmp(ScriptingArrayElementPtr(copy, 0, sizeof(SphericalHarmonicsL2)), coefficients.data(),
                          2 * sizeof(SphericalHarmonicsL2)),
              0);
}
} // namespace

} // namespace LightBindingsTests
