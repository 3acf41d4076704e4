#pragma once
// Hash policies of the engine's hash containers: the key hash, key equality and the shift that
// picks the first bucket probed ((hash >> kStartShift) & (bucket count - 1)).
#include <cstdint>
#include <type_traits>

namespace core
{
// Robert Jenkins' 32-bit integer hash, six-step version.
constexpr uint32_t JenkinsIntegerHash(uint32_t a)
{
    a = (a + 0x7ED55D16u) + (a << 12);
    a = (a ^ 0xC761C23Cu) ^ (a >> 19);
    a = (a + 0x165667B1u) + (a << 5);
    a = (a + 0xD3A2646Cu) ^ (a << 9);
    a = (a + 0xFD7046C5u) + (a << 3);
    a = (a ^ 0xB55A4F09u) ^ (a >> 16);
    return a;
}

inline uint32_t PointerHash(const void* p)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p) * 0x106689D45497FDB5ull);
}

template <typename Key, unsigned StartShift> struct IntegerHashPolicy
{
    static_assert(std::is_integral_v<Key> || std::is_enum_v<Key>, "integer or enum keys");
    static constexpr unsigned kStartShift = StartShift;

    static uint32_t Hash(const Key& key)
    {
        if constexpr (sizeof(Key) > 4)
        {
            // Fold the high half in so that keys differing only there do not all collide.
            const uint64_t wide = static_cast<uint64_t>(key);
            return JenkinsIntegerHash(static_cast<uint32_t>(wide ^ (wide >> 32)));
        }
        else
        {
            return JenkinsIntegerHash(static_cast<uint32_t>(key));
        }
    }
    static bool Equal(const Key& a, const Key& b) { return a == b; }
};

template <typename Key, unsigned StartShift> struct PointerHashPolicy
{
    static_assert(std::is_pointer_v<Key>, "pointer keys");
    static constexpr unsigned kStartShift = StartShift;

    static uint32_t Hash(const Key& key) { return PointerHash(key); }
    static bool Equal(const Key& a, const Key& b) { return a == b; }
};

template <typename Key, unsigned StartShift>
using DefaultHashPolicy =
    std::conditional_t<std::is_pointer_v<Key>, PointerHashPolicy<Key, StartShift>, IntegerHashPolicy<Key, StartShift>>;
} // namespace core
