#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Kept sorted by order as tables arrive during static initialisation (one thread).
InternalCallTable* g_FirstTable = nullptr;
} // namespace

InternalCallTable::InternalCallTable(int32_t order, const InternalCallDefinition* definitions, size_t count)
    : m_Order(order), m_Definitions(definitions), m_Count(count), m_Next(nullptr)
{
    InternalCallTable** link = &g_FirstTable;
    while (*link != nullptr && (*link)->m_Order <= order)
        link = &(*link)->m_Next;
    m_Next = *link;
    *link = this;
}

void RegisterInternalCalls(const InternalCallDefinition* definitions, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        ScriptingAddInternalCall(definitions[i].name, definitions[i].function);
}

size_t RegisterAllInternalCalls()
{
    size_t registered = 0;
    for (const InternalCallTable* table = g_FirstTable; table != nullptr; table = table->m_Next)
    {
        RegisterInternalCalls(table->m_Definitions, table->m_Count);
        registered += table->m_Count;
    }
    return registered;
}
