#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include "Runtime/BaseClasses/ClassRegistrationList.h"
#include "Runtime/BaseClasses/ComponentClassSets.h"
#include "Runtime/BaseClasses/ExecutionOrderTable.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

void InitializeObjectModel(ExtraClassRegistration registerExtraClasses)
{
    TypeRegistry& registry = GetTypeRegistry();
    RegisterAllClasses(registry);
    if (registerExtraClasses != nullptr)
        registerExtraClasses(registry);
    registry.Initialize();
    CreateExecutionOrderTable();
    GetMessageHandler().Initialize(Object::GetClassType());
    // The classes' initialise callbacks may look the managers' classes up in the context.
    InitializeManagerContext();
    registry.CallInitializeClass();
    // The graphics start-up callbacks run once the device exists (InitializeEngineGraphics), which
    // resolves again for the callbacks they set.
    GetMessageHandler().ResolveCallbacks();
}

void CleanupObjectModel()
{
    GetMessageHandler().Cleanup();
    GetTypeRegistry().CallCleanupClass();
    DestroyExecutionOrderTable();
    ClearComponentClassSets();
}
