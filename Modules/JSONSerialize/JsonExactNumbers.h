#pragma once
// RapidJSON 1.1's own double conversion is either inexact (its normal precision) or reads out of
// bounds and counts zero bits of zero (its full precision). The parser therefore hands numbers
// over as text, and this handler converts them with the C library, which rounds exactly, before
// passing every event on to the document.
#include <rapidjson/document.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

template <typename Handler> class JsonExactNumbers
{
  public:
    explicit JsonExactNumbers(Handler& handler) : m_Handler(handler) {}

    // The text is NUL-terminated (the parser copies numbers).
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        if (std::strpbrk(text, ".eEIN") != nullptr)
            return m_Handler.Double(std::strtod(text, nullptr));
        errno = 0;
        if (text[0] == '-')
        {
            const long long value = std::strtoll(text, nullptr, 10);
            if (errno == ERANGE)
                return m_Handler.Double(std::strtod(text, nullptr));
            if (value >= INT_MIN)
                return m_Handler.Int(static_cast<int>(value));
            return m_Handler.Int64(value);
        }
        const unsigned long long value = std::strtoull(text, nullptr, 10);
        if (errno == ERANGE)
            return m_Handler.Double(std::strtod(text, nullptr));
        if (value <= UINT_MAX)
            return m_Handler.Uint(static_cast<unsigned>(value));
        return m_Handler.Uint64(value);
    }

    bool Null() { return m_Handler.Null(); }
    bool Bool(bool value) { return m_Handler.Bool(value); }
    bool Int(int value) { return m_Handler.Int(value); }
    bool Uint(unsigned value) { return m_Handler.Uint(value); }
    bool Int64(int64_t value) { return m_Handler.Int64(value); }
    bool Uint64(uint64_t value) { return m_Handler.Uint64(value); }
    bool Double(double value) { return m_Handler.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy)
    {
        return m_Handler.String(text, length, copy);
    }
    bool StartObject() { return m_Handler.StartObject(); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_Handler.Key(text, length, copy); }
    bool EndObject(rapidjson::SizeType count) { return m_Handler.EndObject(count); }
    bool StartArray() { return m_Handler.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return m_Handler.EndArray(count); }

  private:
    Handler& m_Handler;
};
