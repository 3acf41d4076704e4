#pragma once
// The execution order of every class, by runtime type index: the order in which objects of one
// class run against those of another after loading. Every class runs at order 0. Created at
// object-model start-up once the registry is numbered; read on the main thread and while
// loading, never changed.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/RuntimeType.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class Object;

class ExecutionOrderTable
{
  public:
    explicit ExecutionOrderTable(uint32_t typeCount);

    // The order of a live object (a script behaviour's is its script's); 0 for an absent one.
    int32_t GetExecutionOrderForInstanceID(InstanceID id) const;
    // The same, with the object's class already known.
    int32_t GetExecutionOrder(InstanceID id, const RuntimeType* type) const;

  private:
    int32_t GetClassExecutionOrder(const RuntimeType* type) const;

    dynamic_array<int32_t> m_ClassOrder;
};

// Script behaviours run at their script's order, which the scripting runtime answers; until it
// installs the query they run at their class's order. Set on the main thread at class start-up.
using ScriptExecutionOrderQuery = int32_t (*)(const Object& scriptBehaviour);
void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query);

void CreateExecutionOrderTable();
void DestroyExecutionOrderTable();
const ExecutionOrderTable& GetExecutionOrderTable();

// True when the order of a is below that of b.
bool CompareExecutionOrder(InstanceID a, InstanceID b);
