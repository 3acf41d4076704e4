#pragma once
// The progress of a load call over a list of objects, filled by the caller. Each object the
// call handles counts one step before it is loaded; every object read is handed to the
// callbacks, on the loading thread.
#include "Runtime/Allocator/dynamic_array.h"

class Object;

struct ObjectLoadCallback
{
    void (*function)(Object& object, void* userData);
    void* userData;
};

struct ObjectLoadProgress
{
    // Written with current x maximum / total after each step, 1 when total is 0; may be null.
    float* output = nullptr;
    float maximum = 1.0f;
    // Objects expected; raised by whole-file loads.
    float total = 0.0f;
    float current = 0.0f;
    dynamic_array<ObjectLoadCallback> callbacks;

    void Step();
    void ObjectRead(Object& object) const;
};
