#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <new>

ConstantString::ConstantString(const ConstantString& other) : m_Block(other.m_Block)
{
    if (m_Block != nullptr)
        m_Block->references.fetch_add(1, std::memory_order_relaxed);
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    if (other.m_Block != nullptr)
        other.m_Block->references.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_Block = other.m_Block;
    return *this;
}

ConstantString& ConstantString::operator=(ConstantString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_Block = other.m_Block;
        other.m_Block = nullptr;
    }
    return *this;
}

void ConstantString::assign(const char* text, MemLabelId label)
{
    Release();
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0)
        return;
    void* memory =
        AllocateWithLabel(sizeof(Block) + length + 1, alignof(Block), label, kAllocateOptionNone, "", __LINE__);
    Block* block = new (memory) Block{{1}, label, length};
    char* characters = reinterpret_cast<char*>(block + 1);
    std::memcpy(characters, text, length + 1);
    m_Block = block;
}

const char* ConstantString::c_str() const
{
    return m_Block != nullptr ? reinterpret_cast<const char*>(m_Block + 1) : "";
}

size_t ConstantString::size() const { return m_Block != nullptr ? m_Block->length : 0; }

void ConstantString::Release()
{
    Block* block = m_Block;
    m_Block = nullptr;
    if (block == nullptr || block->references.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = block->label;
    block->~Block();
    FreeWithLabel(block, label);
}

bool operator==(const ConstantString& a, const ConstantString& b)
{
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}
