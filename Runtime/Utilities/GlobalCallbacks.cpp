/*
 * The function-local static makes the placement new run once, even under concurrent first calls.
 */
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <new>

GlobalCallbacks& GlobalCallbacks::Get()
{
    alignas(GlobalCallbacks) static unsigned char storage[sizeof(GlobalCallbacks)];
    static GlobalCallbacks* const instance = new (storage) GlobalCallbacks();
    return *instance;
}
