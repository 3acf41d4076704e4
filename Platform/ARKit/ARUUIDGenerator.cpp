#include "Platform/ARKit/ARUUIDGenerator.h"

#include <cstdio>

namespace
{
// SplitMix64's finaliser: the counter's bits spread over the rest of the text.
uint64_t Mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}
} // namespace

std::string ARUUIDGenerator::Next()
{
    const uint64_t counter = m_Counter++;
    const uint64_t high = Mix(counter);
    // The last 48 bits are the counter itself, so the texts stay distinct.
    const uint64_t low = Mix(~counter);
    char text[37];
    std::snprintf(text, sizeof(text), "%08X-%04X-4%03X-%X%03X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFF), static_cast<unsigned>(high & 0xFFF),
                  static_cast<unsigned>(8 | (low >> 62)), static_cast<unsigned>((low >> 48) & 0xFFF),
                  static_cast<unsigned long long>(counter & 0xFFFFFFFFFFFFull));
    return text;
}
