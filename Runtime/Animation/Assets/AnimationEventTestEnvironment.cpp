// The event tests' global set-up: the script classes, the behaviour tests' classes and the clip
// classes, registered and initialised as engine start-up does.
#include "Runtime/Animation/Assets/AnimationAssetClasses.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class AnimationEventTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterScriptTestClasses(registry);
                RegisterAnimationAssetClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_AnimationEventTestEnvironment =
    testing::AddGlobalTestEnvironment(new AnimationEventTestEnvironment);
} // namespace
