#pragma once
// The engine's string: up to 15 characters inline, longer text on the heap under the string's
// memory label, or a reference to long-lived text it does not own (an external string), which
// is copied into owned storage before the first change.
#include "Runtime/Utilities/StringStorageDefault.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

class EngineString
{
  public:
    using value_type = char;
    using iterator = char*;
    using const_iterator = const char*;
    // Containers may move engine strings with plain memory copies: nothing points into them.
    using is_trivially_relocatable = std::true_type;

    static constexpr size_t npos = static_cast<size_t>(-1);

    EngineString() : m_Storage(kMemString) {}
    explicit EngineString(MemLabelId label) : m_Storage(label) {}
    EngineString(const char* s) : m_Storage(kMemString) { construct_from(s, std::strlen(s)); }
    EngineString(const char* s, MemLabelId label) : m_Storage(label) { construct_from(s, std::strlen(s)); }
    // A built-in label would otherwise convert to the length of the (text, length) constructor.
    EngineString(const char* s, MemLabelIdentifier label) : EngineString(s, MemLabelId(label)) {}
    EngineString(const char* s, size_t n, MemLabelId label = kMemString) : m_Storage(label) { construct_from(s, n); }
    // Keeps (text, length, built-in label) away from the substring constructor below.
    EngineString(const char* s, size_t n, MemLabelIdentifier label) : EngineString(s, n, MemLabelId(label)) {}
    explicit EngineString(const std::string& s, MemLabelId label = kMemString) : m_Storage(label)
    {
        construct_from(s.data(), s.size());
    }
    EngineString(const EngineString& other) : m_Storage(other.get_memory_label()) { assign(other); }
    EngineString(const EngineString& other, MemLabelId label) : m_Storage(label) { assign(other); }
    // min(count, size - position) bytes from position, under the source's label; position must
    // not exceed the source's size.
    EngineString(const EngineString& source, size_t position, size_t count);
    EngineString(EngineString&& other) noexcept : m_Storage(other.get_memory_label())
    {
        m_Storage.take(other.m_Storage);
    }

    EngineString& operator=(const EngineString& other) { return assign(other); }
    EngineString& operator=(EngineString&& other) noexcept;
    EngineString& operator=(const char* s) { return assign(s, std::strlen(s)); }

    // An external source makes this string external over the same characters.
    EngineString& assign(const EngineString& other);
    // s may point into this string's own characters.
    EngineString& assign(const char* s, size_t n);
    EngineString& assign(const char* s) { return assign(s, std::strlen(s)); }
    // Refers to s without copying; the caller keeps s alive while the string refers to it. The
    // text needs no terminator: c_str() of an external string is terminated only if s is.
    EngineString& assign_external(const char* s, size_t n)
    {
        m_Storage.assign_external(s, n);
        return *this;
    }

    // Exact: takes what is asked (never less than the size). Makes an external string owned.
    void reserve(size_t n) { m_Storage.reserve(n); }
    // Room for n bytes: nothing when the capacity (15 inline, the size for an external string)
    // is already greater, else reserve(n).
    void ensure_capacity(size_t n)
    {
        if (m_Storage.capacity() <= n)
            reserve(n);
    }
    // Characters between the old and the new size are not initialised. With grow set the
    // capacity at least doubles, which keeps repeated appends linear.
    void resize(size_t n, bool grow = false)
    {
        // Inline: readers resize every string they read, mostly within the current storage.
        if (n <= m_Storage.capacity() && !m_Storage.is_external())
            m_Storage.set_size(n);
        else
            resize_storage(n, grow);
    }

