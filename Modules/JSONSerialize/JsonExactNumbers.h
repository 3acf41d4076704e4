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
        const ScannedNumber number = Scan(text, end);
        if (number.fractional)
        {
            double value = 0.0;
            if (!ToDoubleDirectly(number, value))
                value = ToDouble(text, end);
            return m_Handler.Double(value);
        }
        // Up to 18 digits the scanned value is exact in 64 bits of either sign.
        if (number.digits <= kExactIntegerDigits)
            return Integer(number.negative, number.mantissa);
        if (number.negative)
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
        return Integer(false, value);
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
    static constexpr int kExactIntegerDigits = 18;
    static constexpr int kMaxScannedDigits = 19;
    static constexpr int kMaxStatedExponent = 1000;

    // One pass over a number: its sign, up to 19 digits as an integer, the decimal exponent
    // that digits after the point and an exponent part give, and whether anything but an integer
    // literal was seen (a fraction, an exponent, the NaN and Infinity words, or a huge exponent).
    struct ScannedNumber
    {
        bool negative = false;
        bool fractional = false;
        int digits = 0;
        int exponent = 0;
        uint64_t mantissa = 0;
    };

    static ScannedNumber Scan(const char* c, const char* end)
    {
        ScannedNumber number;
        number.negative = c != end && *c == '-';
        if (number.negative)
            ++c;
        // More than 19 digits may wrap the mantissa; such numbers only take the general paths.
        for (; c != end && *c >= '0' && *c <= '9'; ++c, ++number.digits)
            number.mantissa = number.mantissa * 10 + uint64_t(*c - '0');
        if (c != end && *c == '.')
        {
            number.fractional = true;
            for (++c; c != end && *c >= '0' && *c <= '9'; ++c, ++number.digits, --number.exponent)
                number.mantissa = number.mantissa * 10 + uint64_t(*c - '0');
        }
        if (c != end && (*c == 'e' || *c == 'E'))
        {
            number.fractional = true;
            ++c;
            const bool negativeExponent = c != end && *c == '-';
            if (c != end && (*c == '-' || *c == '+'))
                ++c;
            int stated = 0;
            for (; c != end && *c >= '0' && *c <= '9'; ++c)
                if ((stated = stated * 10 + (*c - '0')) > kMaxStatedExponent)
                {
                    number.digits = kMaxScannedDigits + 1;
                    return number;
                }
            number.exponent += negativeExponent ? -stated : stated;
        }
        if (c != end || number.digits == 0)
        {
            number.fractional = true;
            number.digits = kMaxScannedDigits + 1;
        }
        return number;
    }

    bool Integer(bool negative, uint64_t magnitude)
    {
        if (negative)
        {
            const int64_t value = -static_cast<int64_t>(magnitude);
            if (value >= INT_MIN)
                return m_Handler.Int(static_cast<int>(value));
            return m_Handler.Int64(value);
        }
        if (magnitude <= UINT_MAX)
            return m_Handler.Uint(static_cast<unsigned>(magnitude));
        return m_Handler.Uint64(magnitude);
    }

    // Numbers whose digits fit a double's mantissa exactly and whose decimal exponent is at most 22
    // (a power of ten a double holds exactly) are one multiplication or division of two exact
    // values, which the hardware rounds correctly. Everything else takes the general conversion.
    static bool ToDoubleDirectly(const ScannedNumber& number, double& value)
    {
        static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t kExactMantissaLimit = uint64_t(1) << 53;
        constexpr int kMaxExactPower = 22;
        if (number.digits > kMaxScannedDigits || number.mantissa > kExactMantissaLimit ||
            number.exponent < -kMaxExactPower || number.exponent > kMaxExactPower)
            return false;
        const double exact = static_cast<double>(number.mantissa);
        value = number.exponent < 0 ? exact / kPowersOfTen[-number.exponent] : exact * kPowersOfTen[number.exponent];
        if (number.negative)
            value = -value;
        return true;
    }

    // Both round exactly; the C library also gives infinity or the underflowed value for numbers
    // beyond the double's range, where from_chars only reports the range.
    static double ToDouble(const char* text, const char* end)
    {
        double value = 0.0;
        if (std::from_chars(text, end, value).ec == std::errc())
            return value;
        const std::string terminated(text, end);
        return std::strtod(terminated.c_str(), nullptr);
    }

    Handler& m_Handler;
};
