/*
 * Applies the light estimate carried by each session frame to the scene. Start gathers the lights
 * and subscribes OnFrame, which picks one of two paths by the estimate's kind: ApplyAmbient writes
 * to the gathered lights, ApplyShCoefficients fills the ambient probe and hands it to the render
 * settings. OnDestroy ends the subscription.
 */
#include "Samples/Demo/Scripts/ARLightEstimateApplier.h"

#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
namespace
{
// The render settings' custom ambient mode.
constexpr int32_t kCustomAmbient = 4;
} // namespace

void LightEstimateApplier::Start()
{
    sceneLights = VorunEngine::Object::FindObjectsOfType<Light>();
    ambientProbe = Rendering::SphericalHarmonicsL2{};
    // Subscribed last, so that no frame arrives before the lights and the probe are set.
    ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &LightEstimateApplier::OnFrame>(this));
}

// The event is static and would otherwise go on calling this applier after its destruction.
void LightEstimateApplier::OnDestroy()
{
    // Removed by equality: the same target and method.
    ArSessionInterface::remove_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &LightEstimateApplier::OnFrame>(this));
}

void LightEstimateApplier::OnFrame(VorunARCamera camera)
{
    switch (camera.lightData.arLightingType)
    {
    case LightDataKind::LightEstimate:
        ApplyAmbient(camera.lightData.arLightEstimate.ambientIntensity,
                     camera.lightData.arLightEstimate.ambientColorTemperature);
        break;
    case LightDataKind::DirectionalLightEstimate:
        ApplyShCoefficients(camera.lightData.arDirectonalLightEstimate);
        break;
    // Frames of any other kind leave the lighting as the last estimate set it.
    default: break;
    }
}

void LightEstimateApplier::ApplyAmbient(float intensity, float temperature)
{
    // Raises when called before Start has filled the array.
    TorvicArrayOf<Light*>* lights = NotNull(sceneLights);
    for (int32_t i = 0; i < TorvicArrayLength(lights); ++i)
    {
        Light* light = NotNull(TorvicArrayAt(lights, i));
        // An estimate of 1000 gives intensity 1, and 500 gives 0.5.
        light->set_intensity(intensity / 1000.0f);
        light->set_colorTemperature(temperature);
    }
}

void LightEstimateApplier::ApplyShCoefficients(DirectionalLightEstimate* estimate)
{
    TorvicArrayOf<float>* coefficients = NotNull(NotNull(estimate)->shCoefficients);
    // Nine coefficients per colour channel, one channel after another: channel 2, k 8 reads index
    // 26, the last of 27. With a shorter array the read raises partway, when the member probe is
    // already partly overwritten but the render settings are not.
    for (int32_t channel = 0; channel < 3; ++channel)
        for (int32_t k = 0; k < 9; ++k)
            ambientProbe.set_Item(channel, k, TorvicArrayAt(coefficients, channel * 9 + k));
    // The probe set is read but its baked probes keep their own coefficients.
    if (LightProbes* probes = LightmapSettings::get_lightProbes(); probes != nullptr)
    {
        (void)probes->get_count();
        (void)probes->get_bakedProbes();
    }
    // Reached only after all 27 reads; the probe is handed over before the mode that makes use of
    // it.
    RenderSettings::set_ambientProbe(ambientProbe);
    RenderSettings::set_ambientMode(static_cast<Rendering::AmbientMode>(kCustomAmbient));
}

TORVIC_CLASS(kDemoScriptAssembly, LightEstimateApplier, MonoBehaviour, "VorunEngine.AR", "LightEstimateApplier",
             kTorvicTypePublic)
{
    using T = LightEstimateApplier;
    // Neither field is serialized, since Start fills both again.
    Field("sceneLights", &T::sceneLights, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Field("ambientProbe", &T::ambientProbe, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnFrame>("OnFrame");
    Method<&T::ApplyAmbient>("ApplyAmbient");
    Method<&T::ApplyShCoefficients>("ApplyShCoefficients");
}
} // namespace Managed::VorunEngine::AR
