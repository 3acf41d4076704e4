/*
 * Holds the larger members of the string. They work on a storage object whose characters are
 * inline, in an owned heap buffer, or foreign text that may only be read. Each change therefore
 * first makes sure the characters are owned and have room, and set_size then records the length
 * and writes the terminator. Pointers passed in may refer to the string itself, so assign and
 * append check for that before the buffer can change.
 */
#include "Runtime/Utilities/EngineString.h"

#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <climits>

// When the labels differ, other keeps its text, because assign only reads it.
EngineString& EngineString::operator=(EngineString&& other) noexcept
{
    if (this == &other)
        return *this;
    // A heap buffer is freed under the label it was allocated with, so only same-label
    // strings can hand theirs over.
    if (other.get_memory_label() == get_memory_label())
        m_Storage.take(other.m_Storage);
    else
        assign(other);
    return *this;
}

EngineString& EngineString::assign(const EngineString& other)
{
    if (this == &other)
        return *this;
    // The copy refers to the same foreign text, which must now outlive this string as well. The
    // label stays this string's own.
    if (other.m_Storage.is_external())
        return assign_external(other.c_str(), other.size());
    return assign(other.c_str(), other.size());
}

EngineString& EngineString::assign(const char* s, size_t n)
{
    // Text inside an external string is foreign memory: it is copied below, never moved in place.
    if (!m_Storage.is_external() && points_into_own_characters(s))
    {
        char* own = m_Storage.chars();
        // For "abcdef" with s at offset 4 and n 100, available is 2 and the result is "ef". With s
        // at the terminator it is 0, which gives an empty string.
        const size_t available = m_Storage.size() - static_cast<size_t>(s - own);
        if (n > available)
            n = available;
        std::memmove(own, s, n);
        m_Storage.set_size(n);
        return *this;
    }

    char* dest;
    // The capacity of an external string is its size, so the capacity test alone would let short
    // text be written over the foreign characters. Dropping the reference does not free that text,
    // so s may still point into it.
    if (m_Storage.is_external() || m_Storage.capacity() < n)
        dest = m_Storage.reset_storage(n);
    else
        dest = m_Storage.chars();
    std::memcpy(dest, s, n);
    m_Storage.set_size(n);
    return *this;
}

void EngineString::resize_storage(size_t n, bool grow)
{
    // An external string is always made owned: even cutting it writes a terminator, and the
    // foreign text must stay untouched.
    const size_t capacity = m_Storage.capacity();
    if (capacity < n || m_Storage.is_external())
    {
        size_t target = n;
        // From capacity 15, n 16 gives 30, while n 43 is past the double and is taken exactly.
        if (grow && capacity < n && n < 2 * capacity)
            target = 2 * capacity;
        m_Storage.reserve(target);
    }
    m_Storage.set_size(n);
}

EngineString& EngineString::append(const char* s, size_t n)
{
    // Appending nothing leaves an external string external.
    if (n == 0)
        return *this;
    const size_t oldSize = m_Storage.size();
    // The buffer may move while growing: remember where the source sits in it.
    const bool fromSelf = points_into_own_characters(s);
    const size_t offset = fromSelf ? static_cast<size_t>(s - m_Storage.chars()) : 0;
    resize(oldSize + n, true);
    char* own = m_Storage.chars();
    std::memmove(own + oldSize, fromSelf ? own + offset : s, n);
    return *this;
}

EngineString& EngineString::erase(size_t pos, size_t count)
{
    const size_t size = m_Storage.size();
    if (pos >= size)
        return *this;
    // Comparing with size - pos avoids pos + count, which would wrap for npos. With size 20, pos 5
    // and count 100, 15 bytes go.
    const size_t removed = count < size - pos ? count : size - pos;
    if (removed == 0)
        return *this;
    char* own = data();
    std::memmove(own + pos, own + pos + removed, size - pos - removed);
    m_Storage.set_size(size - removed);
    return *this;
}

