/*
 * Runs the particle light calls on real objects and checks three results: the copies that a
 * camera's culling receives, the copies that a merely simulated system fills, and the growth of a
 * system's bounds with the template light's range. The tests share one start-up of the job system
 * and object model. Each installs the calls first, makes a lamp whose id serves as the template,
 * lets its particle systems go out of scope and then uninstalls.
 */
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

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace ParticleLightsTests
{

namespace
{
// Brings the job system up before the object model and takes them down in the opposite order, once
// around the whole test run. The classes registered here have to cover the objects that the tests
// create.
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
// Runs during static initialisation, so the environment is known before the tests start.
// googletest takes ownership and deletes it, which is why no delete appears here.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new ParticleLightsEnvironment);

// Makes an object of T's own class, which is what makes the cast valid. The caller has to destroy
// it, as LightObject does in its destructor.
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
        // Both components are attached before Activate at the end, so the object becomes active
        // with its transform and light in place.
        gameObject.OnCreatedOrLoaded(0);
        AddComponent(gameObject, transform);
        light.Reset();
        AddComponent(gameObject, light);
        light.OnCreatedOrLoaded(0);
        gameObject.Activate();
    }
    ~LightObject()
    {
        // The components go before the game object that holds them.
        DestroySingleObject(&light);
        DestroySingleObject(&transform);
        DestroySingleObject(&gameObject);
    }
};

// The list is global and may hold other callbacks, so the test compares this count with an earlier
// one instead of expecting a fixed number.
size_t ExtraLightCallbacks()
{
    return GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest].GetCount();
}

// The records of one camera's culling that are particle light copies.
std::vector<SharedLightData*> CullCopies(CullResults& results, InstanceID templateLight)
{
    // With all bits set, the mask excludes no layer.
    results.sceneCullingParameters.cullingMask = 0xffffffffu;
    ScheduleLightCulling(results);
    std::vector<SharedLightData*> copies;
    // The lamp is a light of its own and gets a record too; comparing owner ids drops it and
    // leaves the copies. The pointers collected are borrowed from the results, so the caller keeps
    // those until it has finished with them.
    for (const VisibleLight& record : results.visibleLights.lights)
        if (record.light->m_OwnerInstanceID != templateLight)
            copies.push_back(record.light);
    return copies;
}

TEST(ParticleLights, CamerasReceiveTheCopiesOfALitSystem)
{
    InstallParticleLights();
    // Read after installing, since InstallParticleLights registers no callback itself; the first
    // prepare does, hence the expected growth by one.
    const size_t callbacksBefore = ExtraLightCallbacks();
    LightObject lamp;
    {
        // The inner scope destroys the system before the callback count is read again below.
        ParticleSystemObject made;
        ParticleSystem& system = made.system;
        system.GetModules().shapeModule.enabled = false;
        system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 960.0f);
        LightsModule& lights = system.GetModules().lightsModule;
        lights.enabled = true;
        // A ratio of 1 without random choice lights each particle, which makes the number of
        // copies predictable.
        lights.ratio = 1.0f;
        lights.randomDistribution = false;
        lights.light = lamp.light.GetInstanceID();
        system.Play(true);

        GetParticleLightCalls().prepareUpdate(system);
        EXPECT_EQ(ExtraLightCallbacks(), callbacksBefore + 1);
        // 960 particles a second over 1/32 second make 30.
        ASSERT_EQ(StepPlaying(system, 1, 1.0f / 32.0f), 30u);
        ParticleLightCopies* copies = system.GetLightCopies();
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(copies->GetActiveCount(), 30u);

        CullResults first;
        const std::vector<SharedLightData*> received = CullCopies(first, lamp.light.GetInstanceID());
        // Of the 30 active copies the camera gets 20, the first ones in active order; the test
        // leaves maxLights at its default.
        ASSERT_EQ(received.size(), 20u);
        for (size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ(received[i], copies->GetActive(i)) << i;

        // The next update keeps what the camera holds and fills the rest anew.
        GetParticleLightCalls().prepareUpdate(system);
        StepPlaying(system, 1, 1.0f / 32.0f);
        for (size_t i = 0; i < received.size(); ++i)
            EXPECT_EQ(copies->GetActive(i), received[i]) << i;
        // Released after the comparison, since the point is that an update leaves alone the copies
        // a camera still holds.
        ReleaseVisibleLights(first);

        // Without a template light nothing reaches the camera.
        lights.light = kInstanceIDNone;
        // The module's light id is read in prepare, so clearing it takes effect with this call.
        GetParticleLightCalls().prepareUpdate(system);
        CullResults second;
        EXPECT_TRUE(CullCopies(second, lamp.light.GetInstanceID()).empty());
        ReleaseVisibleLights(second);
    }
    // The system's clean-up released its copies and the last lit system took the callback along.
    EXPECT_EQ(ExtraLightCallbacks(), callbacksBefore);
    UninstallParticleLights();
}
// A system in world space emitting 960 particles a second, its lights module on (every particle
// lit) with the template light given.
ParticleSystem& LitSystem(ParticleSystemObject& made, InstanceID light)
{
    // The returned reference points into the object passed in and is valid as long as that lives.
    ParticleSystem& system = made.system;
    // Stored positions are then world positions, which lets a test compare them directly with the
    // copies' matrices.
    system.GetMainSettings().moveWithTransform = kParticleSimulationSpaceWorld;
    system.GetModules().emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 960.0f);
    LightsModule& lights = system.GetModules().lightsModule;
    lights.enabled = true;
    lights.ratio = 1.0f;
    lights.randomDistribution = false;
    lights.light = light;
    return system;
}

