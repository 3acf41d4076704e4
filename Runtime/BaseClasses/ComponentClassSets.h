#pragma once
// The component class sets that component addition and removal consult: the classes a component
// requires on its game object, the classes it cannot share a game object with, and the classes of
// which a game object may hold several. Built on the first query from the modules' requirement
// tables and fixed rules; emptied at runtime clean-up. Main thread.
#include "Runtime/Allocator/dynamic_array.h"

struct RuntimeType;

using ComponentClassSet = dynamic_array<const RuntimeType*>;

// Sorted by the address of the type records; empty for a class without entries.
const ComponentClassSet& GetRequiredClasses(const RuntimeType* type);
const ComponentClassSet& GetConflictingClasses(const RuntimeType* type);
bool IsMultipleAllowed(const RuntimeType* type);

// Drops the sets; the next query builds them again (after the registry or the module tables
// changed).
void ClearComponentClassSets();
