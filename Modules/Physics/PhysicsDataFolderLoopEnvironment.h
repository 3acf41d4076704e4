#pragma once
// Test-only: the object model of the written-folder tests (DataFolderLoopObjectModel) with the
// manager context and the physics module started for the whole test executable.
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"

class PhysicsDataFolderLoopEnvironment : public DataFolderLoopObjectModel
{
  public:
    // `registerClasses` registers the physics classes and whatever else the tests need.
    explicit PhysicsDataFolderLoopEnvironment(void (*registerClasses)(TypeRegistry& registry));
    void SetUp() override;
    void TearDown() override;
};
