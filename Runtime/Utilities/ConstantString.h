#pragma once
// Shared, reference-counted constant text. Copies share one block allocated under the label the
// text was assigned with; the last copy frees it. The empty text needs no block. The count is
// atomic, so copies may be made and dropped on any thread; the text itself never changes.
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class ConstantString
{
  public:
    ConstantString() = default;
    ConstantString(const char* text, MemLabelId label) { assign(text, label); }
    ConstantString(const ConstantString& other);
    ConstantString(ConstantString&& other) noexcept : m_Block(other.m_Block) { other.m_Block = nullptr; }
    ConstantString& operator=(const ConstantString& other);
    ConstantString& operator=(ConstantString&& other) noexcept;
    ~ConstantString() { Release(); }

    // A null text assigns the empty text.
    void assign(const char* text, MemLabelId label);
    const char* c_str() const;
    size_t size() const;
    bool empty() const { return m_Block == nullptr; }

  private:
    struct Block
    {
        std::atomic<int32_t> references;
        MemLabelId label;
        size_t length;
    };

    void Release();

    Block* m_Block = nullptr;
};

// By text.
bool operator==(const ConstantString& a, const ConstantString& b);
