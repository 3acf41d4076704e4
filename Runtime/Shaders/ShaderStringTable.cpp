/*
 * Creates and frees the map behind the table and answers look-ups under the read lock. The map
 * holds bare pointers, so the text copies are allocated and released here by hand.
 */
#include "Runtime/Shaders/ShaderStringTable.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr size_t kTextAlignment = 16;
} // namespace

void ShaderStringTable::Create()
{
    if (m_Map == nullptr)
        m_Map = VORUN_NEW(Map, kMemShader)();
}

void ShaderStringTable::Destroy()
{
    if (m_Map == nullptr)
        return;
    for (const auto& entry : *m_Map)
        FreeText(entry.first);
    VORUN_DELETE(m_Map, kMemShader);
}

bool ShaderStringTable::Find(const char* text, int32_t& id) const
{
    // The map is dereferenced unchecked, so Create must have run.
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    const auto found = m_Map->find(text);
    if (found == m_Map->end())
        return false;
    id = found->second;
    return true;
}

char* ShaderStringTable::CopyText(const char* text)
{
    // The terminator is copied too: "true" takes 5 bytes.
    const size_t bytes = std::strlen(text) + 1;
    char* copy = static_cast<char*>(VORUN_MALLOC_ALIGNED(kMemShader, bytes, kTextAlignment));
    std::memcpy(copy, text, bytes);
    return copy;
}

void ShaderStringTable::FreeText(const char* text) { VORUN_FREE(kMemShader, const_cast<char*>(text)); }
