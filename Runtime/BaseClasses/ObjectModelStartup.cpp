#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include "Runtime/BaseClasses/ClassRegistrationList.h"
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
    GetMessageHandler().Initialize(Object::GetClassType());
    registry.CallInitializeClass();
    registry.CallPostInitializeClass();
    GetMessageHandler().ResolveCallbacks();
}

void CleanupObjectModel()
{
    GetMessageHandler().Cleanup();
    GetTypeRegistry().CallCleanupClass();
}
