#pragma once
// Test-only: an internal call resolved by its full signature, as compiled managed code does.
#include "Platform/Torvic/TorvicClassBuilder.h"

#include <atomic>

// The function behind the signature, resolved again at each call.
template <class Fn> Fn* Icall(const char* signature)
{
    static std::atomic<Fn*> slot{nullptr};
    slot.store(nullptr);
    return TorvicInternalCall(slot, signature);
}
