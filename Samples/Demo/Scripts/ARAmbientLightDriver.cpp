/*
 * Feeds the session's ambient light estimates into a Light component and turns native
 * spherical-harmonics coefficients into managed arrays. Start finds the light and then subscribes
 * OnFrame, which handles frame updates until OnDestroy unsubscribes the same handler. The
 * coefficient methods stand apart from that path: they copy from a native pointer and flip signs
 * in the copy. The class blocks at the end describe both types to the scripting runtime.
 */
#include "Samples/Demo/Scripts/ARAmbientLightDriver.h"

#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

namespace Managed::VorunEngine::AR
{
namespace
{
// Three channels of nine coefficients, one channel after another, make up the 27.
constexpr int32_t kShCoefficientCount = 27;
constexpr int32_t kShChannelCoefficients = 9;
} // namespace

TorvicArrayOf<float>* DirectionalLightPart::CoefficientsFromPart()
{
    return CoefficientsFrom(sphericalHarmonicCoefficientsPtr);
}

TorvicArrayOf<float>* DirectionalLightPart::CoefficientsFrom(const float* coefficients)
{
    auto* copied = System::Collections::Generic::TorvicNewArrayOf<float>(kShCoefficientCount);
    // The copy only reads from the native side, so casting away const leaves the source unchanged.
    System::Runtime::InteropServices::Marshal::Copy(const_cast<float*>(coefficients), copied, 0, kShCoefficientCount);
    // first takes the values 0, 9 and 18, the start of each channel.
    for (int32_t first = 0; first < kShCoefficientCount; first += kShChannelCoefficients)
        FlipChannel(copied, first);
    return copied;
}

void DirectionalLightPart::FlipChannel(TorvicArrayOf<float>* coefficients, int32_t firstOfChannel)
{
    for (int32_t odd = 1; odd < 9; odd += 2)
    {
        // For the channel starting at 9 this reaches 10, 12, 14 and 16; the even places keep their
        // sign.
        float& value = TorvicArrayAt(NotNull(coefficients), firstOfChannel + odd);
        value = -value;
    }
}

void AmbientLightDriver::Start()
{
    // The light is looked up before the subscription, so OnFrame cannot run ahead of the lookup.
    targetLight = GetComponent<Light>();
    m_OnFrame = HandlerOn<ARFrameUpdate, &AmbientLightDriver::OnFrame>(this);
    ArSessionInterface::add_ARFrameUpdatedEvent(m_OnFrame);
}

void AmbientLightDriver::OnDestroy() { ArSessionInterface::remove_ARFrameUpdatedEvent(m_OnFrame); }

void AmbientLightDriver::OnFrame(VorunARCamera camera)
{
    // Frames carrying another kind of light data leave the light as it was.
    if (camera.lightData.arLightingType != LightDataKind::LightEstimate)
        return;
    Light* light = NotNull(targetLight);
    // An ambient intensity of 500 gives a light intensity of 0.5.
    light->set_intensity(camera.lightData.arLightEstimate.ambientIntensity / 1000.0f);
    light->set_colorTemperature(camera.lightData.arLightEstimate.ambientColorTemperature);
}

TORVIC_CLASS(kDemoScriptAssembly, DirectionalLightPart, System::ValueType, "VorunEngine.AR", "DirectionalLightPart",
             kTorvicTypePublic | kTorvicTypeSequentialLayout | kTorvicTypeSealed)
{
    using T = DirectionalLightPart;
    Method<&T::CoefficientsFromPart>("CoefficientsFromPart");
    Method<&T::CoefficientsFrom>("CoefficientsFrom");
    Method<&T::FlipChannel>("FlipChannel");
}

TORVIC_CLASS(kDemoScriptAssembly, AmbientLightDriver, MonoBehaviour, "VorunEngine.AR", "AmbientLightDriver",
             kTorvicTypePublic)
{
    using T = AmbientLightDriver;
    Field("targetLight", &T::targetLight, kTorvicFieldPrivate);
    Field("m_OnFrame", &T::m_OnFrame, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&T::Start>("Start", kTorvicMethodPrivate);
    Method<&T::OnDestroy>("OnDestroy", kTorvicMethodPrivate);
    Method<&T::OnFrame>("OnFrame");
}
} // namespace Managed::VorunEngine::AR
