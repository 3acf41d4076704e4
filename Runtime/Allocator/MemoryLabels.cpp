#include "Runtime/Allocator/MemoryLabels.h"

#include <iterator>

namespace
{
// Indexed by label; the reserved numbers keep their place.
const char* const kMemLabelNames[] = {
#define MEM_LABEL(name, number) #name,
#define MEM_LABEL_RESERVED(number) "Reserved" #number,
#include "Runtime/Allocator/MemoryLabels.def"
#undef MEM_LABEL
#undef MEM_LABEL_RESERVED
};
static_assert(std::size(kMemLabelNames) == kMemLabelCount, "one name per built-in label");

// The list must run without gaps from 0, so that a label's number is its place in the names.
constexpr int32_t kListedNumbers[] = {
#define MEM_LABEL(name, number) number,
#define MEM_LABEL_RESERVED(number) number,
#include "Runtime/Allocator/MemoryLabels.def"
#undef MEM_LABEL
#undef MEM_LABEL_RESERVED
};
constexpr bool NumbersRunInOrder()
{
    for (size_t i = 0; i < std::size(kListedNumbers); ++i)
        if (kListedNumbers[i] != int32_t(i))
            return false;
    return true;
}
static_assert(NumbersRunInOrder(), "labels listed in number order without gaps");
} // namespace

const char* GetMemoryLabelName(MemLabelId label)
{
    if (label.identifier < 0 || label.identifier >= kMemLabelCount)
        return "Custom";
    return kMemLabelNames[label.identifier];
}