    // s may point into this string's own characters.
    EngineString& append(const char* s, size_t n);
    EngineString& append(const char* s) { return append(s, std::strlen(s)); }
    EngineString& append(const EngineString& other) { return append(other.c_str(), other.size()); }
    EngineString& operator+=(const EngineString& other) { return append(other); }
    EngineString& operator+=(const char* s) { return append(s); }
    EngineString& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }

    EngineString& erase(size_t pos, size_t count = npos);
    // Keeps an owned heap buffer for reuse; an external string lets go of its text.
    void clear();
    void clear_dealloc() { m_Storage.clear_dealloc(); }

    // The mutable accessors make an external string owned first.
    char* data()
    {
        if (m_Storage.is_external())
            m_Storage.reserve(m_Storage.size());
        return m_Storage.chars();
    }
    const char* data() const { return m_Storage.chars(); }
    const char* c_str() const { return m_Storage.chars(); }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + size(); }
    char& operator[](size_t i) { return data()[i]; }
    const char& operator[](size_t i) const { return c_str()[i]; }
    char back() const { return c_str()[size() - 1]; }

    size_t size() const { return m_Storage.size(); }
    size_t length() const { return m_Storage.size(); }
    bool empty() const { return m_Storage.size() == 0; }
    size_t capacity() const { return m_Storage.capacity(); }
    bool is_external() const { return m_Storage.is_external(); }
    // Whether the characters live in a heap buffer this string owns (neither inline nor external).
    bool owns_heap_buffer() const { return m_Storage.owns_heap(); }
    MemLabelId get_memory_label() const { return m_Storage.label(); }

    // Positions are npos when absent; an empty pattern is found at pos when pos <= size.
    size_t find(const char* s, size_t pos, size_t n) const;
    size_t find(const char* s, size_t pos = 0) const { return find(s, pos, std::strlen(s)); }
    size_t find(const EngineString& s, size_t pos = 0) const { return find(s.c_str(), pos, s.size()); }
    size_t find(char c, size_t pos = 0) const;
    // The last index at or before pos where the n bytes of s occur, or npos; an empty pattern
    // gives min(pos, size).
    size_t rfind(const char* s, size_t pos, size_t n) const;
    size_t rfind(const char* s, size_t pos = npos) const { return rfind(s, pos, std::strlen(s)); }

    // The difference of the first differing bytes (as unsigned); on equal prefixes negative when
    // this string is the shorter, positive when it is the longer.
    int compare(const char* s, size_t n) const;
    // Against NUL-terminated text: the first differing bytes' difference (as unsigned); 1 when
    // this string holds a NUL where s ends; when all bytes match, minus the next byte of s.
    int compare(const char* s) const;
    int compare(const EngineString& other) const { return compare(other.c_str(), other.size()); }

    std::string to_std_string() const { return std::string(c_str(), size()); }

  private:
    // resize beyond the storage, or of an external string.
    void resize_storage(size_t n, bool grow);
    // Fresh strings are empty and inline, so short text needs no checks beyond its length.
    void construct_from(const char* s, size_t n)
    {
        char* dest = n <= Storage::kInlineCapacity ? m_Storage.chars() : m_Storage.reset_storage(n);
        std::memcpy(dest, s, n);
        m_Storage.set_size(n);
    }
    bool points_into_own_characters(const char* s) const
    {
        const char* own = m_Storage.chars();
        return s >= own && s <= own + m_Storage.size();
    }

    using Storage = core::StringStorageDefault<char>;
    Storage m_Storage;
};
static_assert(sizeof(EngineString) == 40, "data pointer, 16-byte inline union, size, label, padding");

// Each result allocates at most once. The label is the left operand's, or the right one's when
// the text is on the left.
EngineString operator+(const EngineString& a, const EngineString& b);
EngineString operator+(const EngineString& a, const char* s);
EngineString operator+(const char* s, const EngineString& b);

inline bool operator==(const EngineString& a, const EngineString& b)
{
    return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
}
inline bool operator!=(const EngineString& a, const EngineString& b) { return !(a == b); }
inline bool operator==(const EngineString& a, const char* b) { return a.compare(b) == 0; }
inline bool operator!=(const EngineString& a, const char* b) { return a.compare(b) != 0; }

// Unsigned byte order over the common length, the shorter first on equal prefixes: the key
// order of every string-keyed map.
inline bool operator<(const EngineString& a, const EngineString& b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = std::memcmp(a.c_str(), b.c_str(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}
