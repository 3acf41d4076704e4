#pragma once
// Start-up registration of the engine's internal calls. Each binding unit holds a static table
// of {managed name, native function} pairs ("VorunEngine.Transform::INTERNAL_get_position", no
// parameter list) and adds it to the process-wide list from its static initialiser.
// RegisterAllInternalCalls registers every pair once, before any managed code runs.
#include <cstddef>
#include <cstdint>

struct InternalCallDefinition
{
    const char* name;
    const void* function;
};

class InternalCallTable
{
  public:
    // order fixes the registration order of the tables (ascending); entries keep table order.
    InternalCallTable(int32_t order, const InternalCallDefinition* definitions, size_t count);
    InternalCallTable(const InternalCallTable&) = delete;
    InternalCallTable& operator=(const InternalCallTable&) = delete;

    int32_t GetOrder() const { return m_Order; }
    const InternalCallDefinition* GetDefinitions() const { return m_Definitions; }
    size_t GetCount() const { return m_Count; }
    const InternalCallTable* GetNext() const { return m_Next; }

  private:
    friend size_t RegisterAllInternalCalls();
    int32_t m_Order;
    const InternalCallDefinition* m_Definitions;
    size_t m_Count;
    InternalCallTable* m_Next;
};

// Registers the pairs of one table through ScriptingAddInternalCall, in order.
void RegisterInternalCalls(const InternalCallDefinition* definitions, size_t count);
// Every table's pairs, tables by ascending order. Returns the number of pairs registered.
size_t RegisterAllInternalCalls();
