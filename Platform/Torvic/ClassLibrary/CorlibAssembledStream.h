#pragma once
// Test-only: object-graph streams assembled by hand, record by record, in the binary formatter's
// format (little-endian integers and floats, strings with a one-byte length). Self adds the
// records of its own tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <class Self> struct CorlibAssembledStream
{
    std::vector<uint8_t> bytes;

    Self& Byte(uint8_t value)
    {
        bytes.push_back(value);
        return static_cast<Self&>(*this);
    }
    Self& Int32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
        return static_cast<Self&>(*this);
    }
    Self& Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return Int32(static_cast<int32_t>(bits));
    }
    Self& Text(const std::string& text)
    {
        Byte(static_cast<uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return static_cast<Self&>(*this);
    }
    // The header record: top object 1, header id -1, version 1.0.
    Self& Header() { return Byte(0).Int32(1).Int32(-1).Int32(1).Int32(0); }
};
