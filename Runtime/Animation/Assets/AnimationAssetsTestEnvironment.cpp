// The object model with the animation asset classes and their test classes, started the way
// engine start-up does, once per test executable.
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

#include <gtest/gtest.h>

namespace
{
class AnimationAssetsEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterAnimationAssetClasses(registry);
                REGISTER_CLASS(TestMotion);
                REGISTER_CLASS(TestController);
                REGISTER_CLASS(TestControllerUser);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_AnimationAssetsEnvironment =
    testing::AddGlobalTestEnvironment(new AnimationAssetsEnvironment);
} // namespace
