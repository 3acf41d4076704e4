#pragma once
// A process-wide word that callers set for a scope and restore at its end, so that code can
// refuse or warn about operations made from inside callbacks.
#include <cstdint>

enum ExecutionRestriction : uint32_t
{
    // Physics and animation callbacks: immediate destruction is refused.
    kExecutionRestrictionNoImmediateDestroy = 1u << 0,
    // The awake pass of loading: message sending warns.
    kExecutionRestrictionSendMessageWarns = 1u << 2,
};

uint32_t GetExecutionRestrictions();
// Returns the previous word, for the caller to restore.
uint32_t SetExecutionRestrictions(uint32_t restrictions);

// Adds restrictions for the life of the scope, then puts back the word it found.
class ExecutionRestrictionsScope
{
  public:
    explicit ExecutionRestrictionsScope(uint32_t added);
    ~ExecutionRestrictionsScope();
    ExecutionRestrictionsScope(const ExecutionRestrictionsScope&) = delete;
    ExecutionRestrictionsScope& operator=(const ExecutionRestrictionsScope&) = delete;

  private:
    uint32_t m_Saved;
};
