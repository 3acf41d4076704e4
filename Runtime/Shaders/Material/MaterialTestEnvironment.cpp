// The object model with the shader and material classes, for the material tests.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

namespace
{
class MaterialTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterShaderClasses(registry);
                RegisterMaterialClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_MaterialTestEnvironment = testing::AddGlobalTestEnvironment(new MaterialTestEnvironment);
} // namespace