void EngineString::clear()
{
    if (m_Storage.is_external())
        m_Storage.assign_external(nullptr, 0);
    else
        m_Storage.set_size(0);
}

size_t EngineString::find(const char* s, size_t pos, size_t n) const
{
    const size_t size = m_Storage.size();
    // The first test keeps size - pos from wrapping, and the second guarantees that last is not
    // before the start.
    if (pos > size || n > size - pos)
        return npos;
    if (n == 0)
        return pos;
    const char* text = m_Storage.chars();
    const char* last = text + size - n;
    for (const char* at = text + pos; at <= last; ++at)
    {
        // memchr jumps to the next possible start, no later than last. In "aaab", "ab" fails at 0
        // and 1 and matches at 2.
        at = static_cast<const char*>(std::memchr(at, s[0], static_cast<size_t>(last - at) + 1));
        if (at == nullptr)
            return npos;
        if (std::memcmp(at, s, n) == 0)
            return static_cast<size_t>(at - text);
    }
    return npos;
}

size_t EngineString::find(char c, size_t pos) const
{
    const size_t size = m_Storage.size();
    if (pos >= size)
        return npos;
    const char* text = m_Storage.chars();
    const void* at = std::memchr(text + pos, c, size - pos);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text) : npos;
}

int EngineString::compare(const char* s, size_t n) const
{
    const size_t size = m_Storage.size();
    const size_t common = size < n ? size : n;
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_Storage.chars());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < common; ++i)
    {
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
    }
    // A prefix orders first by the difference of the lengths, held to the int range.
    const long long difference = static_cast<long long>(size) - static_cast<long long>(n);
    return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
}

EngineString::EngineString(const EngineString& source, size_t position, size_t count)
    : m_Storage(source.get_memory_label())
{
    VORUN_ASSERT(position <= source.size(), "the substring starts inside the source");
    const size_t available = source.size() - position;
    construct_from(source.c_str() + position, count < available ? count : available);
}

int EngineString::compare(const char* s) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_Storage.chars());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(s);
    const size_t size = m_Storage.size();
    for (size_t i = 0; i < size; ++i)
    {
        if (a[i] != b[i])
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        // s ends here, so reading on would leave its text. Passing this check for each byte is
        // also what makes b[size] readable after the loop.
        if (b[i] == 0)
            return 1;
    }
    return -static_cast<int>(b[size]);
}

size_t EngineString::rfind(const char* s, size_t pos, size_t n) const
{
    const size_t size = m_Storage.size();
    if (n == 0)
        return pos < size ? pos : size;
    if (size < n)
        return npos;
    const char* chars = m_Storage.chars();
    // The index is unsigned, so the loop stops by testing for 0 before the decrement.
    for (size_t i = pos < size - n ? pos : size - n;; --i)
    {
        if (chars[i] == s[0] && std::memcmp(chars + i, s, n) == 0)
            return i;
        if (i == 0)
            return npos;
    }
}

EngineString operator+(const EngineString& a, const EngineString& b)
{
    EngineString result(a.get_memory_label());
    result.ensure_capacity(a.size() + b.size());
    // Passing pointer and size forces a copy. assign(a) would make the result external when a is,
    // giving up the reserved room.
    result.assign(a.c_str(), a.size());
    result.append(b);
    return result;
}

EngineString operator+(const EngineString& a, const char* s)
{
    const size_t n = std::strlen(s);
    EngineString result(a.get_memory_label());
    result.ensure_capacity(a.size() + n);
    result.assign(a.c_str(), a.size());
    result.append(s, n);
    return result;
}

EngineString operator+(const char* s, const EngineString& b)
{
    const size_t n = std::strlen(s);
    EngineString result(b.get_memory_label());
    result.ensure_capacity(n + b.size());
    result.assign(s, n);
    result.append(b);
    return result;
}