// A lit system that a script only simulates, never played, still fills one copy per particle, at
// the particle's position.
TEST(ParticleLights, ASimulatedSystemFillsItsCopies)
{
    InstallParticleLights();
    LightObject lamp;
    const struct
    {
        // The flags apply to the first step; the second step continues without a restart in both
        // cases.
        const char* name;
        uint32_t flags;
    } cases[] = {{"continuing", 0}, {"restarting", ParticleSystem::kSimulateRestart}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject made;
        ParticleSystem& system = LitSystem(made, lamp.light.GetInstanceID());
        system.Simulate(c.flags, 1.0f / 32.0f);
        system.Simulate(0, 1.0f / 32.0f);
        EXPECT_FALSE(system.IsPlaying());
        const ParticleStore& store = system.GetParticles();
        // Without particles the loop below would check nothing and the test would pass emptily.
        ASSERT_GT(store.GetParticleCount(), 0u);
        const ParticleLightCopies* copies = system.GetLightCopies();
        ASSERT_NE(copies, nullptr);
        // An assertion rather than an expectation, because the loop indexes the copies by
        // particle.
        ASSERT_EQ(copies->GetActiveCount(), store.GetParticleCount());
        for (size_t i = 0; i < store.GetParticleCount(); ++i)
        {
            const Vector3f at = copies->GetActive(i)->m_LocalToWorld.GetPosition();
            EXPECT_EQ(at, Vector3f(store.position[0][i], store.position[1][i], store.position[2][i])) << i;
        }
    }
    UninstallParticleLights();
}

// With the module on, the size margin of the bounds grows by the template's range times the range
// curve's scalar, never shrinking it; without a template light the range counts as 1.
TEST(ParticleLights, BoundsGrowByTheTemplatesRange)
{
    InstallParticleLights();
    LightObject lamp;
    lamp.light.SetRange(6.0f);
    const struct
    {
        // The expected factor is the larger of 1 and range times scalar: 6 × 0.5 gives 3, while 6
        // × 0.1 gives 0.6 and so stays at 1. With no light, 1 × 4 gives 4, and with the module off
        // the factor is 1.
        const char* name;
        bool enabled;
        bool withLight;
        float rangeScalar;
        float factor;
    } cases[] = {
        {"module off", false, true, 1.0f, 1.0f},        {"range 6", true, true, 1.0f, 6.0f},
        {"range 6, curve 0.5", true, true, 0.5f, 3.0f}, {"range 6, curve 0.1", true, true, 0.1f, 1.0f},
        {"no template light", true, false, 4.0f, 4.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemObject made;
        ParticleSystem& system = LitSystem(made, c.withLight ? lamp.light.GetInstanceID() : kInstanceIDNone);
        // Particles at rest at the origin, so the bounds are the margin alone.
        system.GetModules().initialModule.startSize.Reset(kMinMaxCurveConstant, 1.0f);
        system.GetModules().initialModule.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        system.GetModules().shapeModule.enabled = false;
        LightsModule& lights = system.GetModules().lightsModule;
        // Overrides the enabled state that LitSystem has just set.
        lights.enabled = c.enabled;
        lights.rangeCurve.Reset(kMinMaxCurveConstant, c.rangeScalar);
        system.Simulate(0, 1.0f / 32.0f);
        const ParticleStore& store = system.GetParticles();
        ASSERT_GT(store.GetParticleCount(), 0u);
        const ParticlePlaybackState& state = system.GetState();
        for (int axis = 0; axis < 3; ++axis)
        {
            const float* p = store.position[axis].data();
            // Measuring from the outermost particles isolates the margin from their positions. At
            // factor 3 the bounds must reach 0.71 × 3 = 2.13 beyond them on both sides of the
            // axis.
            const float highest = *std::max_element(p, p + store.GetParticleCount());
            const float lowest = *std::min_element(p, p + store.GetParticleCount());
            EXPECT_NEAR(state.boundsMax[axis] - highest, 0.71f * c.factor, 1e-5f) << axis;
            EXPECT_NEAR(lowest - state.boundsMin[axis], 0.71f * c.factor, 1e-5f) << axis;
        }
    }
    UninstallParticleLights();
}
} // namespace

} // namespace ParticleLightsTests
