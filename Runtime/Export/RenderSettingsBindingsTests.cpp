/*
 * Calls the two setters by their managed names, first while no settings object is in the manager
 * context and then with one that the fixture creates and installs there. Results are read back
 * from the native object, so the test covers both the name lookup and the effect.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Export/BindingTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using ModeSetter = void(int32_t);
using ProbeSetter = void(const SphericalHarmonicsL2*);

class RenderSettingsBindingsTest : public BindingTest
{
  protected:
    void TearDown() override
    {
        // The context entry goes before the object does, so nothing can reach destroyed settings
        // through it. A test that never called MakeActive passes through here too, hence the null
        // check below.
        SetManagerPtrInContext(kRenderSettings, nullptr);
        if (m_Settings != nullptr)
            DestroySingleObject(m_Settings);
        BindingTest::TearDown();
    }
    RenderSettings& MakeActive()
    {
        m_Settings = static_cast<RenderSettings*>(
            Object::Produce(nullptr, RenderSettings::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        // The setters take no target argument and find these settings only through the context.
        SetManagerPtrInContext(kRenderSettings, m_Settings);
        return *m_Settings;
    }
    RenderSettings* m_Settings = nullptr;
};

TEST_F(RenderSettingsBindingsTest, TheSettersReachTheActiveScenesSettings)
{
    auto setMode = Icall<ModeSetter>("VorunEngine.RenderSettings::set_ambientMode(VorunEngine.Rendering.AmbientMode)");
    auto setProbe = Icall<ProbeSetter>(
        "VorunEngine.RenderSettings::set_ambientProbe_Injected(VorunEngine.Rendering.SphericalHarmonicsL2&)");
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    // 0.75 is exact in binary, so the comparisons below can ask for equality.
    probe.GetCoefficient(1, 0) = 0.75f;
    // Without a scene's settings nothing happens.
    setMode(4);
    setProbe(&probe);

    RenderSettings& settings = MakeActive();
    setMode(4);
    EXPECT_EQ(settings.GetAmbientMode(), 4);
    setProbe(&probe);
    EXPECT_EQ(settings.GetAmbientProbe().GetCoefficient(1, 0), 0.75f);
    // Mode 4 renders with the captured probe.
    EXPECT_EQ(settings.GetRenderingAmbientProbe().GetCoefficient(1, 0), 0.75f);
}
} // namespace
