// The object model with the input manager's class, so the key-name map exists.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Input/InputManager.h"

#include <gtest/gtest.h>

namespace
{
class InputTestEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { REGISTER_CLASS(InputManager); });
    }
    void TearDown() override { CleanupObjectModel(); }
};

testing::Environment* const g_InputTestEnvironment = testing::AddGlobalTestEnvironment(new InputTestEnvironment);
} // namespace
