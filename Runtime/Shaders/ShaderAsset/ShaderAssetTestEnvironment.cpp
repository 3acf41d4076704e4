// The object model with the shader classes and the program text asset, for the shader asset tests.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Shaders/ShaderAsset/CGProgram.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <gtest/gtest.h>

namespace
{
class ShaderAssetTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterShaderClasses(registry);
                REGISTER_CLASS(TextAsset);
                RegisterCGProgramClass(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_ShaderAssetTestEnvironment =
    testing::AddGlobalTestEnvironment(new ShaderAssetTestEnvironment);
} // namespace
