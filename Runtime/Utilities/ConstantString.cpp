/*
 * Decides for each text whether to point into the common-string block or to keep a counted heap
 * copy, and keeps the count right as strings are copied, moved and dropped. assign makes the
 * choice, Release gives up the hold, and the copy and move operators pass the pointer on. IsStatic
 * separates the two kinds, so block pointers never reach the counting code.
 */
#include "Runtime/Utilities/ConstantString.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/CommonStringTable.h"

#include <atomic>
#include <cstring>

namespace
{
constexpr size_t kHeapAlignment = 16;

// Works for heap strings only, since static text has no header in front of it. The 8 is the size
// of Header, whose first field is the count.
std::atomic_ref<int32_t> ReferencesOf(const char* characters)
{
    // The header sits right before the characters of a heap string; its count is only ever
    // touched atomically.
    int32_t* references = reinterpret_cast<int32_t*>(const_cast<char*>(characters) - 8);
    return std::atomic_ref<int32_t>(*references);
}
} // namespace

ConstantString::ConstantString() : m_String(CommonStringTable::kEmptyString) {}

// The pointer is nulled first because assign starts with Release, which reads it.
ConstantString::ConstantString(const char* text, MemLabelId label) : m_String(nullptr) { assign(text, label); }

ConstantString::ConstantString(const ConstantString& other) : m_String(nullptr) { *this = other; }

ConstantString::ConstantString(ConstantString&& other) noexcept : m_String(other.m_String)
{
    other.m_String = CommonStringTable::kEmptyString;
}

ConstantString& ConstantString::operator=(const ConstantString& other)
{
    if (this == &other)
        return *this;
    // If both strings already share one heap block, its count is at least 2, so this cannot free
    // what is about to be taken over.
    Release();
    m_String = other.m_String;
    if (!IsStatic())
        ReferencesOf(m_String).fetch_add(1, std::memory_order_seq_cst);
    return *this;
}

ConstantString& ConstantString::operator=(ConstantString&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_String = other.m_String;
        other.m_String = CommonStringTable::kEmptyString;
    }
    return *this;
}

void ConstantString::assign(const char* text, MemLabelId label)
{
    Release();
    if (text == nullptr)
        text = "";
    if (const char* common = FindCommonString(GetCommonStringTable(), text))
    {
        m_String = common;
        return;
    }
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(
        AllocateWithLabel(length + sizeof(Header) + 1, kHeapAlignment, label, kAllocateOptionNone, "", __LINE__));
    Header header{1, label};
    std::memcpy(block, &header, sizeof(header));
    std::memcpy(block + sizeof(Header), text, length + 1);
    m_String = block + sizeof(Header);
}

size_t ConstantString::size() const { return std::strlen(m_String); }

bool ConstantString::IsStatic() const { return m_String == nullptr || CommonStringTable::ContainsWithEmpty(m_String); }

void ConstantString::Release()
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last holder.
    if (!IsStatic() && ReferencesOf(m_String).fetch_sub(1, std::memory_order_seq_cst) == 1)
    {
        char* block = const_cast<char*>(m_String) - sizeof(Header);
        Header header;
        std::memcpy(&header, block, sizeof(header));
        FreeWithLabel(block, header.label);
    }
    m_String = nullptr;
}

bool operator==(const ConstantString& a, const ConstantString& b)
{
    return a.c_str() == b.c_str() || std::strcmp(a.c_str(), b.c_str()) == 0;
}
