#pragma once
// The runtime's fixed vocabulary of value names (channels, computation inputs and outputs,
// state and foot-solver quantities) with their ids, the CRC-32 of each name. Callers address
// entries by constant index; the order is fixed. Built on first use, thread-safe; read-only after.
#include <cstdint>

namespace vintral
{
constexpr uint32_t kBuiltinValueNameCount = 103;
constexpr uint32_t kGravityWeightNameIndex = 43;

struct BuiltinValueName
{
    uint32_t id;
    const char* name;
};
static_assert(sizeof(BuiltinValueName) == 16);

const BuiltinValueName* GetBuiltinValueNameTable();
// No range check: index is a constant below kBuiltinValueNameCount.
uint32_t GetBuiltinValueNameID(uint32_t index);
} // namespace vintral
