// The test executable's global set-up: the engine's classes, the script classes and the test
// classes registered and initialised as engine start-up does (the script behaviour class installs
// its message handler, execution-order query and clone binder there).
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviourTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class MonoTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterScriptTestClasses(registry); });
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_MonoTestEnvironment = testing::AddGlobalTestEnvironment(new MonoTestEnvironment);
} // namespace
