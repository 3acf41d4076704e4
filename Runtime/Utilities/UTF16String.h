#pragma once
// A 16-bit character string, not NUL-terminated. It either owns its buffer (allocated under its
// label) or refers to a managed string's characters, which the managed string keeps alive.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstdint>

class UTF16String
{
  public:
    explicit UTF16String(MemLabelId label = kMemUTF16String) : m_Label(label) {}
    // Ill-formed UTF-8 gives length 0.
    UTF16String(const char* utf8, MemLabelId label);
    UTF16String(const UTF16String& other, MemLabelId label);
    UTF16String(const UTF16String& other) : UTF16String(other, other.m_Label) {}
    ~UTF16String() { release(); }

    UTF16String& operator=(const UTF16String& other)
    {
        assign(other);
        return *this;
    }
    // Copies the characters into a buffer owned under this string's label.
    void assign(const UTF16String& other);
    void AssignFromUTF8(const char* utf8);
    // Refers to the managed string's characters without copying; null or empty gives empty.
    // Only the record's length and characters are read, so the managed runtime's string type
    // is the caller's and this layer needs no definition of it.
    template <typename ManagedString> void AssignFromScriptingString(const ManagedString* managed)
    {
        if (managed == nullptr)
            ReferToCharacters(nullptr, 0);
        else
            ReferToCharacters(managed->chars, managed->length);
    }

    const char16_t* data() const { return m_Data; }
    int32_t length() const { return m_Length; }
    bool empty() const { return m_Length == 0; }
    bool owns_data() const { return m_Owned; }
    MemLabelId get_memory_label() const { return m_Label; }

  private:
    void release();
    void ReferToCharacters(const char16_t* characters, int32_t length);

    char16_t* m_Data = nullptr;
    int32_t m_Length = 0;
    bool m_Owned = false;
    MemLabelId m_Label;
};
