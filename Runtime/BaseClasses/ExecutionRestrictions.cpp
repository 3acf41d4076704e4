/*
 * Keeps the restriction bits in one atomic word; scopes restore the word they found, so nested
 * ones must end in reverse order.
 */
#include "Runtime/BaseClasses/ExecutionRestrictions.h"

#include <atomic>

namespace
{
// Read from loading threads too, written on the main thread.
std::atomic<uint32_t> g_ExecutionRestrictions{0};
} // namespace

uint32_t GetExecutionRestrictions() { return g_ExecutionRestrictions.load(std::memory_order_relaxed); }

uint32_t SetExecutionRestrictions(uint32_t restrictions)
{
    return g_ExecutionRestrictions.exchange(restrictions, std::memory_order_relaxed);
}

// With bit 0 already set, adding 4 gives 5, and the destructor puts back 1.
ExecutionRestrictionsScope::ExecutionRestrictionsScope(uint32_t added)
    : m_Saved(SetExecutionRestrictions(GetExecutionRestrictions() | added))
{
}

ExecutionRestrictionsScope::~ExecutionRestrictionsScope() { SetExecutionRestrictions(m_Saved); }
