// The test executable's global set-up: the engine's classes and the test classes, registered and
// numbered as engine start-up does.
#include "Runtime/Serialize/SerializedTestAsset.h"
#include "Runtime/Serialize/SerializedTestLink.h"
#include "Runtime/Serialize/SerializedTestProbe.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

namespace
{
class SerializeTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
        REGISTER_CLASS(SerializedTestAsset);
        REGISTER_CLASS(SerializedTestLink);
        REGISTER_CLASS(SerializedTestProbe);
        RegisterMonoScriptClass(registry);
        registry.Initialize();
        registry.CallInitializeClass();
        registry.CallPostInitializeClass();
    }
    void TearDown() override { GetTypeRegistry().CallCleanupClass(); }
};

testing::Environment* const g_SerializeTestEnvironment =
    testing::AddGlobalTestEnvironment(new SerializeTestEnvironment);
} // namespace
