#pragma once
// Shared, immutable text held as one pointer. A text found in the common-string block points
// into it: nothing is allocated, counted or freed. Any other text is a reference-counted heap
// copy, its characters preceded by {count, label}; copies share it and the last one frees it under
// the label it was assigned with. The count is atomic, so copies may be made and dropped on any
// thread; the text itself never changes.
#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

class ConstantString
{
  public:
    // The static empty string.
    ConstantString();
    ConstantString(const char* text, MemLabelId label);
    ConstantString(const ConstantString& other);
    ConstantString(ConstantString&& other) noexcept;
    ConstantString& operator=(const ConstantString& other);
    ConstantString& operator=(ConstantString&& other) noexcept;
    ~ConstantString() { Release(); }

    // A null text assigns the empty string.
    void assign(const char* text, MemLabelId label);
    const char* c_str() const { return m_String; }
    size_t size() const;
    bool empty() const { return m_String[0] == 0; }
    // Whether the text is the common-string block's copy (never counted or freed).
    bool IsStatic() const;

  private:
    struct Header
    {
        int32_t references;
        MemLabelId label;
    };
    static_assert(sizeof(Header) == 8, "the header precedes the characters of every heap string");

    void Release();

    const char* m_String;
};

// By text.
bool operator==(const ConstantString& a, const ConstantString& b);
