#pragma once
// Memory labels: every allocation, free, container and string names what its memory is for.
// Labels 0 to 143 are built in; 144 and above are custom labels bound to allocator slots.
#include <cstdint>

enum MemLabelIdentifier : int32_t
{
#define MEM_LABEL(name, number) kMem##name = number,
#define MEM_LABEL_RESERVED(number)
#include "Runtime/Allocator/MemoryLabels.def"
#undef MEM_LABEL
#undef MEM_LABEL_RESERVED
    kMemLabelCount = 144,
};

struct MemLabelId
{
    int32_t identifier;

    MemLabelId() = default;
    // Built-in labels convert implicitly: AllocateWithLabel(size, 16, kMemString, ...).
    constexpr MemLabelId(int32_t id) : identifier(id) {}

    constexpr bool operator==(const MemLabelId& o) const { return identifier == o.identifier; }
    constexpr bool operator!=(const MemLabelId& o) const { return identifier != o.identifier; }
};
static_assert(sizeof(MemLabelId) == 4);

// Labels 0 to 4 take the temporary paths of the memory manager.
constexpr bool IsTemporaryLabel(MemLabelId label) { return label.identifier >= 0 && label.identifier <= 4; }
constexpr bool IsCustomLabel(MemLabelId label) { return label.identifier >= kMemLabelCount; }

// The name the out-of-memory report prints: "Custom" for 144 and above.
const char* GetMemoryLabelName(MemLabelId label);
