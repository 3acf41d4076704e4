/*
 * Brings the object model up with the texture classes before the first test runs and takes it down
 * after the last.
 */
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

namespace
{
class TextureEnvironment : public testing::Environment
{
  public:
    void SetUp() override { InitializeObjectModel(&RegisterTextureClasses); }
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest takes ownership of the environment and deletes it.
testing::Environment* const g_TextureEnvironment = testing::AddGlobalTestEnvironment(new TextureEnvironment);
} // namespace
