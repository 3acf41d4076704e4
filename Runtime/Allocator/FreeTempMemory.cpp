#include "Runtime/Allocator/FreeTempMemory.h"

FreeTempMemory::FreeTempMemory(size_t size, MemLabelId label, int32_t options) : m_Data(m_Stack), m_Label(label)
{
    // Size plus the alignment slack below the limit stays here (the test cannot wrap).
    if (size >= kStackBytes - (kAlignment - 1))
        m_Data = AllocateWithLabel(size, kAlignment, label, options, "", __LINE__);
}

FreeTempMemory::~FreeTempMemory()
{
    if (m_Data != m_Stack && m_Data != nullptr)
        FreeWithLabel(m_Data, m_Label);
}
