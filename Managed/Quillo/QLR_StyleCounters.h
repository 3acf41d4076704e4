#pragma once
// Quillo.QLR_StyleCounters: how deeply each style tag is nested, so that a style stays on until its
// last closing tag. The counters are 8-bit and wrap. Main thread, owned by one text.
#include <cstdint>

namespace Managed::Quillo
{
struct QLR_StyleCounters
{
    uint8_t bold;
    uint8_t italic;
    uint8_t underline;
    uint8_t strikethrough;
    uint8_t highlight;
    uint8_t superscript;
    uint8_t subscript;

    void Clear();
    // The new count of the style's counter; 0 and no change for a flag without a counter.
    uint8_t Increment(int32_t style);
    // Below 2 the counter drops to 0.
    uint8_t Decrement(int32_t style);

  private:
    uint8_t* CounterOf(int32_t style);
};
} // namespace Managed::Quillo
