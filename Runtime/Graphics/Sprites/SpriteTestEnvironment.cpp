/*
 * Registers the texture and sprite classes with the object model before the tests run and cleans
 * the model up after them; googletest takes ownership of the environment object allocated here.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
void RegisterSpriteTestClasses(TypeRegistry& registry)
{
    RegisterTextureClasses(registry);
    RegisterSpriteClass(registry);
}

class SpriteEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterSpriteTestClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_SpriteEnvironment = testing::AddGlobalTestEnvironment(new SpriteEnvironment);
} // namespace
