// The one object model of the splash screen tests: textures, sprites, shaders with the shader
// name registry, materials and the player settings.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

namespace
{
class SplashScreenEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterSpriteClass(registry);
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
                REGISTER_CLASS(PlayerSettings);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new SplashScreenEnvironment);
} // namespace
