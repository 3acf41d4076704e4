#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace CoreModuleRegistrationTests
{
// Two compiled descriptions of one class would leave two class records under one name.
TEST(CoreModuleRegistrationTest, EachClassOfTheCoreModuleIsDescribedOnce)
{
    EnsureTestScriptingRuntime();
    TorvicImage* image = torvic_image_create(Managed::VorunEngine::kCoreModuleAssembly);
    ASSERT_NE(image, nullptr);
    ASSERT_FALSE(image->classes.empty());
    // Instances of a generic class share its name and differ in their arguments.
    std::set<std::tuple<std::string, std::string, const TorvicClass*, std::vector<TorvicClass*>>> seen;
    for (const TorvicClass* klass : image->classes)
    {
        const auto key = std::make_tuple(std::string(klass->namespaze != nullptr ? klass->namespaze : ""),
                                         std::string(klass->name), klass->declaringType, klass->genericArguments);
        EXPECT_TRUE(seen.insert(key).second) << std::get<0>(key) << "." << std::get<1>(key);
    }
}
} // namespace CoreModuleRegistrationTests
