#pragma once
// The record handed to the kit as a sound's or channel's user data, so that kit callbacks find
// the engine object again. The tag tells the owner's type; a callback trusts the owner only
// when the tag is the one it expects.
#include "Runtime/Utilities/CRC32.h"

#include <cstdint>
#include <cstring>

struct SoundUserDataGeneric
{
    uint32_t tag = 0;
    void* owner = nullptr;
    const char* signature = nullptr;

    template <typename T> static const char* GetUserDataString();
    // The CRC-32 of the type's text, computed on first use.
    template <typename T> static uint32_t GetTag()
    {
        static const uint32_t tag = CRC32(GetUserDataString<T>(), std::strlen(GetUserDataString<T>()));
        return tag;
    }
    template <typename T> void Set(T* object)
    {
        tag = GetTag<T>();
        owner = object;
        signature = GetUserDataString<T>();
    }
    template <typename T> T* GetOwner() const { return tag == GetTag<T>() ? static_cast<T*>(owner) : nullptr; }
};
