/*
 * Answers in what order objects of different classes run, from one integer per runtime type index
 * that starts at 0. A lookup by instance id resolves the object first and lets an installed script
 * query override the class value; a lookup by type goes straight to the array.
 * CreateExecutionOrderTable must run before CompareExecutionOrder, which reads the single global
 * table.
 */
#include "Runtime/BaseClasses/ExecutionOrderTable.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
ExecutionOrderTable* g_ExecutionOrderTable = nullptr;
ScriptExecutionOrderQuery g_ScriptExecutionOrderQuery = nullptr;
} // namespace

void SetScriptExecutionOrderQuery(ScriptExecutionOrderQuery query) { g_ScriptExecutionOrderQuery = query; }

ExecutionOrderTable::ExecutionOrderTable(uint32_t typeCount) : m_ClassOrder(kMemBaseObject)
{
    m_ClassOrder.resize_initialized(typeCount, 0);
}

int32_t ExecutionOrderTable::GetClassExecutionOrder(const RuntimeType* type) const
{
    // The array is sized once from the registry's type count, so a type numbered later falls
    // outside it and gets order 0.
    if (type == nullptr || type->runtimeTypeIndex >= m_ClassOrder.size())
        return 0;
    return m_ClassOrder[type->runtimeTypeIndex];
}

int32_t ExecutionOrderTable::GetExecutionOrderForInstanceID(InstanceID id) const
{
    const Object* object = ResolvePPtr(id);
    if (object == nullptr)
        return 0;
    if (g_ScriptExecutionOrderQuery != nullptr && object->IsScriptBehaviourQuery())
        return g_ScriptExecutionOrderQuery(*object);
    return GetClassExecutionOrder(RuntimeType::GetTypeByIndex(object->GetRuntimeTypeIndex()));
}

int32_t ExecutionOrderTable::GetExecutionOrder([[maybe_unused]] InstanceID id, const RuntimeType* type) const
{
    return GetClassExecutionOrder(type);
}

void CreateExecutionOrderTable()
{
    VORUN_ASSERT(g_ExecutionOrderTable == nullptr, "the execution order table exists already");
    g_ExecutionOrderTable = VORUN_NEW(ExecutionOrderTable, kMemBaseObject)(GetTypeRegistry().GetTypeCount());
}

void DestroyExecutionOrderTable()
{
    VORUN_DELETE(g_ExecutionOrderTable, kMemBaseObject);
    g_ExecutionOrderTable = nullptr;
}

const ExecutionOrderTable& GetExecutionOrderTable()
{
    VORUN_ASSERT(g_ExecutionOrderTable != nullptr, "the execution order table is made at object-model start-up");
    return *g_ExecutionOrderTable;
}

bool CompareExecutionOrder(InstanceID a, InstanceID b)
{
    const ExecutionOrderTable& table = GetExecutionOrderTable();
    // Strictly less, so two objects of equal order give false both ways, as a sort predicate
    // needs.
    return table.GetExecutionOrderForInstanceID(a) < table.GetExecutionOrderForInstanceID(b);
}
