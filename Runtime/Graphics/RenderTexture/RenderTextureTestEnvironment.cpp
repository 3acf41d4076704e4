/*
 * Sets up the object model with the texture and render-texture classes before the first test and
 * cleans it up after the last.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
class RenderTextureEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterTextureClasses(registry);
                RegisterRenderTextureClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// Initializing this global does the registration; GoogleTest owns the object and deletes it.
testing::Environment* const g_RenderTextureEnvironment =
    testing::AddGlobalTestEnvironment(new RenderTextureEnvironment);
} // namespace
