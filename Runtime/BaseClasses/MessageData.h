#pragma once
// The data sent with an engine message.
#include <cstdint>

struct RuntimeType;

struct MessageData
{
    // The class or pseudo type of the data word; null: none.
    const RuntimeType* type = nullptr;
    // An int, float or bool value, or an object pointer.
    intptr_t data = 0;
    // Used when the parameter is a managed object.
    intptr_t scriptingObjectData = 0;

    template <typename T> T GetData() const { return reinterpret_cast<T>(data); }
};
