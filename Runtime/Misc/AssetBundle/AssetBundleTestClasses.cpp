/*
 * Registers the engine classes and the two bundle classes with the type registry through a global
 * test environment, so that tests can produce objects by type.
 */
#include "Runtime/Misc/AssetBundle/AssetBundleTestClasses.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

IMPLEMENT_OBJECT_CLASS(DerivedAssetBundle, AssetBundle, "AssetBundle", 30142, kClassFlagsNone)

namespace
{
class AssetBundleEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        TypeRegistry& registry = GetTypeRegistry();
        RegisterAllClasses(registry);
        REGISTER_CLASS(AssetBundle);
        REGISTER_CLASS(DerivedAssetBundle);
        RegisterMonoScriptClass(registry);
        // Comes last, once the classes above have been registered.
        registry.Initialize();
    }
};
// Added during static initialization, before the tests run. The test framework takes ownership of
// the environment and deletes it.
testing::Environment* const g_AssetBundleEnvironment = testing::AddGlobalTestEnvironment(new AssetBundleEnvironment);
} // namespace
