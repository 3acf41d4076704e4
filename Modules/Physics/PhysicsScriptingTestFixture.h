#pragma once
// Test-only: the physics test fixture with the scripting runtime, the physics assembly's managed
// classes resolved in the module's class table, the engine's internal calls registered and
// wrappers made for the physics components, transforms and game objects.
#include "Modules/Physics/PhysicsTestFixture.h"

class PhysicsScriptingTest : public PhysicsTest
{
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
};
