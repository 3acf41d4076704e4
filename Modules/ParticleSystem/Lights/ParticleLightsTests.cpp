#include "Modules/ParticleSystem/Lights/ParticleLights.h"

#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticleSystemTestObjects.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
class ParticleLightsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeJobSystem();
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMeshClass(registry);
                RegisterTextureClasses(registry);
                RegisterParticleSystemClass(registry);
                RegisterLightClass(registry);
            });
    }
    void TearDown() override
    {
        CleanupObjectModel();
        ShutdownJobSystem();
    }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ParticleLightsEnvironment);

template <typename T> T& Produce()
{
    return *static_cast<T*>(
        Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// A point light on an active game object, destroyed at the end of the scope.
struct LightObject
{
    GameObject& gameObject = Produce<GameObject>();
    Transform& transform = Produce<Transform>();
    Light& light = Produce<Light>();

    LightObject()
    {
        gameObject.OnCreatedOrLoaded(0);
        AddComponent(gameObject, transform);
        light.Reset();
        AddComponent(gameObject, light);
        light.OnCreatedOrLoaded(0);
        gameObject.Activate();
    }
    ~LightObject()
    {
        DestroySingleObject(&light);
        DestroySingleObject(&transform);
        DestroySingleObject(&gameObject);
    }
};

size_t ExtraLightCallbacks()
{
    return GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest].GetCount();
}

// The records of one camera's culling that are particle light copies.
std::vector<SharedLightData*> CullCopies(CullResults& results, InstanceID templateLight)
{
    results.sceneCullingParameters.cullingMask = 0xffffffffu;
    ScheduleLightCulling(results);
    std::vector<SharedLightData*> copies;
    for (const VisibleLight& record : results.visibleLights.lights)
        if (record.light->m_OwnerInstanceID != templateLight)
            copies.push_back(record.light);
    return copies;
}

TEST(ParticleLights, CamerasReceiveTheCopiesOfALitSystem)
{
    InstallParticleLights();
    const size_t callbacksBefore = ExtraLightCallbacks();
    LightObject lamp;
    {
        ParticleSystemObject made;
        ParticleSystem& system = made.system;
        system.GetModules().shapeModule.enabled = false;
        system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 960.0f);
        LightsModule& lights = system.GetModules().lightsModule;
        lights.enabled = true;
        lights.ratio = 1.0f;
        lights.randomDistribution = false;
        lights.light = lamp.light.GetInstanceID();
        system.Play(true);

        GetParticleLightCalls().prepareUpdate(system);
        EXPECT_EQ(ExtraLightCallbacks(), callbacksBefore + 1);
        ASSERT_EQ(StepPlaying(system, 1, 1.0f / 32.0f), 30u);
        ParticleLightCopies* copies = system.GetLightCopies();
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(copies->GetActiveCount(), 30u);

        CullResults first;
        const std::vector<SharedLightData*> received = CullCopies(first, lamp.light.GetInstanceID());
        ASSERT_EQ(received.size(), 20u);
        for (size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ(received[i], copies->GetActive(i)) << i;

        // The next update keeps what the camera holds and fills the rest anew.
        GetParticleLightCalls().prepareUpdate(system);
        StepPlaying(system, 1, 1.0f / 32.0f);
        for (size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ(copies->GetActive(i), received[i]) << i;
        ReleaseVisibleLights(first);

        // Without a template light nothing reaches the camera.
        lights.light = kInstanceIDNone;
        GetParticleLightCalls().prepareUpdate(system);
        CullResults second;
        EXPECT_TRUE(CullCopies(second, lamp.light.GetInstanceID()).empty());
        ReleaseVisibleLights(second);
    }
    // The system's clean-up released its copies and the last lit system took the callback along.
    EXPECT_EQ(ExtraLightCallbacks(), callbacksBefore);
    UninstallParticleLights();
}
} // namespace
