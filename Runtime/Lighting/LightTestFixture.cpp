/*
 * Brings up the job system and the object model once for the whole test program, and makes and
 * destroys the objects that light tests use. Objects come from `Produce`, which notes their
 * instance ids, and the teardown destroys whatever is left of them after each test.
 */
#include "Runtime/Lighting/LightTestFixture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/LightProbes/LightProbes.h"

IMPLEMENT_OBJECT_CLASS(LightTestCookie, Texture, "Core", 931081, kClassFlagsNone)

namespace
{
class LightEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The job system starts first and stops last, so it is available for the object model's
        // whole lifetime.
        InitializeJobSystem();
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                REGISTER_CLASS(LightTestCookie);
                RegisterLightClass(registry);
                RegisterRenderSettingsClass(registry);
                RegisterCameraClass(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterLightProbesClasses(registry);
            });
    }
    void TearDown() override
    {
        CleanupObjectModel();
        ShutdownJobSystem();
    }
};
// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes it.
testing::Environment* const g_LightEnvironment = testing::AddGlobalTestEnvironment(new LightEnvironment);
} // namespace

void LightTest::TearDown()
{
    // Newest first, and by id rather than by pointer: a test may have destroyed an object itself,
    // and the lookup then finds nothing to destroy.
    for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
    {
        if (Object* object = LookUpRegistered(*it))
            DestroySingleObject(object);
    }
}

Light& LightTest::MakeLight(const Vector3f& position, bool active)
{
    GameObject& gameObject = Produce<GameObject>();
    gameObject.SetName("Light");
    gameObject.OnCreatedOrLoaded(0);
    Transform& transform = Produce<Transform>();
    EXPECT_TRUE(AddComponent(gameObject, transform));
    transform.SetPosition(position);
    Light& light = Produce<Light>();
    light.Reset();
    EXPECT_TRUE(AddComponent(gameObject, light));
    light.OnCreatedOrLoaded(0);
    // Activation comes last, when the transform is placed and the light is attached and reset, so
    // an active light registers in its finished state.
    if (active)
        gameObject.Activate();
    return light;
}

LightTestCookie& LightTest::MakeCookie(int32_t width, int32_t height, int32_t dimension)
{
    LightTestCookie& cookie = Produce<LightTestCookie>();
    cookie.width = width;
    cookie.height = height;
    cookie.dimension = dimension;
    return cookie;
}
