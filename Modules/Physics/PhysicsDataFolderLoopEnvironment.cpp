/*
 * Starts the manager context and then the physics module on top of the object model, and cleans
 * the module up while the object model still stands.
 */
#include "Modules/Physics/PhysicsDataFolderLoopEnvironment.h"

#include "Modules/Physics/PhysicsModule.h"
#include "Runtime/BaseClasses/ManagerContext.h"

PhysicsDataFolderLoopEnvironment::PhysicsDataFolderLoopEnvironment(void (*registerClasses)(TypeRegistry& registry))
    : DataFolderLoopObjectModel(registerClasses)
{
}

void PhysicsDataFolderLoopEnvironment::SetUp()
{
    DataFolderLoopObjectModel::SetUp();
    InitializeManagerContext();
    InitializePhysicsModule();
}

void PhysicsDataFolderLoopEnvironment::TearDown()
{
    CleanupPhysicsModule();
    DataFolderLoopObjectModel::TearDown();
}
