// The light's serialized form (class "Light", version 8) with the upgrades of older data, and
// its class registration.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Lighting/HaloManager.h"
#include "Runtime/Lighting/InputLightFalloffTable.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightAnimationBinding.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Lighting/LightSerializeTraits.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Serialize/Transfer/BitFieldTransfer.h"
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

#include <type_traits>

namespace
{
constexpr uint32_t kCompactMeta = 0x200000;

// Checks the type before the cast, so an id that resolves to nothing or to another kind of object
// gives null.
Light* ResolveLight(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Light::GetClassType()) ? static_cast<Light*>(object) : nullptr;
}
void RefreshHalosAndFlares()
{
    if (LightRegistry* registry = GetLightRegistry())
        registry->ForEachLight(
            [](Light& light)
            {
                light.UpdateHalo();
                light.UpdateFlare();
            });
}
} // namespace

// One body serves writing, reading and building the type tree, so the order of the calls is the
// byte layout: a plain stream read has no names to find a field by. The upgrades compile only into
// checked reads, which know the stored version.
template <typename TransferFunction> void TransferLightLayout(Light& light, TransferFunction& transfer)
{
    transfer.SetVersion(8);
    // Reads and remaps change the data, so the light first gets a block of its own and another
    // holder, such as a job, keeps the values it had. The reference below must be taken after
    // this, since m_LightData may be replaced here.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapping())
        light.MakeDataUnique();
    SharedLightData& data = *light.m_LightData;
    transfer.Transfer("m_Type", data.m_Type);
    transfer.Transfer("m_Color", data.m_Color, kCompactMeta);
    transfer.Transfer("m_Intensity", data.m_Intensity);
    transfer.Transfer("m_Range", data.m_Range);
    transfer.Transfer("m_SpotAngle", data.m_SpotAngle);
    // Data up to version 2 holds no cookie size. It is derived from the spot angle, which must
    // have been read by now: an angle of 30 gives 60.
    bool cookieSizeFromAngle = false;
    if constexpr (IsLightCheckedRead<TransferFunction>())
        cookieSizeFromAngle = transfer.StoredVersionAtMost(2);
    if (cookieSizeFromAngle)
        data.m_CookieSize = 2.0f * data.m_SpotAngle;
    else
        transfer.Transfer("m_CookieSize", data.m_CookieSize);
    transfer.Transfer("m_Shadows", data.m_Shadows);
    transfer.TransferObjectReference("m_Cookie", "PPtr<Texture>", data.m_Cookie);
    transfer.Transfer("m_DrawHalo", data.m_DrawHalo);
    transfer.Align();
    transfer.Transfer("m_BakingOutput", data.m_BakingOutput);
    if constexpr (IsLightCheckedRead<TransferFunction>())
    {
        // The older flag overrules the baking output read just above. It starts from isBaked, so
        // data without the flag keeps that value. A lightmapped light becomes baked and keeps its
        // mixed mode; any other becomes realtime with mode 2.
        if (transfer.StoredVersionAtMost(6))
        {
            bool lightmapped = data.m_BakingOutput.isBaked;
            transfer.Transfer("m_ActuallyLightmapped", lightmapped);
            LightBakingOutput& output = data.m_BakingOutput;
            output.probeOcclusionLightIndex = -1;
            output.isBaked = lightmapped;
            if (lightmapped)
                output.lightmapBakeMode.lightmapBakeType = kLightmapBakeBaked;
            else
            {
                output.lightmapBakeMode.lightmapBakeType = kLightmapBakeRealtime;
                output.lightmapBakeMode.mixedLightingMode = 2;
            }
        }
    }
    transfer.TransferObjectReference("m_Flare", "PPtr<Flare>", light.m_Flare);
    transfer.Transfer("m_RenderMode", data.m_RenderMode);
    // The mask travels as a BitField with its own m_Bits node. It is copied back just when a read
    // reports it transferred, so data without the field leaves the light's mask alone.
    BitField cullingMask{data.m_CullingMask};
    if (transfer.Transfer("m_CullingMask", cullingMask) && transfer.IsReading())
        data.m_CullingMask = cullingMask.m_Bits;
    transfer.Transfer("m_Lightmapping", data.m_Lightmapping);
    transfer.Transfer("m_AreaSize", data.m_AreaSize, kCompactMeta);
    transfer.Transfer("m_BounceIntensity", data.m_BounceIntensity);
    data.RefreshFalloffTable();
    transfer.Transfer("m_ColorTemperature", data.m_ColorTemperature);
    transfer.Transfer("m_UseColorTemperature", data.m_UseColorTemperature);
    transfer.Align();
    // The upgrades add up: version 2 data passes through all four, version 7 data through the
    // colour temperature step alone.
    if constexpr (IsLightCheckedRead<TransferFunction>())
    {
        if (transfer.StoredVersionAtMost(5))
        {
            // Doubling comes before the curve because the curve is not linear. In linear space
            // 0.25 becomes 0.5 and then about 0.735; the other order would give about 1.07. The
            // active colour space must therefore be set before an old light is read.
            data.m_Intensity *= 2.0f;
            if (GetActiveColorSpace() == kLinearColorSpace)
                data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
        }
        if (transfer.StoredVersionAtMost(7))
        {
            data.m_ColorTemperature = 6570.0f;
            data.m_UseColorTemperature = false;
        }
    }
}

IMPLEMENT_OBJECT_CLASS_FULL(Light, Behaviour, "Light", "", "Core", Light::kClassID, kClassFlagsNone,
                            (TypeCallbacks{&Light::InitializeClass, nullptr, &Light::CleanupClass}))
IMPLEMENT_TRANSFER_FIELDS(Light, Behaviour, TransferLightLayout)

void Light::InitializeClass()
{
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterRenamedField("Light", "m_Color", "m_ColorFilter");
    SetRenderSettingsLightAccess(
        {&ResolveLight, []() { return FindBrightestDirectionalLight(false); }, &RefreshHalosAndFlares});
    RegisterLightAnimationBinding();
    // The halo list, the light registry, the reflection probes and the falloff table are made and
    // freed here: their owners (the graphics settings, the render settings and the GI runtime) sit
    // below the lights.
    HaloManager::CreateHaloList();
    LightRegistry::Create();
    ReflectionProbeManager::Create();
    // The registry is fetched on each run of the step and not captured, so the step holds no
    // pointer that Destroy would leave dangling.
    SetPrepareSceneStep(PrepareSceneStep::Lights,
                        []
                        {
                            if (LightRegistry* registry = GetLightRegistry())
                                registry->ProcessChangedTransforms();
                        });
}

// The scene step and the render settings' functions go first, because both lead to the registry
// destroyed further down.
void Light::CleanupClass()
{
    SetPrepareSceneStep(PrepareSceneStep::Lights, nullptr);
    UnregisterLightAnimationBinding();
    SetRenderSettingsLightAccess({});
    ReflectionProbeManager::Destroy();
    LightRegistry::Destroy();
    HaloManager::DestroyHaloList();
    ReleaseInputLightFalloffTable();
}

void RegisterLightClass(TypeRegistry& registry) { REGISTER_CLASS(Light); }
