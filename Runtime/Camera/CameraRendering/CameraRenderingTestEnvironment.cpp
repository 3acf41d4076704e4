// The one object model of the camera rendering tests.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

namespace
{
// Brings the object model up once before the first test of the program and takes it down after the
// last one, so the tests share one type registry instead of building their own.
class CameraRenderingEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The callback receives the registry during startup. A class that a camera rendering test
        // produces, such as GraphicsSettings or RenderTexture, has to be registered by then.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
                RegisterCameraClass(registry);
                REGISTER_CLASS(GraphicsSettings);
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                RegisterLightmapSettingsClasses(registry);
                RegisterLightProbesClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// The initializer runs before main, so gtest knows the environment before it starts any test.
// Gtest takes ownership of the object, so it must not be deleted here.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new CameraRenderingEnvironment);
} // namespace
