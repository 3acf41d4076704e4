#pragma once
// Queries of managed class attributes, answered by static methods of the core module's
// AttributeHelperEngine class (core class table) given the class's System.Type. Exceptions are
// logged by the invocation. Created by player start-up, destroyed at its shutdown; main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

class ManagedAttributeManager
{
  public:
    // The class of the returned System.Type, or null.
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass);
    // The returned array of System.Type objects, or null.
    ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
    // 0 when the call raised.
    int32_t GetDefaultExecutionOrderFor(ScriptingClassPtr klass);
};

void CreateManagedAttributeManager();
void DestroyManagedAttributeManager();
// Null outside start-up and shutdown.
ManagedAttributeManager* GetManagedAttributeManager();
