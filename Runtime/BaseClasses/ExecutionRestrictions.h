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
