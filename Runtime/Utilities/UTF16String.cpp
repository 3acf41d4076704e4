/*
 * Fills and empties the string's buffer, either with an owned copy or with a reference to somebody
 * else's characters. The old contents are released before new ones are stored, and m_Owned records
 * whether the next release has to free the buffer or just forget it.
 */
#include "Runtime/Utilities/UTF16String.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstring>

UTF16String::UTF16String(const char* utf8, MemLabelId label) : m_Label(label) { AssignFromUTF8(utf8); }

UTF16String::UTF16String(const UTF16String& other, MemLabelId label) : m_Label(label) { assign(other); }

void UTF16String::release()
{
    if (m_Owned)
        FreeWithLabel(m_Data, m_Label);
    m_Data = nullptr;
    m_Length = 0;
    m_Owned = false;
}

void UTF16String::assign(const UTF16String& other)
{
    // Without this, release would free the very characters about to be copied.
    if (this == &other)
        return;
    release();
    if (other.m_Length == 0)
        return;
    const size_t bytes = static_cast<size_t>(other.m_Length) * sizeof(char16_t);
    m_Data = static_cast<char16_t*>(AllocateWithLabel(bytes, 16, m_Label, kAllocateOptionNone, "", __LINE__));
    std::memcpy(m_Data, other.m_Data, bytes);
    m_Length = other.m_Length;
    m_Owned = true;
}

void UTF16String::AssignFromUTF8(const char* utf8)
{
    release();
    if (utf8 == nullptr)
        return;
    const size_t byteCount = std::strlen(utf8);
    // The length is an int32 count of units; longer text cannot be represented.
    if (byteCount == 0 || byteCount > INT32_MAX)
        return;
    // One unit per byte is always enough: every UTF-8 sequence yields at most one unit.
    m_Data = static_cast<char16_t*>(
        AllocateWithLabel(byteCount * sizeof(char16_t), 16, m_Label, kAllocateOptionNone, "", __LINE__));
    // Set before the outcome of the conversion is known: ill-formed text leaves length 0 with a
    // buffer that still has to be freed.
    m_Owned = true;
    size_t units = 0;
    UTF8ToUTF16(utf8, byteCount, m_Data, &units);
    m_Length = static_cast<int32_t>(units);
}

void UTF16String::ReferToCharacters(const char16_t* characters, int32_t length)
{
    release();
    if (characters == nullptr || length <= 0)
        return;
    // m_Owned stays false after release, so these characters are never freed from here.
    m_Data = const_cast<char16_t*>(characters);
    m_Length = length;
}
