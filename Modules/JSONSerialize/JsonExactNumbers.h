#pragma once
// RapidJSON 1.1's own double conversion is either inexact (its normal precision) or reads out of
// bounds and counts zero bits of zero (its full precision). The parser therefore hands numbers
// over as text, and this handler converts them exactly (std::from_chars, falling back on the C
// library where a value is out of range), before passing every event on to the document.
#include <rapidjson/document.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

template <typename Handler> class JsonExactNumbers
{
  public:
    explicit JsonExactNumbers(Handler& handler) : m_Handler(handler) {}

    // The text has passed the parser's grammar; in-place parsing leaves it unterminated.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        const char* const end = text + length;
        if (IsFractional(text, end))
            return m_Handler.Double(ToDouble(text, end));
        if (text[0] == '-')
        {
            long long value = 0;
            if (std::from_chars(text, end, value).ec != std::errc())
                return m_Handler.Double(ToDouble(text, end));
            if (value >= INT_MIN)
                return m_Handler.Int(static_cast<int>(value));
            return m_Handler.Int64(value);
        }
        unsigned long long value = 0;
        if (std::from_chars(text, end, value).ec != std::errc())
            return m_Handler.Double(ToDouble(text, end));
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
    // A fraction, an exponent, or the NaN and Infinity words.
    static bool IsFractional(const char* text, const char* end)
    {
        for (const char* c = text; c != end; ++c)
            if (*c == '.' || *c == 'e' || *c == 'E' || *c == 'I' || *c == 'N')
                return true;
        return false;
    }

    // Both round exactly; the C library also gives infinity or the underflowed value for numbers
    // beyond the double's range, where from_chars only reports the range.
    static double ToDouble(const char* text, const char* end)
    {
        double value = 0.0;
        if (ToDoubleDirectly(text, end, value))
            return value;
        if (std::from_chars(text, end, value).ec == std::errc())
            return value;
        const std::string terminated(text, end);
        return std::strtod(terminated.c_str(), nullptr);
    }

    // Numbers whose digits fit a double's mantissa exactly and whose decimal exponent is at most 22
    // (a power of ten a double holds exactly) are one multiplication or division of two exact
    // values, which the hardware rounds correctly. Everything else takes the general conversion.
    static bool ToDoubleDirectly(const char* text, const char* end, double& value)
    {
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t kExactMantissaLimit = uint64_t(1) << 53;
        constexpr int kMaxExactPower = 22;
        const char* c = text;
        const bool negative = *c == '-';
        if (negative)
            ++c;
        uint64_t mantissa = 0;
        int digits = 0;
        int exponent = 0;
        for (; c != end && *c >= '0' && *c <= '9'; ++c, ++digits)
            mantissa = mantissa * 10 + uint64_t(*c - '0');
        if (c != end && *c == '.')
            for (++c; c != end && *c >= '0' && *c <= '9'; ++c, ++digits, --exponent)
                mantissa = mantissa * 10 + uint64_t(*c - '0');
        // 19 digits cannot overflow; more may have, and are left to the general path.
        if (digits == 0 || digits > 19 || mantissa > kExactMantissaLimit)
            return false;
        if (c != end && (*c == 'e' || *c == 'E'))
        {
            ++c;
            const bool negativeExponent = c != end && *c == '-';
            if (c != end && (*c == '-' || *c == '+'))
                ++c;
            int stated = 0;
            for (; c != end && *c >= '0' && *c <= '9'; ++c)
                if ((stated = stated * 10 + (*c - '0')) > 1000)
                    return false;
            exponent += negativeExponent ? -stated : stated;
        }
        if (c != end || exponent < -kMaxExactPower || exponent > kMaxExactPower)
            return false;
        const double exact = static_cast<double>(mantissa);
        value = exponent < 0 ? exact / kPowersOfTen[-exponent] : exact * kPowersOfTen[exponent];
        if (negative)
            value = -value;
        return true;
    }

    Handler& m_Handler;
};
